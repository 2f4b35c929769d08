// HUD quads.
#include "platform/sdl/HudBatch.h"

#include <algorithm>

namespace {
uint8_t B(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

void HudBatch::Quad(float x0, float y0, float x1, float y1, float u0, float vTop, float u1, float vBottom, Color top,
                    Color bottom, float mode, float p0, float p1, float p2, float p3) {
    const HudVertex a{x0, y1, u0, vTop, B(top.r), B(top.g), B(top.b), B(top.a), mode, p0, p1, p2, p3};
    const HudVertex b{x1, y1, u1, vTop, B(top.r), B(top.g), B(top.b), B(top.a), mode, p0, p1, p2, p3};
    const HudVertex c{x1, y0, u1, vBottom, B(bottom.r), B(bottom.g), B(bottom.b), B(bottom.a), mode, p0, p1, p2, p3};
    const HudVertex d{x0, y0, u0, vBottom, B(bottom.r), B(bottom.g), B(bottom.b), B(bottom.a), mode, p0, p1, p2, p3};
    const size_t first = vertices_.size();
    vertices_.insert(vertices_.end(), {a, b, c, a, c, d});
    if (!turned_) return;
    for (size_t i = first; i < vertices_.size(); ++i) {
        HudVertex& v = vertices_[i];
        const float x = v.x, y = v.y;
        v.x = turn_[0] * x + turn_[2] * y + turn_[4];
        v.y = turn_[1] * x + turn_[3] * y + turn_[5];
    }
}

void HudBatch::Textured(float x0, float y0, float x1, float y1, const AtlasRect& r, Color top, Color bottom) {
    Quad(x0, y0, x1, y1, r.u0, r.v0, r.u1, r.v1, top, bottom, 0, 0, 0, 0, 0);
}

void HudBatch::Solid(float x0, float y0, float x1, float y1, const AtlasRect& white, Color c) {
    Quad(x0, y0, x1, y1, white.u0, white.v0, white.u1, white.v1, c, c, 0, 0, 0, 0, 0);
}

void HudBatch::Rounded(float x0, float y0, float x1, float y1, float radius, float border, Color top, Color bottom) {
    if (x1 <= x0 || y1 <= y0) return;
    const float hw = (x1 - x0) * 0.5f, hh = (y1 - y0) * 0.5f;
    radius = std::clamp(radius, 0.0f, std::min(hw, hh));
    // Texture coordinates carry the pixel offset from the centre; the shader measures the shape.
    Quad(x0, y0, x1, y1, -hw, hh, hw, -hh, top, bottom, 2, hw, hh, radius, border);
}

void HudBatch::Shadow(float x0, float y0, float x1, float y1, float radius, float softness, Color c) {
    if (x1 <= x0 || y1 <= y0) return;
    const float hw = (x1 - x0) * 0.5f, hh = (y1 - y0) * 0.5f, s = std::max(softness, 0.5f);
    radius = std::clamp(radius, 0.0f, std::min(hw, hh));
    Quad(x0 - s, y0 - s, x1 + s, y1 + s, -hw - s, hh + s, hw + s, -hh - s, c, c, 3, hw, hh, radius, s);
}

void HudBatch::Glyph(float x0, float y0, float x1, float y1, const AtlasRect& r, Color c, float outline, float outlineGrey,
                     float outlineAlpha) {
    Quad(x0, y0, x1, y1, r.u0, r.v0, r.u1, r.v1, c, c, 1, outline, outlineGrey, outlineAlpha, 0);
}
