// Draws a HudBatch over the frame with OpenGL in one call: the atlas texture (re-uploaded where it
// changed) and one shader for pictures, glyphs, rounded rectangles and shadows.
#pragma once
#include <string>

#include "platform/sdl/GlProgram.h"

class HudBatch;
class TextureAtlas;

class HudRenderer {
public:
    HudRenderer() = default;
    ~HudRenderer();
    HudRenderer(const HudRenderer&) = delete;
    HudRenderer& operator=(const HudRenderer&) = delete;

    bool Init(std::string& error);
    void Draw(const HudBatch& batch, TextureAtlas& atlas, int width, int height);

private:
    GlProgram program_;
    unsigned vao_ = 0, vbo_ = 0, texture_ = 0;
    int textureSize_ = 0;
    int uScreen_ = -1, uAtlas_ = -1;
};
