// The HUD's draw calls: large rounded rectangles drawn as rounded edges around a plain inside look as
// the one shape, pictures drawn as their shown part look as the whole quad, plain fills cut where a later
// opaque quad hides them look as before, and quads regrouped by shader keep their order wherever two
// overlap.
#ifdef FURLONG_HAVE_SDL
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "HudPixelModel.h"
#include "TempFolder.h"
#include "platform/sdl/HudBatch.h"
#include "platform/sdl/HudDrawOrder.h"
#include "platform/sdl/HudOcclusion.h"
#include "platform/sdl/PngFile.h"
#include "platform/sdl/SpriteLibrary.h"

namespace {
Color WithAlphaOf(Color c, float a) { return {c.r, c.g, c.b, c.a * a}; }

// Sums width times height over the quads of one mode. It relies on the six-vertex layout AddQuad
// also writes: the first two vertices differ in x, the first and third in y. A turned quad would
// give a wrong figure, so it is used only on upright ones. The modes are small whole numbers held
// in floats, so comparing them with == is exact.
double Area(const std::vector<HudVertex>& v, float mode) {
    double area = 0;
    // Written as q + 5 < size rather than a subtraction from size, which would wrap round on an
    // empty list.
    for (size_t q = 0; q + 5 < v.size(); q += 6)
        if (v[q].mode == mode) area += (v[q + 1].x - v[q].x) * (v[q].y - v[q + 2].y);
    return area;
}

TEST(DesktopHudDrawTest, ARoundedRectangleInPiecesLooksAsTheOneShapeAndLeavesItsInsidePlain) {
    struct Case {
        const char* what;
        float x0, y0, x1, y1, radius, border;
        Color top, bottom;
        // Whether the shape is expected to be split, with a plain mode 4 inside, or to stay a
        // single quad.
        bool plainInside;
    };
    const Case cases[] = {
        {"bordered translucent panel", 0, 300, 1080, 636, 36, 6, {0.1f, 0.12f, 0.2f, 0.9f}, {0.08f, 0.1f, 0.16f, 0.6f}, true},
        {"opaque button face", 100, 100, 500, 240, 38.4f, 0, {0.3f, 0.8f, 0.3f, 1}, {0.2f, 0.6f, 0.2f, 1}, true},
        {"round backing", 300, 300, 500, 500, 100, 0, {0.16f, 0.2f, 0.32f, 0.78f}, {0.1f, 0.12f, 0.22f, 0.78f}, true},
        {"dimmed screen", 0, 0, 540, 960, 0, 0, {0, 0, 0, 0.5f}, {0, 0, 0, 0.5f}, true},
        {"off the pixel grid", 10.3f, 20.7f, 300.6f, 200.2f, 12.5f, 2.5f, {1, 1, 1, 1}, {0.5f, 0.5f, 1, 0.8f}, true},
        {"small button", 10, 10, 90, 50, 12, 0, {1, 1, 1, 1}, {1, 1, 1, 1}, false},
    };
    for (const Case& c : cases) {
        HudBatch pieces;
        pieces.Rounded(c.x0, c.y0, c.x1, c.y1, c.radius, c.border, c.top, c.bottom);
        const std::vector<HudVertex> one = OneQuadRounded(c.x0, c.y0, c.x1, c.y1, c.radius, c.border, c.top, c.bottom);
        float worst = 0;
        // The half offsets sample at pixel centres, starting outside the shape so that its soft
        // edge is compared too: an x0 of 10.3 starts at 8.5.
        for (float y = std::floor(c.y0) - 1.5f; y < c.y1 + 2; y += 1)
            for (float x = std::floor(c.x0) - 1.5f; x < c.x1 + 2; x += 1) {
                HudPixel a, b;
                a.Blend(one, x, y);
                b.Blend(pieces.Vertices(), x, y);
                worst = std::max({worst, std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
            }
        // The largest difference in a colour channel must stay below one step of an 8-bit channel.
        EXPECT_LT(worst, 1.0f / 255) << c.what;
        const double whole = (c.x1 - c.x0) * (c.y1 - c.y0);
        // Edges (mode 2) and plain inside (mode 4) together must cover the rectangle's area once,
        // neither overlapping nor leaving gaps. The tolerance scales with the area, to absorb
        // float rounding.
        EXPECT_NEAR(Area(pieces.Vertices(), 2) + Area(pieces.Vertices(), 4), whole, whole * 1e-4) << c.what;
        if (c.plainInside) {
            // The bound is set by the round backing: the largest square inside a circle of radius
            // 100 covers 20000 of its 40000 square pixels, so no more than about half can be plain
            // there.
            EXPECT_GT(Area(pieces.Vertices(), 4), 0.45 * whole) << c.what;
        } else {
            EXPECT_EQ(pieces.Vertices().size(), 6u) << c.what;
        }
    }
}

TEST(DesktopHudDrawTest, AnOpaqueFaceOverItsLipLeavesTheHiddenLipOutAndLooksTheSame) {
    const float x0 = 660, y0 = 40, x1 = 1050, y1 = 304, r = 32, lip = 8, drop = 4, soft = 8;
    const Color face{0.3f, 0.8f, 0.3f, 1}, faceTop{0.36f, 0.96f, 0.36f, 1}, lipTop{0.19f, 0.5f, 0.19f, 1},
                lipBottom{0.16f, 0.42f, 0.16f, 1}, shadow{0, 0, 0, 0.3f};
    // Three drawings of one button: layers stacks whole quads as the reference, cut tells the lip
    // which band the face hides, and uncut is the same call without that band, to measure what the
    // band saves.
    HudBatch layers, cut, uncut;
    layers.Shadow(x0, y0 - drop, x1, y1 - drop, r, soft, shadow);
    layers.Append(OneQuadRounded(x0, y0, x1, y1, r, 0, lipTop, lipBottom));
    layers.Append(OneQuadRounded(x0, y0 + lip, x1, y1, r, 0, faceTop, face));
    // The hidden band stops this far short of the face's ends, because near its rounded, softened
    // edge the face does not fully cover the lip and the lip still shows through.
    const float in = HudBatch::PlainInset(r, 0);
    cut.RoundedOverShadow(x0, y0, x1, y1, r, 0, lipTop, lipBottom, drop, soft, shadow, y0 + lip + in, y1 - in);
    cut.Rounded(x0, y0 + lip, x1, y1, r, 0, faceTop, face);
    uncut.RoundedOverShadow(x0, y0, x1, y1, r, 0, lipTop, lipBottom, drop, soft, shadow);
    uncut.Rounded(x0, y0 + lip, x1, y1, r, 0, faceTop, face);
    float worst = 0;
    // The sampled area reaches past the shadow's drop and soft rim, not just the button: the first
    // row is 40 - 4 - 8 - 2.5 = 25.5.
    for (float y = y0 - drop - soft - 2.5f; y < y1 + soft + 2; y += 1)
        for (float x = x0 - soft - 2.5f; x < x1 + soft + 2; x += 1) {
            HudPixel a, b;
            a.Blend(layers.Vertices(), x, y);
            b.Blend(cut.Vertices(), x, y);
            worst = std::max({worst, std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
        }
    EXPECT_LT(worst, 1.5f / 255);
    auto filled = [](const HudBatch& batch) {
        double area = 0;
        for (float mode : {0.0f, 1.0f, 2.0f, 3.0f, 4.0f}) area += Area(batch.Vertices(), mode);
        return area;
    };
    // The button is 390 by 264, or 102960 square pixels, so naming the hidden band must save more
    // than 61776 of them.
    EXPECT_LT(filled(cut), filled(uncut) - 0.6 * (x1 - x0) * (y1 - y0));
}

TEST(DesktopHudDrawTest, APictureDrawnAsItsShownPartLooksAsTheWholeQuad) {
    TempFolder dir;
    // Clear but for a block off the centre whose left column is half clear, and a picture opaque to its edges.
    PngImage blob;
    blob.width = 40, blob.height = 30;
    blob.rgba.assign(40 * 30 * 4, 0);
    for (int y = 6; y < 20; ++y)
        for (int x = 9; x < 31; ++x) {
            // Green changes with x and blue with y, so a part drawn with shifted texture
            // coordinates would show up as a colour difference.
            uint8_t* p = &blob.rgba[(static_cast<size_t>(y) * 40 + x) * 4];
            p[0] = 200, p[1] = static_cast<uint8_t>(80 + 4 * x), p[2] = static_cast<uint8_t>(40 + 8 * y), p[3] = x == 9 ? 128 : 255;
        }
    ASSERT_TRUE(PngFile::Write(dir / "blob.png", blob));
    PngImage full;
    full.width = full.height = 8;
    full.rgba.assign(8 * 8 * 4, 255);
    // The 64 texels get reds of 0, 4 and so on up to 252, so no two are alike. Alpha stays at 255.
    for (size_t i = 0; i < full.rgba.size(); i += 4) full.rgba[i] = static_cast<uint8_t>(i);
    ASSERT_TRUE(PngFile::Write(dir / "full.png", full));
    TextureAtlas atlas(256);
    SpriteLibrary lib(atlas, dir.Path());
    // The block's texels and one texel round them (what linear filtering reads), no more.
    const Sprite& b = lib.Get("blob");
    // The shown part is in atlas coordinates, so the sprite's own corner is taken off first. The
    // block spans columns 9 to 30 and rows 6 to 19; one texel more on each side gives a start of 8
    // and 5 and a size of 24 by 16.
    EXPECT_EQ(b.shown.x - b.rect.x, 8);
    EXPECT_EQ(b.shown.y - b.rect.y, 5);
    EXPECT_EQ(b.shown.w, 24);
    EXPECT_EQ(b.shown.h, 16);
    struct Case {
        const char* sprite;
        float x0, y0, x1, y1, keptAtMost;  // the share of the whole quad's area the shown part may keep
    };
    // The blob's limit follows from its shown part: 24 by 16 is 384 of 1200 texels, a share of
    // 0.32, whatever the scale. A limit of 1 only asks that the part is no larger than the whole.
    const Case cases[] = {
        {"blob", 10.3f, 20.6f, 178.3f, 146.6f, 0.33f},  // stretched: the filtered fringe lies past the block
        {"blob", 5.5f, 7.25f, 22.5f, 20.25f, 0.33f},     // shrunk
        {"lock", 12, 40, 180, 208, 0.6f},                // our drawn icons, stretched and shrunk
        {"coin", 30.2f, 30.7f, 85.6f, 86.1f, 1},
        {"star", 3, 5, 31, 33, 1},
        {"full", 0, 0, 100, 60, 1},  // nothing to leave out
    };
    const Color tint{1, 0.9f, 0.8f, 0.9f};
    for (const Case& c : cases) {
        const Sprite& sp = lib.Get(c.sprite);
        ASSERT_GT(sp.rect.w, 0) << c.sprite;
        HudBatch whole, part;
        whole.Textured(c.x0, c.y0, c.x1, c.y1, sp.rect, tint, tint);
        part.Textured(c.x0, c.y0, c.x1, c.y1, sp.rect, sp.shown, tint, tint);
        float worst = 0;
        for (float y = std::floor(c.y0) - 1.5f; y < c.y1 + 2; y += 1)
            for (float x = std::floor(c.x0) - 1.5f; x < c.x1 + 2; x += 1) {
                HudPixel p, q;
                // Textured quads take their colour from the atlas, so both pixels need it before
                // blending.
                p.atlas = q.atlas = &atlas;
                p.Blend(whole.Vertices(), x, y);
                q.Blend(part.Vertices(), x, y);
                worst = std::max({worst, std::fabs(p.r - q.r), std::fabs(p.g - q.g), std::fabs(p.b - q.b)});
            }
        EXPECT_LT(worst, 0.25f / 255) << c.sprite;
        EXPECT_LE(Area(part.Vertices(), 0), Area(whole.Vertices(), 0) * c.keptAtMost + 1e-3) << c.sprite;
    }
    // With opaque texels up to the border, the extra texel is held within the picture: the width
    // is 8, not 10.
    EXPECT_EQ(lib.Get("full").shown.w, 8);
}

TEST(DesktopHudDrawTest, PlainFillsAreCutOnlyWhereALaterOpaqueQuadHidesThemAndLookTheSame) {
    TempFolder dir;
    // A card picture: a soft edge a texel wide round an opaque inside, in a clear margin.
    PngImage card;
    card.width = 24, card.height = 20;
    card.rgba.assign(24 * 20 * 4, 0);
    for (int y = 2; y < 18; ++y)
        for (int x = 3; x < 21; ++x) {
            uint8_t* p = &card.rgba[(static_cast<size_t>(y) * 24 + x) * 4];
            const bool edge = y == 2 || y == 17 || x == 3 || x == 20;
            p[0] = static_cast<uint8_t>(10 * x), p[1] = 180, p[2] = static_cast<uint8_t>(12 * y), p[3] = edge ? 120 : 255;
        }
    ASSERT_TRUE(PngFile::Write(dir / "card.png", card));
    TextureAtlas atlas(256);
    SpriteLibrary lib(atlas, dir.Path());
    const Sprite& sp = lib.Get("card");
    // The card's opaque inside, less its soft edge; a picture with no fully opaque texel has none.
    EXPECT_EQ(sp.opaque.x - sp.rect.x, 4);
    EXPECT_EQ(sp.opaque.y - sp.rect.y, 3);
    EXPECT_EQ(sp.opaque.w, 16);
    EXPECT_EQ(sp.opaque.h, 14);
    EXPECT_EQ(lib.Get("star").opaque.w * lib.Get("star").opaque.h, 0);

    const Color panelTop{0.1f, 0.12f, 0.2f, 0.9f}, panelBottom{0.08f, 0.1f, 0.16f, 0.6f}, face{0.3f, 0.8f, 0.3f, 1},
                faceTop{0.4f, 0.9f, 0.4f, 1}, white{1, 1, 1, 1};
    struct Case {
        const char* what;
        bool before;    // the opaque things drawn before the panel
        float alpha;    // of the face and the cards
        float turn;     // radians the face is turned by
        double hidden;  // at least this much of the panel's plain inside left out
    };
    const Case cases[] = {
        // The cards' opaque inside is 14 by 12 of their 24 by 20 texels, less a texel of filtering each way.
        {"a face and cards on a panel", false, 1, 0, 0.6 * (300 * 150 + 3 * 80 * 70 * 12 * 10 / (24.0 * 20))},
        {"the same drawn before the panel", true, 1, 0, 0},
        {"a translucent face and cards", false, 0.95f, 0, 0},
        {"a turned face: only the cards", false, 1, 0.3f, 0.6 * 3 * 80 * 70 * 12 * 10 / (24.0 * 20)},
    };
    for (const Case& c : cases) {
        HudBatch batch;
        auto opaqueThings = [&] {
            batch.SetTurn(std::cos(c.turn), std::sin(c.turn), -std::sin(c.turn), std::cos(c.turn), 0, 0);
            batch.Rounded(560, 380, 860, 530, 20, 0, WithAlphaOf(faceTop, c.alpha), WithAlphaOf(face, c.alpha));
            batch.SetTurn(1, 0, 0, 1, 0, 0);
            // Cards side by side, one across the panel's edge, a shadow between them and the panel.
            batch.Shadow(80, 300, 400, 420, 10, 8, {0, 0, 0, 0.3f});
            for (int i = 0; i < 3; ++i) {
                const float x = 100 + 100.0f * static_cast<float>(i), y = i == 2 ? 240 : 330;
                batch.Textured(x, y, x + 80, y + 70, sp.rect, sp.shown, WithAlphaOf(white, c.alpha),
                               WithAlphaOf(white, c.alpha), sp.opaque);
            }
        };
        if (c.before) opaqueThings();
        batch.Rounded(40, 260, 1000, 600, 30, 5, panelTop, panelBottom);
        if (!c.before) opaqueThings();
        HudOcclusion occlusion;
        const std::vector<HudVertex>& cut = occlusion.Cut(batch.Vertices(), batch.Covers());
        float worst = 0;
        for (float y = 200.5f; y < 620; y += 1)
            for (float x = 20.5f; x < 1020; x += 1) {
                HudPixel a, b;
                a.atlas = b.atlas = &atlas;
                a.Blend(batch.Vertices(), x, y);
                b.Blend(cut, x, y);
                worst = std::max({worst, std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
            }
        EXPECT_LT(worst, 1.0f / 255) << c.what;
        const double left = Area(batch.Vertices(), 4) - Area(cut, 4);
        if (c.hidden > 0) {
            EXPECT_GT(left, c.hidden) << c.what;
        } else {
            EXPECT_NEAR(left, 0, 1e-3) << c.what;
        }
        // Everything else is drawn as it was.
        for (float mode : {0.0f, 2.0f, 3.0f}) EXPECT_NEAR(Area(cut, mode), Area(batch.Vertices(), mode), 1e-3) << c.what;
    }
}

// A quad of `mode` over x0..x1, y0..y1, tagged with `tag` in its texture coordinate, turned by `turn`
// radians about its centre.
void AddQuad(std::vector<HudVertex>& out, float mode, float x0, float y0, float x1, float y1, float tag, float turn = 0) {
    const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f, c = std::cos(turn), s = std::sin(turn);
    // Turns a corner's offset about the centre and moves it back; a turn of 0 leaves it in place.
    // The tag travels in u, so a quad can be recognised after it has been reordered.
    auto at = [&](float x, float y) {
        const float dx = x - cx, dy = y - cy;
        return HudVertex{cx + c * dx - s * dy, cy + s * dx + c * dy, tag, 0, 255, 255, 255, 255, mode, 0, 0, 0, 0};
    };
    const HudVertex a = at(x0, y1), b = at(x1, y1), cc = at(x1, y0), d = at(x0, y0);
    out.insert(out.end(), {a, b, cc, a, cc, d});
}

struct Box {
    float x0, y0, x1, y1;
};
// Upright bounds of one quad's six vertices. For a turned quad they are larger than the quad
// itself, so the order check below also covers pairs whose bounds meet though their shapes may
// not.
Box BoundsOf(const HudVertex* v) {
    Box b{v[0].x, v[0].y, v[0].x, v[0].y};
    for (int i = 1; i < 6; ++i)
        b = {std::min(b.x0, v[i].x), std::min(b.y0, v[i].y), std::max(b.x1, v[i].x), std::max(b.y1, v[i].y)};
    return b;
}
// Strict comparisons: boxes that only share an edge, such as 0 to 10 and 10 to 20, do not overlap
// and may be drawn in either order.
bool Overlap(const Box& a, const Box& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }

TEST(DesktopHudDrawTest, RegroupedQuadsKeepTheirOrderWhereverTwoOverlap) {
    // Panels of every kind of quad in random places and sizes, some past the window's edges, some turned.
    uint32_t seed = 12345;
    // A small generator whose unsigned product wraps by definition. The top 24 bits divided by
    // 2^24 give a fraction below 1 that a float holds exactly. The seed carries on between rounds,
    // so each gets other quads.
    auto next = [&](float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(seed >> 8) / 16777216.0f;
    };
    const float modes[] = {0, 1, 2, 3, 4, 5};
    for (int round = 0; round < 20; ++round) {
        std::vector<HudVertex> quads;
        const int count = 50 + round * 20;
        for (int i = 0; i < count; ++i) {
            const float x = next(-80, 560), y = next(-80, 1000), w = next(4, i % 7 == 0 ? 600 : 120), h = next(4, 160);
            // The 5.999 keeps the truncated index within the six modes. Each fifth quad is turned
            // by up to one radian either way.
            AddQuad(quads, modes[static_cast<int>(next(0, 5.999f))], x, y, x + w, y + h, static_cast<float>(i),
                    i % 5 == 0 ? next(-1, 1) : 0);
        }
        HudDrawOrder order;
        order.Plan(quads, 540, 960);
        const std::vector<HudVertex>& drawn = order.Vertices();
        ASSERT_EQ(drawn.size(), quads.size());
        // Each run holds quads of its one shader, the runs follow one another, and every quad is drawn once.
        std::vector<int> place(count, -1);
        size_t next_first = 0;
        for (const HudRun& run : order.Runs()) {
            EXPECT_EQ(run.first, next_first);
            next_first = run.first + run.count;
            for (size_t q = run.first; q < run.first + run.count; q += 6) {
                EXPECT_EQ(HudShaderOf(drawn[q]), run.shader);
                const int tag = static_cast<int>(drawn[q].u);
                // Stops the test at once, since a quad drawn twice would overwrite its place and
                // spoil the order check.
                ASSERT_EQ(place[tag], -1) << "quad " << tag << " drawn twice";
                place[tag] = static_cast<int>(q / 6);
            }
        }
        // No quad came twice and the runs add up to the full count, so each place is now filled
        // and can be compared.
        ASSERT_EQ(next_first, drawn.size());
        int broken = 0;
        // Each pair is taken in its original order. If quads 3 and 8 overlap, places 10 and 40 are
        // fine, but 40 and 10 would paint the lower one on top.
        for (int i = 0; i < count; ++i)
            for (int j = i + 1; j < count; ++j)
                if (Overlap(BoundsOf(&quads[i * 6]), BoundsOf(&quads[j * 6])) && place[i] > place[j]) ++broken;
        EXPECT_EQ(broken, 0) << "round " << round;
        // At least two quads must share a run; one run for each quad would keep the order but save
        // no draw calls.
        EXPECT_LT(order.Runs().size(), static_cast<size_t>(count)) << "round " << round;
    }
}

TEST(DesktopHudDrawTest, SideBySideStacksShareTheirDrawCalls) {
    // Six cards, each a shadow and frame, a plain inside, a picture and a label: four draw calls, not 24.
    std::vector<HudVertex> quads;
    for (int card = 0; card < 6; ++card) {
        // Cards are 80 wide and 88 apart, so the gap of 8 leaves them free to be regrouped, while
        // the nested quads within a card overlap and must keep their order.
        const float x = 10 + card * 88.0f;
        AddQuad(quads, 3, x, 100, x + 80, 200, 0);
        AddQuad(quads, 4, x + 10, 110, x + 70, 190, 0);
        AddQuad(quads, 0, x + 20, 130, x + 60, 170, 0);
        AddQuad(quads, 1, x + 30, 140, x + 50, 160, 0);
    }
    HudDrawOrder order;
    order.Plan(quads, 540, 960);
    ASSERT_EQ(order.Runs().size(), 4u);
    // The first and last runs show that the layers kept their order from shadow to label.
    EXPECT_EQ(order.Runs()[0].shader, HudShader::Shadow);
    EXPECT_EQ(order.Runs()[3].shader, HudShader::Glyph);
    // Planned again, a frame reuses what the last one built and gives the same.
    const std::vector<HudVertex> first = order.Vertices();
    // The same planner is used again, so anything left over from the first plan would change the
    // runs or the vertex bytes. The first result was copied because this call rebuilds the list.
    order.Plan(quads, 540, 960);
    EXPECT_EQ(order.Runs().size(), 4u);
    EXPECT_EQ(0, std::memcmp(first.data(), order.Vertices().data(), first.size() * sizeof(HudVertex)));
}
}  // namespace
#endif
