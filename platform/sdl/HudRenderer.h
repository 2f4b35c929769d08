// Draws a HudBatch over the frame with OpenGL in one call: the atlas texture (re-uploaded where it
// changed) and one shader for pictures, glyphs, rounded rectangles and shadows.
#pragma once
#include <string>
#include <vector>

#include "platform/sdl/HudBatch.h"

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

private:
    GlProgram program_;
    unsigned vao_ = 0, vbo_ = 0, texture_ = 0;
    int textureSize_ = 0;
    int uScreen_ = -1, uAtlas_ = -1;
    std::vector<HudVertex> uploaded_;  // what the buffer holds
    long uploads_ = 0;
};
