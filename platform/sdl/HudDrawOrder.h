// The HUD's quads regrouped by the shader each needs (pictures, glyphs, shapes, plain fills, shadows), one run per
// group, a quad moving ahead of others only when it overlaps none of those it passes: the picture is the
// one painted in order. The software rasteriser runs every branch of a shader for every pixel, so one
// shader for all kinds would cost each pixel the texture reads and the shape maths of all of them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/sdl/HudBatch.h"

enum class HudShader : uint8_t { Picture, Glyph, Shape, Plain, Shadow, ShapeOverShadow };
constexpr int kHudShaders = 6;

// The shader a quad of this vertex's mode is drawn with.
HudShader HudShaderOf(const HudVertex& v);

struct HudRun {
    HudShader shader;
    size_t first, count;  // vertices
};

class HudDrawOrder {
public:
    // Regroups `quads` (six vertices each) drawn on a `width` x `height` window.
    void Plan(const std::vector<HudVertex>& quads, int width, int height);
    const std::vector<HudVertex>& Vertices() const { return vertices_; }
    const std::vector<HudRun>& Runs() const { return runs_; }

private:
    // Quads are found by the cells of a grid they touch (this many pixels wide), then tested exactly.
    static constexpr int kCell = 128;
    struct Group {
        HudShader shader;
        std::vector<uint32_t> quads;
    };
    struct Placed {
        float x0, y0, x1, y1;  // bounds
        int16_t group;
        HudShader shader;
    };
    struct Link {
        uint32_t quad;
        int32_t next;  // the cell's next link, -1 at its end
    };
    std::vector<Group> groups_;
    size_t used_ = 0;  // groups_ in use this frame (the rest keep their storage)
    std::vector<Placed> placed_;
    std::vector<int32_t> cells_;  // per cell its first link, -1 none
    std::vector<Link> links_;
    std::vector<uint32_t> seen_;  // per quad: the last quad whose overlaps were looked for in it
    std::vector<HudVertex> vertices_;
    std::vector<HudRun> runs_;
};
