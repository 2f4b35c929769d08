// Draws a HudBatch over the frame with OpenGL: the atlas texture (re-uploaded where it changed) and a
// few draw calls from one buffer, each run of quads with the shader of its kind (pictures, glyphs,
// rounded rectangles, plain fills, shadows, rounded rectangles over their shadows), plain fills left out
// where a later opaque quad hides them. The HUD is drawn into a picture of its own kept from frame to
// frame (HudLayer), redrawn only where it changed, and that picture laid over the window.
#pragma once
#include <string>
#include <vector>

#include "platform/sdl/HudBatch.h"
#include "platform/sdl/HudDrawOrder.h"
#include "platform/sdl/HudLayer.h"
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
    // Off, the quads are drawn straight onto the window every frame (what the kept picture must look like;
    // also the way when the driver cannot draw into a texture).
    void SetLayered(bool on);
    bool Layered() const { return layered_; }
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

    bool layered_ = true, upsideDown_ = false;
    HudLayer layer_;
    Shader clear_, composite_;  // a box cleared to transparent black; the picture laid over the window
    unsigned pieceVao_ = 0, pieceVbo_ = 0, boxVao_ = 0, boxVbo_ = 0;
    unsigned targetFbo_ = 0, target_ = 0;
    int targetWidth_ = 0, targetHeight_ = 0;
    std::vector<float> boxes_;  // corners (x, y) of the boxes to clear, then of the boxes to lay over
};
