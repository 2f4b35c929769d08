// The HUD's vertices for one frame, in window pixels (bottom-left origin): textured quads from the
// atlas, distance-field glyphs, rounded rectangles, soft shadows and plain fills, drawn in the order added.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/Math.h"
#include "platform/sdl/TextureAtlas.h"

// A HUD vertex, its colour as bytes (HudVertex, as the HUD is built) or as floats (HudLayerVertex).
template <typename Colour>
struct HudVertexOf {
    float x, y, u, v;
    Colour r, g, b, a;
    // 0 texture, 1 glyph, 2 rounded rectangle, 3 soft shadow, 4 plain (the colour as it is), 5 rounded
    // rectangle over its own black soft shadow
    float mode;
    float p0, p1, p2, p3;
    float drop = 0, softness = 0, shadowAlpha = 0;  // mode 5's shadow
};
using HudVertex = HudVertexOf<uint8_t>;

// A box (window pixels) that quad `quad` (its index, six vertices each) paints opaque at every pixel.
struct HudCover {
    size_t quad;
    float x0, y0, x1, y1;
};

class HudBatch {
public:
    void Clear() { vertices_.clear(), covers_.clear(); }
    // Turns what is added from now on: p' = (a x + c y + tx, b x + d y + ty) in window pixels.
    void SetTurn(float a, float b, float c, float d, float tx, float ty) {
        turn_[0] = a, turn_[1] = b, turn_[2] = c, turn_[3] = d, turn_[4] = tx, turn_[5] = ty;
        turned_ = !(a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0);
    }
    const std::vector<HudVertex>& Vertices() const { return vertices_; }
    // Where quads paint opaque, in the order of the quads: plain fills at full alpha and pictures over
    // their opaque part (HudOcclusion cuts what lies under them).
    const std::vector<HudCover>& Covers() const { return covers_; }
    // Quads made before (a kept label), in their order.
    void Append(const std::vector<HudVertex>& quads) { vertices_.insert(vertices_.end(), quads.begin(), quads.end()); }

    // An atlas rectangle stretched over x0..x1, y0..y1 (the rectangle's top row at y1).
    void Textured(float x0, float y0, float x1, float y1, const AtlasRect& r, Color top, Color bottom);
    // The same, drawing only the part `shown` of the rectangle `r` (where the rest draws nothing): the
    // pixels it covers sample the atlas exactly where the whole quad would. `opaque` (w 0 for none) is the
    // part of `r` whose texels are all fully opaque: drawn at full alpha, nothing shows through it.
    void Textured(float x0, float y0, float x1, float y1, const AtlasRect& r, const AtlasRect& shown, Color top,
                  Color bottom, const AtlasRect& opaque = {});
    // A solid rectangle (the atlas's white).
    void Solid(float x0, float y0, float x1, float y1, const AtlasRect& white, Color c);
    // A rounded rectangle with a vertical gradient and an optional darker border. A large one is a frame of
    // rounded pieces around a plain inside (the same colours, without the per-pixel shape maths).
    void Rounded(float x0, float y0, float x1, float y1, float radius, float border, Color top, Color bottom);
    // How far in from each side a rounded rectangle is at its plain colour and full strength.
    static float PlainInset(float radius, float border);
    // A blurred rounded rectangle spreading `softness` pixels past its edge.
    void Shadow(float x0, float y0, float x1, float y1, float radius, float softness, Color c);
    // A rounded rectangle (as Rounded) over its own soft shadow (as Shadow, `drop` pixels lower). Under the
    // rectangle a black shadow and the rectangle are drawn in one pass (another colour as the two layers),
    // and where the shadow is at full strength under the rectangle's plain inside they are one quad of the
    // colour they blend to, so those pixels are filled once instead of twice (the software rasteriser's cost
    // is the fill). Pixels between heights `hiddenY0` and `hiddenY1` that an opaque piece drawn later covers
    // all across (a raised button's face over its lip) are left out of that quad.
    void RoundedOverShadow(float x0, float y0, float x1, float y1, float radius, float border, Color top, Color bottom,
                           float drop, float softness, Color shadow, float hiddenY0 = 0, float hiddenY1 = 0);
    // A glyph of the distance-field font; outline width in field units, its grey level and alpha.
    void Glyph(float x0, float y0, float x1, float y1, const AtlasRect& r, Color c, float outline, float outlineGrey,
               float outlineAlpha);

private:
    // The pieces of the rounded rectangle x0..y1 (half sizes hw, hh, centre cx, cy) that lie in a0..b1, the
    // plain inside `inset` pixels in from each side drawn without shape maths.
    void RoundedPart(float a0, float b0, float a1, float b1, float x0, float y0, float x1, float y1, float radius,
                     float border, Color top, Color bottom, float inset);
    void Quad(float x0, float y0, float x1, float y1, float u0, float vTop, float u1, float vBottom, Color top,
              Color bottom, float mode, float p0, float p1, float p2, float p3);
    std::vector<HudVertex> vertices_;
    std::vector<HudCover> covers_;
    float turn_[6] = {1, 0, 0, 1, 0, 0};
    bool turned_ = false;
};
