// HUD painting.
#include "platform/sdl/HudPainter.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/Camera.h"
#include "platform/Effects.h"
#include "platform/Model.h"
#include "platform/Scene.h"
#include "platform/Ui.h"
#include "platform/UiMotion.h"
#include "platform/sdl/Mesh.h"

namespace {
// Each channel moves four fifths of the way to the colour's luminance and is then darkened to 78
// percent, with alpha untouched. With a luminance of 0.5, a channel at 1 becomes 0.6 and then
// 0.468.
Color Greyed(Color c) {
    const float g = Luminance(c);
    return {(c.r + (g - c.r) * 0.8f) * 0.78f, (c.g + (g - c.g) * 0.8f) * 0.78f, (c.b + (g - c.b) * 0.8f) * 0.78f, c.a};
}
Color Times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
Color WithAlpha(Color c, float a) { return {c.r, c.g, c.b, c.a * a}; }
constexpr Color kBlack{0, 0, 0, 1};
constexpr Color kWhite{1, 1, 1, 1};

// The walk starts at the object itself, so its own component counts as much as an ancestor's.
// PaintWorldEffects uses this to leave out effects that belong to the UI.
bool InsideCanvasElement(const SceneObject* o) {
    for (; o; o = o->Parent())
        if (o->GetComponent<RectTransform>() || o->GetComponent<Canvas>()) return true;
    return false;
}

// Gives a number from 0 to 0.9999 that depends on nothing but its two arguments. Particles can
// therefore be worked out afresh each frame from an id and an index and still keep their
// direction, with no state stored for them.
float Hash01(uint64_t a, int i) {
    uint64_t h = (a + 0x9E3779B97F4A7C15ull * static_cast<uint64_t>(i + 1)) * 0xBF58476D1CE4E5B9ull;
    h ^= h >> 31;
    return static_cast<float>(h % 10000) / 10000.0f;
}
}  // namespace

namespace {
bool InsideFloatingLabel(const SceneObject* o) {
    for (; o; o = o->Parent())
        if (o->GetComponent<FloatAndFade>()) return true;
    return false;
}
// A slider whose picture names stars shows its value as five stars filling up (a rating).
bool IsStarBar(const Image& img) { return img.sprite.find("star") != std::string::npos; }
// Labels on buttons are drawn in capitals, the style of every button of the game, whatever their text.
bool OnButton(const SceneObject* o) {
    // Looks at the object, its parent and its grandparent and no further, so a label nested deeper
    // inside a button keeps its own case.
    for (int up = 0; o && up < 3; ++up, o = o->Parent())
        if (o->GetComponent<Button>()) return true;
    return false;
}
// PaintNode asks this twice: the button draws such a child's sparkles itself, and the child's own
// node then skips them, so they are not drawn a second time on top of the labels.
bool IsButtonEffect(const SceneObject* o) {
    return o->GetComponent<ParticleEffect>() && o->Parent() && o->Parent()->GetComponent<Button>();
}
}  // namespace

// Nodes are painted in list order, later ones on top, except for floating labels that come after
// the first panel: these are moved to just before it. With a background at 0, a panel at 1 and a
// label at 2, the order is 0, 2, 1.
void HudPainter::Paint(const std::vector<UiNode>& nodes, HudBatch& b, double time, int pixelWidth, int pixelHeight) {
    now_ = time;
    texts_.EndFrame();
    // Open panels lie over the floating coin labels, and the top-most one over a dimmed screen, so
    // nothing behind it competes with it.
    constexpr size_t kNone = static_cast<size_t>(-1);
    size_t firstPanel = kNone, topPanel = kNone;
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].object->GetComponent<Panel>()) {
            if (firstPanel == kNone) firstPanel = i;
            topPanel = i;
        }
    for (size_t i = 0; i < nodes.size(); ++i) {
        // With no panel open both indices stay at kNone, which no node index equals, so neither
        // the early labels nor the dimming happens.
        if (i == firstPanel)
            for (size_t j = i + 1; j < nodes.size(); ++j)
                if (InsideFloatingLabel(nodes[j].object)) PaintNode(nodes[j], b, time, pixelWidth, pixelHeight);
        // The dimming comes after the early labels and before the top panel, so it darkens the
        // labels and any lower panel too. It relies on PaintNode having put the turn back to
        // identity; otherwise the rectangle would be turned with the last node.
        if (i == topPanel)
            b.Rounded(0, 0, static_cast<float>(pixelWidth), static_cast<float>(pixelHeight), 0, 0, {0, 0, 0, 0.5f},
                      {0, 0, 0, 0.5f});
        // These labels were already painted when the loop reached the first panel; without the
        // skip they would appear again above it.
        if (firstPanel != kNone && i > firstPanel && InsideFloatingLabel(nodes[i].object)) continue;
        PaintNode(nodes[i], b, time, pixelWidth, pixelHeight);
    }
}

// Draws one node's components from back to front: image or default button face, the button's
// sparkles, slider, toggle, text, and last the node's own effect. The order of the steps is what
// keeps a label readable over its surface.
void HudPainter::PaintNode(const UiNode& n, HudBatch& b, double time, int pixelWidth, int pixelHeight) {
    {
        const SceneObject* o = n.object;
        const UiTurn& t = n.turn;
        // The turn's offset is in the same units as the node's rectangle, while the quads are
        // emitted in pixels, so the offset is scaled and the four matrix terms are not.
        b.SetTurn(t.a, t.b, t.c, t.d, t.tx * n.scale, t.ty * n.scale);
        // Stays at 1 for 0.15 seconds after the press, then drops to 0. The drawing methods
        // multiply by it to sink the element by 2 scaled pixels, y running upwards, and to darken
        // it.
        const float press = (o->Id() == pressedId_ && time - pressedAt_ < 0.15) ? 1.0f : 0.0f;
        // Both sides must reach 95 percent of the window: on 1000 by 2000 pixels, at least 950 by
        // 1900. Such a surface is then drawn without rounded corners or a shadow.
        const bool fullScreen = n.rect.w * n.scale >= 0.95f * static_cast<float>(pixelWidth) &&
                                n.rect.h * n.scale >= 0.95f * static_cast<float>(pixelHeight);
        const Slider* slider = o->GetComponent<Slider>();
        // A star bar's own image is left out because DrawSlider draws five separate stars in its
        // place.
        if (const Image* img = o->GetComponent<Image>(); img && img->Enabled() && !(slider && IsStarBar(*img)))
            DrawImage(n, b, fullScreen, press);
        const Button* button = o->GetComponent<Button>();
        if (button && button->Enabled() && !o->GetComponent<Image>()) {
            const float s = n.scale, x0 = n.rect.x * s, y0 = n.rect.y * s - press * 2 * s;
            const Color c = n.disabled ? Greyed({0.22f, 0.55f, 0.95f, 1}) : Shade({0.22f, 0.55f, 0.95f, 1}, 1.0f - 0.15f * press);
            DrawSurface(x0, y0, x0 + n.rect.w * s, y0 + n.rect.h * s, s, SpriteKind::Button, c, true, false, b);
        }
        // A button's own effect sparkles around it, under its labels.
        if (button)
            for (auto& child : o->Children())
                if (child->ActiveInHierarchy() && IsButtonEffect(child.get()))
                    if (const auto* pe = child->GetComponent<ParticleEffect>(); pe->IsPlaying())
                        DrawSparkles(*pe, n.rect, n.scale, child->Id(), b, time);
        if (slider && slider->Enabled()) DrawSlider(n, b);
        if (const Toggle* tg = o->GetComponent<Toggle>(); tg && tg->Enabled()) DrawToggle(n, b);
        if (const Text* t = o->GetComponent<Text>(); t && t->Enabled() && !t->text.empty()) DrawText(n, *t, b, press);
        if (const ParticleEffect* pe = o->GetComponent<ParticleEffect>(); pe && pe->IsPlaying() && !IsButtonEffect(o))
            DrawSparkles(*pe, n.rect, n.scale, o->Id(), b, time);
    }
    // Everything drawn after this node, such as the dimming in Paint, expects an unturned batch.
    b.SetTurn(1, 0, 0, 1, 0, 0);
}

// Takes a rectangle already in pixels and picks one of four looks. The order of the tests matters:
// full screen wins over raised, and raised wins over the panel look, so a caller that wants a
// panel must not pass raised.
void HudPainter::DrawSurface(float x0, float y0, float x1, float y1, float s, SpriteKind kind, Color c, bool raised,
                             bool fullScreen, HudBatch& b) {
    const float w = x1 - x0, h = y1 - y0;
    // An alpha of 0.003 is less than one step of an 8-bit channel (1/255 is about 0.0039), so such
    // a surface would fill pixels for nothing.
    if (w <= 0 || h <= 0 || c.a <= 0.003f) return;
    if (fullScreen) {
        b.Rounded(x0, y0, x1, y1, 0, 0, Shade(c, 1.08f), Shade(c, 0.86f));
        return;
    }
    if (raised) {
        // A button: a shadow, a darker lip under the face, the face, and a gloss on its top half.
        const float r = std::min(h * 0.32f, 16 * s), lip = std::min(4 * s, h * 0.12f);
        // An opaque face hides the lip under it wherever the face is at full strength.
        const float faceIn = HudBatch::PlainInset(r, 0);
        // A translucent face lets the lip show through, so a hidden band is passed only at full
        // alpha; otherwise both of its ends are 0 and the band is empty.
        const bool opaque = c.a >= 1;
        b.RoundedOverShadow(x0, y0, x1, y1, r, 0, Shade(c, 0.62f), Shade(c, 0.52f), 2 * s, 4 * s, {0, 0, 0, 0.3f * c.a},
                            opaque ? y0 + lip + faceIn : 0, opaque ? y1 - faceIn : 0);
        // The face begins one lip height above the bottom, which leaves the darker shape visible
        // as a strip below it. For a height of 60 at scale 1 the lip is min(4, 7.2) = 4 pixels;
        // for a height of 20 it is 2.4.
        b.Rounded(x0, y0 + lip, x1, y1, r, 0, Shade(c, 1.2f), c);
        // The gloss starts at the middle of the face, not of the whole button: the face runs from
        // y0 + lip to y1, hence the extra half lip. Its alpha is multiplied by the colour's, so it
        // fades along with the button.
        b.Rounded(x0 + 3 * s, (y0 + y1) * 0.5f + lip * 0.5f, x1 - 3 * s, y1 - 2 * s, r * 0.8f, 0, {1, 1, 1, 0.26f * c.a},
                  {1, 1, 1, 0.05f * c.a});
        return;
    }
    if (kind == SpriteKind::Panel) {
        // The radius is capped by the shorter side so that small panels don't turn into pills: 400
        // by 50 at scale 1 gives min(18, 10) = 10.
        const float r = std::min(18 * s, std::min(w, h) * 0.2f);
        b.RoundedOverShadow(x0, y0, x1, y1, r, std::max(1.5f, 3 * s), Shade(c, 1.06f), Shade(c, 0.93f), 4 * s, 10 * s,
                            {0, 0, 0, 0.32f * c.a});
        return;
    }
    const float r = std::min(10 * s, std::min(w, h) * 0.25f);
    b.Rounded(x0, y0, x1, y1, r, 0, c, c);
}

void HudPainter::DrawImage(const UiNode& n, HudBatch& b, bool fullScreen, float press) {
    const Image* img = n.object->GetComponent<Image>();
    const Button* button = n.object->GetComponent<Button>();
    const Sprite& sp = sprites_.Get(img->sprite);
    const float s = n.scale;
    float x0 = n.rect.x * s, y0 = n.rect.y * s, x1 = x0 + n.rect.w * s, y1 = y0 + n.rect.h * s;
    y0 -= press * 2 * s;
    y1 -= press * 2 * s;
    // This tint serves pictures and icons. Surfaces work out their own colour in the default case.
    Color tint = img->color;
    if (n.disabled) tint = Greyed(tint);
    if (press > 0) tint = Shade(tint, 0.85f);
    switch (sp.kind) {
        case SpriteKind::Picture:
            b.Textured(x0, y0, x1, y1, sp.rect, sp.shown, tint, tint, sp.opaque);
            break;
        case SpriteKind::Icon: {
            // An icon is kept square on the shorter side and centred, so a 100 by 60 rectangle
            // shows it at 60 by 60 without stretching.
            const float side = std::min(x1 - x0, y1 - y0);
            const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
            float half = side * 0.5f;
            if (button) {
                // An icon that is a button sits on a round backing so it reads as one.
                b.RoundedOverShadow(cx - half, cy - half, cx + half, cy + half, half, 0, {0.16f, 0.2f, 0.32f, 0.78f * tint.a},
                                    {0.1f, 0.12f, 0.22f, 0.78f * tint.a}, 2 * s, 3 * s, {0, 0, 0, 0.25f * tint.a});
                // Only the icon shrinks, as the backing has already been emitted at full size: a
                // half side of 50 becomes 39 and leaves a rim around it.
                half *= 0.78f;
            }
            b.Textured(cx - half, cy - half, cx + half, cy + half, sp.rect, sp.shown, tint, tint);
            break;
        }
        default: {
            // The sprite's base colour has to go in before the greying. Greyed depends on the
            // luminance of the final colour, so multiplying the base by the already greyed tint
            // would give a different result.
            Color c = Times(sp.base, img->color);
            if (n.disabled) c = Greyed(c);
            if (press > 0) c = Shade(c, 0.85f);
            // A button whose sprite is a panel keeps the flat panel look, because DrawSurface
            // would otherwise take its raised branch first.
            const bool raised = button != nullptr && sp.kind != SpriteKind::Panel;
            DrawSurface(x0, y0, x1, y1, s, sp.kind, c, raised || (button && sp.kind == SpriteKind::Button), fullScreen, b);
            break;
        }
    }
}

void HudPainter::DrawSlider(const UiNode& n, HudBatch& b) {
    const Slider* sl = n.object->GetComponent<Slider>();
    const float s = n.scale;
    float x0 = n.rect.x * s, y0 = n.rect.y * s, x1 = x0 + n.rect.w * s, y1 = y0 + n.rect.h * s;
    const float h = y1 - y0;
    if (const Image* img = n.object->GetComponent<Image>(); img && IsStarBar(*img)) {
        DrawStars(x0, y0, x1, y1, std::clamp(sl->Normalized(), 0.0f, 1.0f) * 5.0f, b);
        return;
    }
    // When there is an Image, PaintNode has drawn it already and it serves as the track.
    if (!n.object->GetComponent<Image>()) {
        b.Rounded(x0, y0, x1, y1, h * 0.5f, 0, {0.05f, 0.07f, 0.12f, 0.55f}, {0.1f, 0.12f, 0.2f, 0.55f});
    }
    // The gap round the fill is limited to a fifth of the height, so a thin bar keeps at least
    // three fifths of it for the fill: a height of 10 at scale 1 gives a gap of 2 and a fill of 6.
    const float inset = std::min(3 * s, h * 0.2f);
    x0 += inset, y0 += inset, x1 -= inset, y1 -= inset;
    const float v = std::clamp(sl->Normalized(), 0.0f, 1.0f);
    // Because the fill has a minimum width, a value of zero would still show a round blob; it has
    // to stop here.
    if (v <= 0.001f || x1 <= x0) return;
    const float ih = y1 - y0;
    // The fill is at least as wide as it is high, so its round ends keep their shape: with 200
    // pixels of track, a height of 20 and a value of 0.05, it is 20 wide and not 10. The min with
    // x1 below keeps it inside a track narrower than that.
    const float fx1 = x0 + std::max(ih, (x1 - x0) * v);
    Color top{0.62f, 0.96f, 0.36f, 1}, bottom{0.24f, 0.72f, 0.2f, 1};
    if (n.disabled) top = Greyed(top), bottom = Greyed(bottom);
    b.Rounded(x0, y0, std::min(fx1, x1), y1, ih * 0.5f, 0, top, bottom);
    b.Rounded(x0 + ih * 0.25f, (y0 + y1) * 0.5f, std::min(fx1, x1) - ih * 0.25f, y1 - ih * 0.12f, ih * 0.2f, 0,
              {1, 1, 1, 0.35f}, {1, 1, 1, 0.08f});
}

void HudPainter::DrawStars(float x0, float y0, float x1, float y1, float filled, HudBatch& b) {
    const Sprite& star = sprites_.Get("star");
    if (star.kind != SpriteKind::Icon) return;
    // The row starts at the left edge and any spare width stays on the right: in 300 by 40 each
    // star gets a 40 pixel cell and 100 pixels remain free.
    const float side = std::min((x1 - x0) / 5.0f, y1 - y0);
    const float cy = (y0 + y1) * 0.5f;
    for (int i = 0; i < 5; ++i) {
        const float cx = x0 + side * (static_cast<float>(i) + 0.5f), half = side * 0.46f;
        // An empty star is a dark shape; a full one the gold star; a part-filled one is cut.
        b.Textured(cx - half, cy - half, cx + half, cy + half, star.rect, star.shown, {0.2f, 0.22f, 0.3f, 0.9f},
                   {0.2f, 0.22f, 0.3f, 0.9f});
        // The part of the total that falls to this star. With 3.4 filled, stars 0 to 2 get 1, star
        // 3 gets 0.4 and star 4 gets 0.
        const float f = std::clamp(filled - static_cast<float>(i), 0.0f, 1.0f);
        if (f <= 0) continue;
        // The texture rectangle and the quad are cut by the same fraction, so the gold part lies
        // exactly over the dark star instead of being squeezed.
        AtlasRect part = star.rect;
        part.u1 = part.u0 + (part.u1 - part.u0) * f;
        b.Textured(cx - half, cy - half, cx - half + 2 * half * f, cy + half, part, kWhite, kWhite);
    }
}

void HudPainter::DrawToggle(const UiNode& n, HudBatch& b) {
    const Toggle* t = n.object->GetComponent<Toggle>();
    const float s = n.scale;
    const float rx0 = n.rect.x * s, ry0 = n.rect.y * s, rw = n.rect.w * s, rh = n.rect.h * s;
    // The switch keeps a width of 1.9 times its height and must fit both ways: in 100 by 60 the
    // height is min(60, 52.6) * 0.9, about 47, and the width 90.
    const float h = std::min(rh, rw / 1.9f) * 0.9f, w = h * 1.9f;
    // In a rectangle wider than 2.6 times its height the switch moves to the right end, which
    // leaves the left side free; otherwise it is centred. At 200 by 40 and scale 1 it is 68.4 wide
    // and starts 127.6 from the left.
    const float x0 = rw > 2.6f * rh ? rx0 + rw - w - 4 * s : rx0 + (rw - w) * 0.5f;
    const float y0 = ry0 + (rh - h) * 0.5f;
    Color on{0.3f, 0.8f, 0.36f, 1}, off{0.6f, 0.6f, 0.65f, 1};
    Color c = t->IsOn() ? on : off;
    if (!t->interactable) c = Greyed(c);
    b.Shadow(x0, y0 - 2 * s, x0 + w, y0 + h - 2 * s, h * 0.5f, 3 * s, {0, 0, 0, 0.3f});
    b.Rounded(x0, y0, x0 + w, y0 + h, h * 0.5f, std::max(1.0f, 2 * s), Shade(c, 0.9f), Shade(c, 1.1f));
    // The knob's centre sits half a height from the end and its radius is 0.4 of the height, so a
    // tenth of the height shows around it on the three nearest sides.
    const float r = h * 0.4f;
    const float kx = t->IsOn() ? x0 + w - h * 0.5f : x0 + h * 0.5f, ky = y0 + h * 0.5f;
    b.Shadow(kx - r, ky - r - 1.5f * s, kx + r, ky + r - 1.5f * s, r, 2 * s, {0, 0, 0, 0.35f});
    b.Rounded(kx - r, ky - r, kx + r, ky + r, r, 0, kWhite, {0.88f, 0.88f, 0.9f, 1});
}

// Breaks each newline-separated paragraph greedily at spaces, measuring at the font's base size
// and scaling to px. An empty text gives one empty line, and a trailing newline adds an empty line
// at the end; both count towards the block height in LayOutText.
std::vector<std::string> HudPainter::Wrap(const std::string& text, float px, float maxWidth) {
    std::vector<std::string> lines;
    const float k = px / HudFont::kBasePx;
    size_t start = 0;
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        const std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        std::string line;
        size_t pos = 0;
        while (pos <= para.size()) {
            size_t sp = para.find(' ', pos);
            const std::string word = para.substr(pos, sp == std::string::npos ? std::string::npos : sp - pos);
            const std::string candidate = line.empty() ? word : line + " " + word;
            // A word is pushed to the next line only if something stands before it. A single word
            // wider than maxWidth therefore stays whole, and LayOutText shrinks the text to fit
            // it.
            if (!line.empty() && font_.Measure(candidate) * k > maxWidth) {
                lines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
            if (sp == std::string::npos) break;
            pos = sp + 1;
        }
        lines.push_back(line);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

void HudPainter::DrawText(const UiNode& n, const Text& t, HudBatch& b, float press) {
    if (!font_.Loaded()) return;
    const float s = n.scale;
    const float x0 = n.rect.x * s, y0 = n.rect.y * s - press * 2 * s, w = n.rect.w * s, h = n.rect.h * s;
    Color c = t.color;
    if (n.disabled) c = WithAlpha(Greyed(c), 0.85f);
    std::string shown = t.text;
    // Works byte by byte; the cast to unsigned char is needed because toupper is undefined for
    // negative values other than EOF.
    if (OnButton(n.object))
        for (char& ch : shown) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    // A label is laid out again only when something its quads depend on changed.
    HudTextCache::Key key{shown, x0, y0, w, h, s, t.fontSize, c, t.alignment};
    if (const std::vector<HudVertex>* kept = texts_.Find(n.object->Id(), key)) {
        b.Append(*kept);
        return;
    }
    // The label is laid out in a batch of its own so that its vertices can be stored apart from
    // the rest of the HUD.
    HudBatch quads;
    LayOutText(shown, t, x0, y0, w, h, s, c, quads);
    b.Append(quads.Vertices());
    texts_.Store(n.object->Id(), std::move(key), quads.Vertices());
}

void HudPainter::LayOutText(const std::string& shown, const Text& t, float x0, float y0, float w, float h, float s,
                            Color c, HudBatch& b) {
    float px = t.fontSize * s;
    // Leaves 2 scaled pixels on each side, the same margin the pen uses below for left and right
    // alignment. The floor of 1 keeps the shrink factor above zero in a very narrow rectangle.
    const float maxW = std::max(1.0f, w - 4 * s);
    std::vector<std::string> lines = Wrap(shown, px, maxW);
    float widest = 0;
    for (auto& l : lines) widest = std::max(widest, font_.Measure(l) * px / HudFont::kBasePx);
    const float lineH = font_.LineHeight() * px / HudFont::kBasePx;
    // Too big for its rectangle: shrink to fit, down to under half the size.
    float fit = 1.0f;
    // The smaller of the two factors wins. A widest line of 200 in 150 pixels gives 0.75; two
    // lines of 30 in a height of 40 may take 46, which gives about 0.77, so 0.75 is used. Lines
    // are not wrapped again afterwards, and text that needs less than 0.45 runs over its
    // rectangle.
    if (widest > maxW) fit = std::min(fit, maxW / widest);
    if (lineH * static_cast<float>(lines.size()) > h * 1.15f) fit = std::min(fit, h * 1.15f / (lineH * static_cast<float>(lines.size())));
    px *= std::max(fit, 0.45f);
    const float k = px / HudFont::kBasePx;
    const float lh = font_.LineHeight() * k;

    // Light text gets a dark outline so it reads over the scene and over light panels alike.
    const bool outline = Luminance(c) > 0.55f;
    // Aims at an outline of 1.8 screen pixels: dividing by k turns that into pixels of the base
    // size, which are clamped and then converted to field units. At k = 0.5 it is 3.6; at k = 0.25
    // it would be 7.2 and is held at 4.8.
    const float outlineField = std::clamp(1.8f / k, 1.2f, 4.8f) * HudFont::kFieldPerPixel;
    const float block = lh * static_cast<float>(lines.size());
    // Centres the block, then goes down from its top by half the line gap and the ascent. With a
    // height of 100, one line of 40, an ascent of 28 and a descent of 8, the baseline is 50 + 20 -
    // 28 - 2 = 40, so the letters span 32 to 68, centred on 50.
    float baseline = y0 + h * 0.5f + block * 0.5f - font_.Ascent() * k - (lh - (font_.Ascent() + font_.Descent()) * k) * 0.5f;
    for (const std::string& line : lines) {
        const std::vector<uint32_t> cps = HudFont::DecodeUtf8(line);
        float lw = 0;
        // This sum must match the steps of the pen below, kerning included, or centred and
        // right-aligned lines would sit off their place.
        for (size_t i = 0; i < cps.size(); ++i) lw += (font_.Glyph(cps[i]).advance + (i + 1 < cps.size() ? font_.Kerning(cps[i], cps[i + 1]) : 0)) * k;
        float pen = t.alignment == 0 ? x0 + 2 * s : t.alignment == 2 ? x0 + w - 2 * s - lw : x0 + (w - lw) * 0.5f;
        for (size_t i = 0; i < cps.size(); ++i) {
            const HudGlyph& g = font_.Glyph(cps[i]);
            if (g.hasBitmap) {
                // The font's vertical offsets count downwards while y runs up here, so the offset
                // is subtracted to get the glyph's top edge.
                const float gx0 = pen + g.xoff * k, gy1 = baseline - g.yoff * k;
                b.Glyph(gx0, gy1 - g.h * k, gx0 + g.w * k, gy1, g.rect, c, outline ? outlineField : 0.0f, 0.06f,
                        outline ? 0.75f * c.a : 0.0f);
            }
            pen += (g.advance + (i + 1 < cps.size() ? font_.Kerning(cps[i], cps[i + 1]) : 0)) * k;
        }
        baseline -= lh;
    }
}

void HudPainter::DrawSparkles(const ParticleEffect& pe, const UiRect& rect, float s, uint64_t id, HudBatch& b, double time) {
    // The floor on the duration avoids a division by zero. At the end t stays at 1, where the
    // alpha 1 - t * t is 0.
    const float t = std::clamp(static_cast<float>((time - pe.LastPlayTime()) / std::max(0.05f, pe.duration)), 0.0f, 1.0f);
    const Sprite& star = sprites_.Get("star");
    if (star.kind != SpriteKind::Icon) return;
    const float cx = (rect.x + rect.w * 0.5f) * s, cy = (rect.y + rect.h * 0.5f) * s;
    const float reach = std::max(rect.w, rect.h) * s * 0.5f;
    for (int i = 0; i < 10; ++i) {
        // Ten directions 36 degrees apart, each shifted by less than 29 degrees, so the stars stay
        // in order round the rim. The index offset of 20 below draws separate numbers for the
        // distance.
        const float a = 2 * kPi * (static_cast<float>(i) / 10.0f + Hash01(id, i) * 0.08f);
        // From the rim outward, so the labels inside stay clear.
        const float d = reach * (0.85f + 0.5f * t) * (0.85f + 0.3f * Hash01(id, i + 20));
        const float size = 14 * s * (1.0f - 0.5f * t);
        const float x = cx + std::cos(a) * d, y = cy + std::sin(a) * d;
        b.Textured(x - size, y - size, x + size, y + size, star.rect, star.shown, {1, 1, 1, 1 - t * t}, {1, 1, 1, 1 - t * t});
    }
}

void HudPainter::PaintWorldEffects(Scene& scene, const Camera* camera, HudBatch& b, double time, int pixelHeight) {
    if (!camera) return;
    const Sprite& coin = sprites_.Get("coin");
    if (coin.kind != SpriteKind::Icon) return;
    const float tanHalf = camera->TanHalfFov(static_cast<float>(Screen::width) / static_cast<float>(Screen::height));
    for (ParticleEffect* pe : scene.FindAllComponents<ParticleEffect>(false)) {
        if (!pe->IsActiveAndEnabled() || !pe->IsPlaying() || InsideCanvasElement(pe->Object())) continue;
        const float t = static_cast<float>(time - pe->LastPlayTime());
        const float life = std::max(0.1f, pe->duration);
        // Time is not clamped here as it is for the sparkles: the flight below uses real seconds,
        // so a burst outside its life is dropped.
        if (t < 0 || t > life) continue;
        const Vector3 origin = pe->Object()->Position();
        // Mixing in the play count gives each replay a different spread, while the coins of one
        // burst keep their paths from frame to frame.
        const uint64_t id = pe->Object()->Id() + static_cast<uint64_t>(pe->PlayCount()) * 7919u;
        const float fade = 1.0f - (t / life) * (t / life);
        // A burst of coins thrown up and out, falling back under gravity.
        for (int i = 0; i < 12; ++i) {
            const float a = 2 * kPi * (static_cast<float>(i) / 12.0f + Hash01(id, i) * 0.1f);
            const float out = 0.8f + 1.2f * Hash01(id, i + 40), up = 3.5f + 2.5f * Hash01(id, i + 80);
            // The height follows up * t - 4.9 * t * t, half of 9.8 per second squared. A coin with
            // an upward speed of 3.5 is back at its starting height after about 0.71 seconds.
            const Vector3 p = origin + Vector3{std::cos(a) * out * t, 0.6f + up * t - 4.9f * t * t, std::sin(a) * out * t};
            const Vector3 sp = camera->WorldToScreenPoint(p);
            // Skips coins at or in front of the near plane or behind the camera; the size below
            // divides by this depth.
            if (sp.z <= camera->nearClip) continue;
            // Perspective size of a coin with a half height of 0.28 world units: at 1000 pixels,
            // depth 10 and a half-angle tangent of 0.5, it is 0.28 * 500 / 5 = 28 pixels.
            const float size = 0.28f * static_cast<float>(pixelHeight) * 0.5f / (sp.z * tanHalf);
            // Narrowing the quad between 35 and 100 percent of its width makes the flat picture
            // look like a spinning coin; adding i puts the coins out of step.
            const float squash = 0.35f + 0.65f * std::fabs(std::cos(t * 9.0f + static_cast<float>(i)));
            b.Textured(sp.x - size * squash, sp.y - size, sp.x + size * squash, sp.y + size, coin.rect, coin.shown,
                       {1, 1, 1, fade}, {1, 1, 1, fade});
        }
    }
}
