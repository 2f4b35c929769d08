// HUD quads.
#include "platform/sdl/HudBatch.h"

#include <algorithm>

namespace {
Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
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
    if (!turned_) {
        // A plain fill at full alpha paints its whole box over whatever lies below.
        if (mode == 4 && a.a == 255 && d.a == 255) covers_.push_back({first / 6, x0, y0, x1, y1});
        return;
    }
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

void HudBatch::Textured(float x0, float y0, float x1, float y1, const AtlasRect& r, const AtlasRect& shown, Color top,
                        Color bottom, const AtlasRect& opaque) {
    if (r.w <= 0 || r.h <= 0 || shown.w <= 0 || shown.h <= 0) return;
    // Fractions of the rectangle across (from its left) and down (from its top row, at y1).
    const float fx0 = static_cast<float>(shown.x - r.x) / static_cast<float>(r.w);
    const float fx1 = static_cast<float>(shown.x + shown.w - r.x) / static_cast<float>(r.w);
    const float fTop = static_cast<float>(shown.y - r.y) / static_cast<float>(r.h);
    const float fBottom = static_cast<float>(shown.y + shown.h - r.y) / static_cast<float>(r.h);
    auto across = [](float a, float b, float f) { return a + (b - a) * f; };
    Quad(across(x0, x1, fx0), across(y1, y0, fBottom), across(x0, x1, fx1), across(y1, y0, fTop), across(r.u0, r.u1, fx0),
         across(r.v0, r.v1, fTop), across(r.u0, r.u1, fx1), across(r.v0, r.v1, fBottom), Mix(bottom, top, 1 - fTop),
         Mix(bottom, top, 1 - fBottom), 0, 0, 0, 0, 0);
    if (opaque.w <= 0 || opaque.h <= 0 || turned_ || B(top.a) != 255 || B(bottom.a) != 255) return;
    // Linear filtering mixes in the texels next to a sample point: a pixel is fully opaque where it samples
    // at least a texel inside the opaque part.
    const float ox0 = static_cast<float>(opaque.x + 1 - r.x) / static_cast<float>(r.w);
    const float ox1 = static_cast<float>(opaque.x + opaque.w - 1 - r.x) / static_cast<float>(r.w);
    const float oTop = static_cast<float>(opaque.y + 1 - r.y) / static_cast<float>(r.h);
    const float oBottom = static_cast<float>(opaque.y + opaque.h - 1 - r.y) / static_cast<float>(r.h);
    const float cx0 = across(x0, x1, ox0), cx1 = across(x0, x1, ox1), cy0 = across(y1, y0, oBottom), cy1 = across(y1, y0, oTop);
    if (cx1 > cx0 && cy1 > cy0) covers_.push_back({vertices_.size() / 6 - 1, cx0, cy0, cx1, cy1});
}

void HudBatch::Solid(float x0, float y0, float x1, float y1, const AtlasRect& white, Color c) {
    Quad(x0, y0, x1, y1, white.u0, white.v0, white.u1, white.v1, c, c, 0, 0, 0, 0, 0);
}

namespace {
// `over` blended onto `under` (both straight alpha) as one colour that blends onto what lies below alike.
Color Over(Color over, Color under) {
    const float a = over.a + (1 - over.a) * under.a;
    if (a <= 0) return {0, 0, 0, 0};
    const float k = (1 - over.a) * under.a;
    return {(over.r * over.a + under.r * k) / a, (over.g * over.a + under.g * k) / a, (over.b * over.a + under.b * k) / a, a};
}
// How far in from each side a rectangle of a rounded shape's points at least `depth` inside it reaches:
// `depth` from a straight edge, and in a corner the square its circle holds at that depth,
// (radius - depth) / sqrt 2 past the circle's centre; with a pixel to spare.
float Inset(float radius, float depth) { return std::max(depth, radius - (radius - depth) * 0.70710678f) + 1; }
// The shader leaves a pixel at the shape's colour and full strength half a pixel past the border.
float PlainDepth(float border) { return border + 0.5f; }
// A plain inside smaller than this many pixels is not worth the four extra pieces around it.
constexpr float kPlainArea = 96 * 96;
}  // namespace

float HudBatch::PlainInset(float radius, float border) { return Inset(radius, PlainDepth(border)); }

void HudBatch::Rounded(float x0, float y0, float x1, float y1, float radius, float border, Color top, Color bottom) {
    if (x1 <= x0 || y1 <= y0) return;
    const float hw = (x1 - x0) * 0.5f, hh = (y1 - y0) * 0.5f;
    radius = std::clamp(radius, 0.0f, std::min(hw, hh));
    RoundedPart(x0, y0, x1, y1, x0, y0, x1, y1, radius, border, top, bottom, Inset(radius, PlainDepth(border)));
}

void HudBatch::RoundedPart(float a0, float b0, float a1, float b1, float x0, float y0, float x1, float y1, float radius,
                           float border, Color top, Color bottom, float inset) {
    if (a1 <= a0 || b1 <= b0) return;
    const float hw = (x1 - x0) * 0.5f, hh = (y1 - y0) * 0.5f, cx = x0 + hw, cy = y0 + hh;
    // The gradient runs from `bottom` at y0 to `top` at y1; texture coordinates carry the pixel offset from
    // the centre, the shader measures the shape.
    auto at = [&](float y) { return Mix(bottom, top, (y - y0) / (y1 - y0)); };
    auto piece = [&](float p0, float q0, float p1, float q1, float mode) {
        if (p1 <= p0 || q1 <= q0) return;
        Quad(p0, q0, p1, q1, p0 - cx, q1 - cy, p1 - cx, q0 - cy, at(q1), at(q0), mode, hw, hh, radius, border);
    };
    const float px0 = std::max(a0, x0 + inset), px1 = std::min(a1, x1 - inset);
    const float py0 = std::max(b0, y0 + inset), py1 = std::min(b1, y1 - inset);
    if ((px1 - px0) * (py1 - py0) < kPlainArea || px1 <= px0 || py1 <= py0) {
        piece(a0, b0, a1, b1, 2);
        return;
    }
    piece(a0, b0, a1, py0, 2);
    piece(a0, py1, a1, b1, 2);
    piece(a0, py0, px0, py1, 2);
    piece(px1, py0, a1, py1, 2);
    piece(px0, py0, px1, py1, 4);
}

void HudBatch::Shadow(float x0, float y0, float x1, float y1, float radius, float softness, Color c) {
    if (x1 <= x0 || y1 <= y0) return;
    const float hw = (x1 - x0) * 0.5f, hh = (y1 - y0) * 0.5f, s = std::max(softness, 0.5f);
    radius = std::clamp(radius, 0.0f, std::min(hw, hh));
    Quad(x0 - s, y0 - s, x1 + s, y1 + s, -hw - s, hh + s, hw + s, -hh - s, c, c, 3, hw, hh, radius, s);
}

void HudBatch::RoundedOverShadow(float x0, float y0, float x1, float y1, float radius, float border, Color top,
                                 Color bottom, float drop, float softness, Color shadow, float hiddenY0,
                                 float hiddenY1) {
    if (x1 <= x0 || y1 <= y0) return;
    // The joined shader knows black shadows only.
    if (B(shadow.r) != 0 || B(shadow.g) != 0 || B(shadow.b) != 0) {
        Shadow(x0, y0 - drop, x1, y1 - drop, radius, softness, shadow);
        Rounded(x0, y0, x1, y1, radius, border, top, bottom);
        return;
    }
    const float hw = (x1 - x0) * 0.5f, hh = (y1 - y0) * 0.5f, s = std::max(softness, 0.5f);
    radius = std::clamp(radius, 0.0f, std::min(hw, hh));
    const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f, scy = cy - drop;
    // The shadow where the rectangle does not lie over it, in strips sharing the one shape.
    const float sx0 = x0 - s, sx1 = x1 + s, sy0 = y0 - drop - s, sy1 = y1 - drop + s, sideTop = std::min(y1, sy1);
    auto shadowPart = [&](float a0, float b0, float a1, float b1) {
        if (a1 <= a0 || b1 <= b0) return;
        Quad(a0, b0, a1, b1, a0 - cx, b1 - scy, a1 - cx, b0 - scy, shadow, shadow, 3, hw, hh, radius, s);
    };
    shadowPart(sx0, sy0, sx1, y0);
    shadowPart(sx0, y1, sx1, sy1);
    shadowPart(sx0, y0, x0, sideTop);
    shadowPart(x1, y0, sx1, sideTop);
    // Where it does, the two are drawn in one pass (mode 5), the pixels filled once instead of twice...
    auto at = [&](float y) { return Mix(bottom, top, (y - y0) / (y1 - y0)); };
    const float shadowAlpha = B(shadow.a) / 255.0f;
    auto joined = [&](float a0, float b0, float a1, float b1) {
        if (a1 <= a0 || b1 <= b0) return;
        Quad(a0, b0, a1, b1, a0 - cx, b1 - cy, a1 - cx, b0 - cy, at(b1), at(b0), 5, hw, hh, radius, border);
        for (auto v = vertices_.end() - 6; v != vertices_.end(); ++v)
            v->drop = drop, v->softness = s, v->shadowAlpha = shadowAlpha;
    };
    // ... but for the hole: inside both the shadow's full-strength part (at least `s` inside its shape) and the
    // rectangle's plain part (past its border and edge smoothing), one plain quad of the colour the two blend to.
    const float shadowIn = Inset(radius, s), surfaceIn = Inset(radius, PlainDepth(border));
    const float hx0 = x0 + std::max(shadowIn, surfaceIn), hx1 = x1 - std::max(shadowIn, surfaceIn);
    const float hy0 = std::max(y0 - drop + shadowIn, y0 + surfaceIn), hy1 = std::min(y1 - drop - shadowIn, y1 - surfaceIn);
    if (hx1 - hx0 < 8 || hy1 - hy0 < 8) {
        joined(x0, y0, x1, y1);
        return;
    }
    joined(x0, y0, x1, hy0);
    joined(x0, hy1, x1, y1);
    joined(x0, hy0, hx0, hy1);
    joined(hx1, hy0, x1, hy1);
    auto hole = [&](float b0, float b1) {
        if (b1 <= b0) return;
        Quad(hx0, b0, hx1, b1, hx0 - cx, b1 - cy, hx1 - cx, b0 - cy, Over(at(b1), shadow), Over(at(b0), shadow), 4, hw, hh,
             radius, border);
    };
    // Pixels between heights `hiddenY0` and `hiddenY1` that an opaque piece drawn later covers all across
    // (a raised button's face over its lip) are left out of the hole.
    if (hiddenY1 > hiddenY0) {
        hole(hy0, std::min(hy1, hiddenY0));
        hole(std::max(hy0, hiddenY1), hy1);
    } else {
        hole(hy0, hy1);
    }
}

void HudBatch::Glyph(float x0, float y0, float x1, float y1, const AtlasRect& r, Color c, float outline, float outlineGrey,
                     float outlineAlpha) {
    Quad(x0, y0, x1, y1, r.u0, r.v0, r.u1, r.v1, c, c, 1, outline, outlineGrey, outlineAlpha, 0);
}
