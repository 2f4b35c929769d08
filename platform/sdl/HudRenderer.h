// Draws a HudBatch over the frame with OpenGL: the atlas texture (re-uploaded where it changed) and a
// few draw calls from one buffer, each run of quads with the shader of its kind (pictures, glyphs,
// rounded rectangles, plain fills, shadows, rounded rectangles over their shadows), plain fills left out
// where a later opaque quad hides them. On a large window the HUD is drawn into a picture of its own kept
// from frame to frame (HudLayer), redrawn only where it changed, and that picture laid over the window.
#pragma once
#include <string>
#include <vector>

#include "platform/sdl/HudBatch.h"
#include "platform/sdl/HudDrawOrder.h"
#include "platform/sdl/HudLayer.h"
#include "platform/sdl/HudOcclusion.h"

#include "platform/sdl/GlProgram.h"

class TextureAtlas;

// When the HUD goes through the kept picture.
enum class HudLayering {
    Never,         // drawn straight onto the window every frame (what the picture must look like)
    LargeWindows,  // on windows of at least kLayeredPixels
    Always,
};

class HudRenderer {
public:
    HudRenderer() = default;
    ~HudRenderer();
    HudRenderer(const HudRenderer&) = delete;
    HudRenderer& operator=(const HudRenderer&) = delete;

    bool Init(std::string& error);
    void Draw(const HudBatch& batch, TextureAtlas& atlas, int width, int height);
    // The software rasteriser's cost on a small window is mostly this thread's (painting, submitting the
    // draw calls); there the picture's own costs (its plan, a second pass of the rasteriser for the
    // picture, laying it over) outweigh the fill it saves: measured at 540x960, 800x800 and 1280x720 the
    // frame as played took the same or up to 5 % longer, at 1080x1920 and 1920x1080 the HUD 6-13 % less.
    static constexpr long kLayeredPixels = 1500000;
    void SetLayering(HudLayering layering);
    // The last frame went through the kept picture (not when the driver cannot draw into a texture).
    bool DrewLayered() const { return drewLayered_; }
    const HudLayer& Layer() const { return layer_; }
    // Drawn straight onto the window: how many frames sent their quads to the buffer (the others drew what
    // it held).
    long Uploads() const { return uploads_; }
    // The draw calls of the last frame.
    size_t Runs() const { return order_.Runs().size(); }

private:
    struct Shader {
        GlProgram program;
        int uScreen = -1;
    };
    // Draws the quads onto the window as they are.
    void DrawDirect(int width, int height);
    // Redraws what changed in the kept picture and lays it over the window.
    void DrawLayered(int width, int height);
    // A `width` x `height` picture to draw into; false (and a log line) when the driver cannot.
    bool MakeTarget(int width, int height);
    // Boxes as two triangles each, after what the box buffer holds.
    void AddBoxes(const std::vector<HudPixelBox>& boxes);

    Shader shaders_[kHudShaders];
    HudOcclusion occlusion_;
    HudDrawOrder order_;
    unsigned vao_ = 0, vbo_ = 0, texture_ = 0;
    int textureSize_ = 0;
    std::vector<HudVertex> uploaded_;  // what the buffer holds
    long uploads_ = 0;

    HudLayering layering_ = HudLayering::LargeWindows;
    bool targetFailed_ = false, upsideDown_ = false, drewLayered_ = false;
    HudLayer layer_;
    Shader clear_, composite_;  // a box cleared to transparent black; the picture laid over the window
    unsigned pieceVao_ = 0, pieceVbo_ = 0, boxVao_ = 0, boxVbo_ = 0;
    unsigned targetFbo_ = 0, target_ = 0;
    int targetWidth_ = 0, targetHeight_ = 0;
    std::vector<float> boxes_;  // corners (x, y) of the boxes to clear, then of the boxes to lay over
};
