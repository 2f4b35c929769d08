// Turns the UI model into HUD quads: images (panels, buttons with their enabled and disabled
// looks, icons, pictures), labels in the TrueType font, slider fills, on/off switches and the
// sparkles of playing particle effects; and, over the 3D view, the coin bursts of the scene's
// particle effects.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sdl/HudBatch.h"
#include "platform/sdl/HudFont.h"
#include "platform/sdl/HudTextCache.h"
#include "platform/sdl/SpriteLibrary.h"
#include "platform/sdl/UiLayout.h"

class Camera;
class ParticleEffect;
class Scene;
class Text;

class HudPainter {
public:
    HudPainter(TextureAtlas& atlas, HudFont& font, SpriteLibrary& sprites) : atlas_(atlas), font_(font), sprites_(sprites) {}

    // `time` is the frame clock's time (particle effects measure from it).
    void Paint(const std::vector<UiNode>& nodes, HudBatch& batch, double time, int pixelWidth, int pixelHeight);
    void PaintWorldEffects(Scene& scene, const Camera* camera, HudBatch& batch, double time, int pixelHeight);
    // Shows `object` pressed for a moment (feedback for a click).
    void SetPressed(uint64_t objectId, double time) { pressedId_ = objectId, pressedAt_ = time; }

    // Lines of `text` at `px` pixels, broken at blanks to fit `maxWidth` (and at newlines).
    std::vector<std::string> Wrap(const std::string& text, float px, float maxWidth);

private:
    void DrawImage(const UiNode& n, HudBatch& b, bool fullScreen, float press);
    void DrawSurface(float x0, float y0, float x1, float y1, float s, SpriteKind kind, Color c, bool raised,
                     bool fullScreen, HudBatch& b);
    void DrawSlider(const UiNode& n, HudBatch& b);
    void DrawToggle(const UiNode& n, HudBatch& b);
    void DrawStars(float x0, float y0, float x1, float y1, float filled, HudBatch& b);
    void DrawText(const UiNode& n, const Text& t, HudBatch& b, float press);
    // `shown` is the label's text as drawn (capitals on a button).
    void LayOutText(const std::string& shown, const Text& t, float x0, float y0, float w, float h, float s, Color c,
                    HudBatch& b);
    void PaintNode(const UiNode& n, HudBatch& b, double time, int pixelWidth, int pixelHeight);
    void DrawSparkles(const ParticleEffect& pe, const UiRect& rect, float scale, uint64_t id, HudBatch& b, double time);

    TextureAtlas& atlas_;
    HudFont& font_;
    SpriteLibrary& sprites_;
    HudTextCache texts_;
    uint64_t pressedId_ = 0;
    double pressedAt_ = -10;
    double now_ = 0;
};
