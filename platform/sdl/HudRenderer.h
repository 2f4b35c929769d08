// Draws a HudBatch over the frame with OpenGL: the atlas texture (re-uploaded where it changed) and a
// few draw calls from one buffer, each run of quads with the shader of its kind (pictures, glyphs,
// rounded rectangles, plain fills, shadows, rounded rectangles over their shadows), plain fills left out
// where a later opaque quad hides them.
#pragma once
#include <string>
#include <vector>

#include "platform/sdl/HudBatch.h"
#include "platform/sdl/HudDrawOrder.h"
#include "platform/sdl/HudOcclusion.h"

#include "platform/sdl/GlProgram.h"

class TextureAtlas;

class HudRenderer {
public:
    HudRenderer() = default;
    ~HudRenderer();
    HudRenderer(const HudRenderer&) = delete;
    HudRenderer& operator=(const HudRenderer&) = delete;

    bool Init(std::string& error);
    void Draw(const HudBatch& batch, TextureAtlas& atlas, int width, int height);
    // How many frames sent their quads to the buffer (the others drew what it held).
    long Uploads() const { return uploads_; }
    // The draw calls of the last frame.
    size_t Runs() const { return order_.Runs().size(); }

private:
    struct Shader {
        GlProgram program;
        int uScreen = -1;
    };
    Shader shaders_[kHudShaders];
    HudOcclusion occlusion_;
    HudDrawOrder order_;
    unsigned vao_ = 0, vbo_ = 0, texture_ = 0;
    int textureSize_ = 0;
    std::vector<HudVertex> uploaded_;  // what the buffer holds
    long uploads_ = 0;
};
