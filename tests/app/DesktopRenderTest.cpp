// What the renderer builds on the CPU before any OpenGL: shapes that face outward (so culling
// keeps them), horses whose legs follow "Forward" and "Turn", culled and shadowed scenes, sprites
// by name, the font and the HUD's looks.
#ifdef FURLONG_HAVE_SDL
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "HudPixelModel.h"
#include "TempFolder.h"
#include "platform/Camera.h"
#include "platform/Effects.h"
#include "platform/Model.h"
#include "platform/Scene.h"
#include "platform/Ui.h"
#include "platform/sdl/HorseRig.h"
#include "platform/sdl/HudPainter.h"
#include "platform/sdl/PngFile.h"
#include "platform/sdl/SceneGeometry.h"
#include "platform/sdl/ShapeBuilder.h"
#include "platform/sdl/SpriteLibrary.h"

namespace {
Vector3 P(const Vertex3D& v) { return {v.x, v.y, v.z}; }

// Faces of a closed solid around `centre` wind so that their cross product points away from it.
int InwardFaces(const Mesh& m, Vector3 centre) {
    // Only full triples count as faces, and an empty mesh gives 0, so a caller has to check for
    // triangles first or nothing is proved.
    int bad = 0;
    for (size_t i = 0; i + 2 < m.vertices.size(); i += 3) {
        const Vector3 a = P(m.vertices[i]), b = P(m.vertices[i + 1]), c = P(m.vertices[i + 2]);
        // For a = (0,1,0), b = (0,1,1), c = (1,1,0) the edges are (0,0,1) and (1,0,0) and their
        // cross product is (0,1,0): up, away from a centre below the face.
        const Vector3 n = Vector3::Cross(b - a, c - a);
        // A sliver with two corners together has no direction, so it is left out instead of being
        // counted as inward.
        if (n.SqrMagnitude() < 1e-12f) continue;
        // The face's middle minus the centre stands for "outward". That holds for convex solids
        // with the centre strictly inside; a centre lying in a face's plane gives 0 and counts as
        // bad.
        if (Vector3::Dot(n, (a + b + c) / 3.0f - centre) <= 0) ++bad;
    }
    return bad;
}

TEST(DesktopMeshTest, SolidsWindOutwardUnderAnyPlacement) {
    // The scales differ per axis but are all positive. A mirroring scale such as {-1, 1, 1} would
    // reverse the winding, and this check would then report every face.
    const Mat4 placements[] = {Mat4::Identity(),
                               Mat4::TRS({3, 1, -2}, Quaternion::Euler(30, 70, 10), {2, 0.5f, 1.5f}),
                               Mat4::TRS({0, 0, 0}, Quaternion::Euler(0, 180, 0), {0.2f, 3, 0.2f})};
    // Each entry hides its own segment counts behind one signature, so a new solid joins the test
    // by adding a row.
    struct Solid {
        const char* name;
        std::function<void(Mesh&, const Mat4&)> add;
    };
    const Solid solids[] = {{"box", [](Mesh& m, const Mat4& t) { m.AddBox(t, {1, 1, 1, 1}); }},
                            {"cylinder", [](Mesh& m, const Mat4& t) { m.AddCylinder(t, 8, {1, 1, 1, 1}); }},
                            {"cone", [](Mesh& m, const Mat4& t) { m.AddCone(t, 8, {1, 1, 1, 1}); }},
                            {"sphere", [](Mesh& m, const Mat4& t) { m.AddSphere(t, 8, 5, {1, 1, 1, 1}); }}};
    for (const Solid& s : solids)
        for (const Mat4& t : placements) {
            Mesh m;
            s.add(m, t);
            ASSERT_GT(m.TriangleCount(), 0u) << s.name;
            // The centre is the placed local origin, for example (3,1,-2) for the second
            // placement, so a solid added to the table must be built around its own origin.
            EXPECT_EQ(InwardFaces(m, t.TransformPoint({0, 0, 0})), 0) << s.name;
        }
}

TEST(DesktopMeshTest, FlatShapesFaceUp) {
    for (const char* shape : {"ground", "track_loop", "spawn_marker"}) {
        Model m;
        m.shape = shape;
        m.size = {4, 1, 4};
        // All three shapes get the same loop of points, so one setup serves the track as well as
        // the shapes placed by size.
        m.points = {{0, 0, 5}, {5, 0, 0}, {0, 0, -5}, {-5, 0, 0}};
        Mesh mesh;
        ShapeBuilder::Build(m, 0, mesh);
        int down = 0;
        for (size_t i = 0; i + 2 < mesh.vertices.size(); i += 3) {
            const Vector3 a = P(mesh.vertices[i]), b = P(mesh.vertices[i + 1]), c = P(mesh.vertices[i + 2]);
            const Vector3 n = Vector3::Cross(b - a, c - a);
            // The pieces lying just above the ground must be seen from above (the bottoms of posts
            // standing on it face down, as they should).
            const bool lying = std::fabs(a.y - b.y) < 1e-4f && std::fabs(b.y - c.y) < 1e-4f && a.y < 0.1f &&
                               (a.y > 0.005f || std::string(shape) == "ground");
            // Only a normal with negative y counts. A zero-area triangle has n.y = 0 and passes,
            // and so does a mesh without triangles, which EveryShapeBuildsAndUnknownOnesAreBoxes
            // rules out for these shapes.
            if (lying && n.y < 0) ++down;
        }
        EXPECT_EQ(down, 0) << shape;
    }
}

// "grandstand" takes part in the loop as the unknown name, then is compared with a real box below.
// If a shape of that name is ever added, another unused name is needed here.
TEST(DesktopShapeTest, EveryShapeBuildsAndUnknownOnesAreBoxes) {
    for (const char* shape : {"horse_stable", "ground", "track_loop", "finish_line", "spawn_marker", "tree", "fence", "flag",
                              "box", "coin_bag", "grandstand"}) {
        Model m;
        m.shape = shape;
        m.size = {2, 2, 2};
        m.points = {{0, 0, 6}, {4, 0, 0}, {0, 0, -6}, {-4, 0, 0}};
        Mesh mesh;
        ShapeBuilder::Build(m, 1.5f, mesh);
        EXPECT_GT(mesh.TriangleCount(), 0u) << shape;
        // One NaN or infinite corner, as from normalising a zero-length direction, spoils its
        // whole triangle. ASSERT ends the test at the first bad vertex, which avoids a message for
        // each of the others.
        for (const Vertex3D& v : mesh.vertices) ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) << shape;
    }
    // Both models keep the default size, so the triangle counts differ only if the builder takes
    // another path for the unknown name.
    Model unknown, box;
    unknown.shape = "grandstand";
    box.shape = "box";
    Mesh a, b;
    ShapeBuilder::Build(unknown, 0, a);
    ShapeBuilder::Build(box, 0, b);
    EXPECT_EQ(a.TriangleCount(), b.TriangleCount());
}

TEST(DesktopShapeTest, ATrackLoopFollowsItsPointsAtItsWidth) {
    Model m;
    m.shape = "track_loop";
    m.width = 3;
    // Eight points 45 degrees apart on a circle of radius 10, starting at (0,0,10) and then about
    // (7.07,0,7.07). On a circle the band's edges can be measured as plain distances from the
    // origin.
    for (int i = 0; i < 8; ++i) m.points.push_back({10 * std::sin(i * kPi / 4), 0, 10 * std::cos(i * kPi / 4)});
    // The smoothed path has to keep the given points, not merely pass near them; the check below
    // therefore looks for a path point within 1e-4 of each.
    const std::vector<Vector3> path = ShapeBuilder::SmoothPath(m.points, 6, true);
    for (const Vector3& p : m.points)
        EXPECT_TRUE(std::any_of(path.begin(), path.end(), [&](Vector3 q) { return Vector3::Distance(p, q) < 1e-4f; }))
            << "the smoothed loop passes through its points";
    Mesh mesh;
    ShapeBuilder::Build(m, 0, mesh);
    float inner = 1e9f, outer = 0;
    for (const Vertex3D& v : mesh.vertices) {
        if (v.y > 0.1f) continue;  // the band, not the rails
        const float r = std::sqrt(v.x * v.x + v.z * v.z);
        inner = std::min(inner, r);
        outer = std::max(outer, r);
    }
    // A width of 3 puts 1.5 on either side of the centre line: 10 - 1.5 = 8.5 and 10 + 1.5 = 11.5.
    // The tolerance of 0.3 leaves room for a smoothed curve that is not an exact circle.
    EXPECT_NEAR(inner, 8.5f, 0.3f);
    EXPECT_NEAR(outer, 11.5f, 0.3f);
    // The copy keeps the shape and width, so the missing second point is the only reason for the
    // empty mesh. One point gives no direction to lay a band along.
    Model single = m;
    single.points = {{0, 0, 0}};
    Mesh none;
    ShapeBuilder::Build(single, 0, none);
    EXPECT_EQ(none.TriangleCount(), 0u);
}

TEST(DesktopHorseTest, LegsFollowTheForwardAmount) {
    HorseGait standing, cruising, sprinting;
    // Thirty steps of 1/60 make half a second, the time on which the phases expected below rest.
    for (int i = 0; i < 30; ++i) {
        standing.Advance(0, 0, 1.0f / 60, 1);
        cruising.Advance(1, 0, 1.0f / 60, 1);
        sprinting.Advance(2.5f, 0, 1.0f / 60, 1);
    }
    const HorsePose still = standing.Pose();
    // A standing horse must be exactly at rest, not just nearly: a phase of 0 with all swings and
    // knees at 0.
    for (int l = 0; l < 4; ++l) {
        EXPECT_FLOAT_EQ(still.legSwing[l], 0) << l;
        EXPECT_FLOAT_EQ(still.knee[l], 0) << l;
    }
    EXPECT_FLOAT_EQ(standing.Phase(), 0);
    // Faster horses cover more of their stride in the same time.
    EXPECT_NEAR(cruising.Phase(), 0.5f, 1e-3f);
    // Forward 1 gives one stride a second, so half a second gives 0.5. Forward 2.5 gives 2.5 * 0.5
    // = 1.25 strides, and the phase keeps only the part within a stride, 0.25.
    EXPECT_NEAR(sprinting.Phase(), std::fmod(1.25f, 1.0f), 1e-3f);
    // A cruise trots (diagonal legs together); a sprint gallops with wider swings.
    EXPECT_FLOAT_EQ(HorseGait::GallopWeight(1), 0);
    // 1 and 2.5 are the cruise and sprint amounts used throughout these tests, and they must reach
    // the two ends of the blend: pure trot and pure gallop.
    EXPECT_FLOAT_EQ(HorseGait::GallopWeight(2.5f), 1);
    HorseGait trot;
    trot.Advance(1, 0, 0.13f, 1);
    const HorsePose t = trot.Pose();
    // Legs 0 and 3 are one diagonal pair, 1 and 2 the other, and the pairs swing opposite ways: if
    // leg 0 is at 0.3, leg 3 is at 0.3 and legs 1 and 2 at -0.3.
    EXPECT_NEAR(t.legSwing[0], t.legSwing[3], 1e-5f);
    EXPECT_NEAR(t.legSwing[1], t.legSwing[2], 1e-5f);
    EXPECT_NEAR(t.legSwing[0], -t.legSwing[1], 1e-5f);
    float maxTrot = 0, maxGallop = 0;
    HorseGait a, b;
    // A full second lets both gaits reach their widest swing: the trot goes through one whole
    // stride in 60 samples, the gallop through two and a half at 24 samples each. Comparing single
    // poses would depend on the phase.
    for (int i = 0; i < 60; ++i) {
        a.Advance(1, 0, 1.0f / 60, 1);
        b.Advance(2.5f, 0, 1.0f / 60, 1);
        maxTrot = std::max(maxTrot, std::fabs(a.Pose().legSwing[0]));
        maxGallop = std::max(maxGallop, std::fabs(b.Pose().legSwing[0]));
    }
    EXPECT_GT(maxGallop, maxTrot * 1.3f);
}

TEST(DesktopHorseTest, TurningLeansIntoTheTurnAndLooksThere) {
    // Both signs are tried because roll and head yaw must change sign with the turn and stay
    // opposite to each other. A pose built from the turn's size alone would pass for one side
    // only.
    HorseGait right, left;
    right.Advance(1, 2, 0.1f, 1);
    left.Advance(1, -2, 0.1f, 1);
    EXPECT_LT(right.Pose().bodyRoll, 0);
    EXPECT_GT(right.Pose().headYaw, 0);
    EXPECT_GT(left.Pose().bodyRoll, 0);
    EXPECT_LT(left.Pose().headYaw, 0);
}

TEST(DesktopHorseTest, AHorseStandsOnItsHoovesAndFarOnesAreSimpler) {
    Mesh near, far;
    HorseRig::Build(near, HorsePose{}, {0.5f, 0.3f, 0.2f, 1}, {0, 0, 1, 1}, true);
    HorseRig::Build(far, HorsePose{}, {0.5f, 0.3f, 0.2f, 1}, {0, 0, 1, 1}, false);
    // The limits start far outside any horse, so the first vertex replaces them all.
    float lo = 1e9f, hi = -1e9f, back = 1e9f, front = -1e9f;
    for (const Vertex3D& v : near.vertices) {
        lo = std::min(lo, v.y), hi = std::max(hi, v.y);
        back = std::min(back, v.z), front = std::max(front, v.z);
    }
    // Height 0 is the ground the horse is placed on: a lowest vertex well above it would float and
    // one well below would sink. The 0.08 allows for the shape of the hooves.
    EXPECT_NEAR(lo, 0, 0.08f);
    EXPECT_GT(hi, 1.6f);
    EXPECT_LT(hi, 2.1f);
    EXPECT_NEAR(front - back, HorseRig::kLength, 0.3f);
    // The simpler build has to cost less than half: a detailed horse of 1000 triangles allows at
    // most 499 for the far one.
    EXPECT_LT(far.TriangleCount() * 2, near.TriangleCount());
    // Silks stand out from every coat, greys and blacks included.
    for (Color coat : {Color{0.55f, 0.33f, 0.18f, 1}, Color{0.08f, 0.08f, 0.08f, 1}, Color{0.95f, 0.95f, 0.95f, 1}}) {
        const Color s = HorseRig::SilksFor(coat);
        // The three channel differences are added up. Against the black coat at 0.08, silks of 0.3
        // in each channel would give 0.66 and pass, while 0.25 would give 0.51 and fail.
        EXPECT_GT(std::fabs(s.r - coat.r) + std::fabs(s.g - coat.g) + std::fabs(s.b - coat.b), 0.6f);
    }
}

struct DesktopGeometryTest : testing::Test {
    // The members are initialised in the order they stand: the scene has to come before the
    // camera's object, and that before its component, as each line uses the one above.
    Scene scene;
    SceneObject* cam = scene.CreateObject("Cam");
    Camera* camera = cam->AddComponent<Camera>();
    DesktopGeometryTest() { cam->Local().position = {0, 5, -10}; }
    Model* Add(const std::string& shape, Vector3 at) {
        SceneObject* o = scene.CreateObject(shape, nullptr);
        o->Local().position = at;
        auto* m = o->AddComponent<Model>();
        m->shape = shape;
        m->size = {2, 2, 2};
        return m;
    }
};

TEST_F(DesktopGeometryTest, ModelsOutOfViewAreCulledAndStandingOnesCastShadows) {
    Add("tree", {0, 0, 5});
    Add("tree", {0, 0, -30});     // behind the camera
    Add("tree", {400, 0, 20});    // far to the side
    Add("ground", {0, 0, 0})->size = {50, 1, 50};
    Model* hidden = Add("tree", {2, 0, 5});
    // An inactive model is neither drawn nor culled, so the five models give 2 and 2. Counting it
    // in either number would fail one of the checks below.
    hidden->Object()->SetActive(false);
    SceneGeometry g;
    g.Collect(scene, camera, 540.0f / 960.0f, 1.0f / 60, 0);
    EXPECT_EQ(g.DrawnModels(), 2);
    EXPECT_EQ(g.CulledModels(), 2);
    EXPECT_GT(g.Shadows().TriangleCount(), 0u);
    // The shadow mesh keeps its triangles in two parts, and both have to be flat. The height 0.045
    // lifts them just above the ground object at 0, so that the two surfaces do not share a plane.
    for (const TrianglePacker::Part* part : {&g.Shadows().Flat(), &g.Shadows().Smooth()})
        for (const Vertex3D& v : part->vertices) EXPECT_NEAR(v.y, 0.045f, 1e-4f);
}

TEST_F(DesktopGeometryTest, HorsesRunWithTheirAnimatorAndFarOnesAreSimpler) {
    Model* nearHorse = Add("horse", {0, 0, 0});
    Model* farHorse = Add("horse", {0, 0, 150});
    auto* anim = nearHorse->Object()->AddComponent<Animator>();
    anim->SetFloat("Forward", 2.5f);
    SceneGeometry g;
    // The same SceneGeometry collects every frame because it carries each horse's gait from one to
    // the next. At the stride rate tested above, a single step is only about 2.5 / 60 = 0.04,
    // short of the 0.1 asked for below.
    for (int i = 0; i < 10; ++i) g.Collect(scene, camera, 540.0f / 960.0f, 1.0f / 60, 0);
    ASSERT_NE(g.GaitOf(nearHorse), nullptr);
    ASSERT_NE(g.GaitOf(farHorse), nullptr);
    EXPECT_GT(g.GaitOf(nearHorse)->Phase(), 0.1f);
    EXPECT_FLOAT_EQ(g.GaitOf(farHorse)->Phase(), 0);  // no animator: it stands
    // The count is of the last frame alone; summed over the ten collects it would be 10.
    EXPECT_EQ(g.FarHorses(), 1);
    // Each horse has a soft patch of shadow under it.
    EXPECT_GE(g.Shadows().TriangleCount(), 20u);
}

TEST(DesktopSpriteTest, NamesPickOurPicturesAndLooks) {
    TempFolder dir;
    PngImage png;
    png.width = png.height = 4;
    // Four bytes for each of the 16 pixels, 64 in all; the buffer's size has to match the width
    // and height set above.
    png.rgba.assign(4 * 4 * 4, 200);
    ASSERT_TRUE(PngFile::Write(dir / "coin_special.png", png));
    TextureAtlas atlas(512);
    // The library is made after the picture is in the folder, so the picture is there whether
    // files are looked up at once or on first use.
    SpriteLibrary lib(atlas, dir.Path());
    struct Case {
        const char* name;
        SpriteKind kind;
    };
    const Case cases[] = {{"button_green", SpriteKind::Button}, {"panel", SpriteKind::Panel},  {"loading_bg", SpriteKind::Panel},
                          {"bonus_coin", SpriteKind::Icon},     {"hand", SpriteKind::Icon},    {"offer_boost", SpriteKind::Icon},
                          {"camera", SpriteKind::Icon},         {"coin_special", SpriteKind::Picture},
                          {"slider_handle", SpriteKind::Plain}, {"mystery", SpriteKind::Plain}, {"", SpriteKind::Plain}};
    // A file in the folder decides for "coin_special", which becomes a picture, while "bonus_coin"
    // has no file and gets a drawn icon.
    for (const Case& c : cases) EXPECT_EQ(lib.Get(c.name).kind, c.kind) << c.name;
    EXPECT_GT(lib.Get("button_green").base.g, lib.Get("button_green").base.r);
    EXPECT_FLOAT_EQ(lib.Get("mystery").base.r, 1.0f);  // tinted by the image's colour only
    // A drawn icon is opaque in its middle and clear in its corners.
    const std::vector<uint8_t> coin = SpriteLibrary::DrawIcon("coin");
    ASSERT_EQ(coin.size(), static_cast<size_t>(SpriteLibrary::kIconSize * SpriteLibrary::kIconSize * 4));
    // Row times width plus column gives the pixel, and 4 bytes each its offset; the alpha is the
    // fourth byte, hence + 3 here and index 3 for the first pixel.
    const size_t mid = (static_cast<size_t>(SpriteLibrary::kIconSize / 2) * SpriteLibrary::kIconSize + SpriteLibrary::kIconSize / 2) * 4;
    EXPECT_EQ(coin[mid + 3], 255);
    EXPECT_EQ(coin[3], 0);
    // An unknown icon gives an empty buffer, which a caller can tell from a picture that is merely
    // clear.
    EXPECT_TRUE(SpriteLibrary::DrawIcon("nothing").empty());
}

TEST(DesktopFontTest, DecodesTextAndMeasuresTheFont) {
    struct Case {
        const char* text;
        std::vector<uint32_t> cps;
    };
    // The bytes C3 A9 carry the bits of 0xE9, and E2 82 AC those of 0x20AC. A byte that fits no
    // sequence becomes U+FFFD and decoding goes on with the next, so a cut-off sequence of two
    // bytes gives two. In these literals a hex escape runs on over any hex digit after it, so the
    // letter that follows must not be a to f.
    const Case cases[] = {{"$ 8", {'$', ' ', '8'}}, {"\xc3\xa9t\xc3\xa9", {0xE9, 't', 0xE9}}, {"\xe2\x82\xac", {0x20AC}},
                          {"a\xffz", {'a', 0xFFFD, 'z'}}, {"\xe2\x82", {0xFFFD, 0xFFFD}}};
    for (const Case& c : cases) EXPECT_EQ(HudFont::DecodeUtf8(c.text), c.cps) << c.text;

    TextureAtlas atlas(512);
    HudFont font;
    std::string error;
    // The decoding above needs no font and has been checked by now; only the measuring is skipped
    // on a machine without one.
    if (!font.Load(HudFont::DefaultFile("/nonexistent"), &atlas, error)) GTEST_SKIP() << error;
    EXPECT_GT(font.Measure("WWW"), font.Measure("iii"));
    EXPECT_NEAR(font.Measure("Level 1"), font.Measure("Level ") + font.Measure("1"), 2.0f);
    EXPECT_TRUE(font.Glyph('A').hasBitmap);
    // A space has nothing to draw but still moves the pen, so its advance must not depend on
    // having a bitmap.
    EXPECT_FALSE(font.Glyph(' ').hasBitmap);
    EXPECT_GT(font.Glyph(' ').advance, 0);
    SpriteLibrary sprites(atlas, "/nonexistent");
    HudPainter painter(atlas, font, sprites);
    const auto lines = painter.Wrap("Collect your gift box now", 28, 200);
    EXPECT_GT(lines.size(), 1u);
    // Measure works at the font's base size, so its result is scaled by 28 / kBasePx to compare it
    // with the 200 pixels given to Wrap.
    for (const auto& l : lines) EXPECT_LE(font.Measure(l) * 28 / HudFont::kBasePx, 200.0f + 1e-3f) << l;
    // At a width of 1000 nothing has to wrap, so the break comes from the newline alone.
    EXPECT_EQ(painter.Wrap("one\ntwo", 28, 1000), (std::vector<std::string>{"one", "two"}));
}

// The HUD's painter over the system font and our own drawn sprites, with an empty canvas.
struct HudRig {
    // The order of these members matters: the sprites are built from the atlas, and the painter
    // from the atlas, font and sprites, so each must already exist.
    TextureAtlas atlas{512};
    HudFont font;
    SpriteLibrary sprites{atlas, "/nonexistent"};
    HudPainter painter{atlas, font, sprites};
    Scene scene;
    SceneObject* canvas = nullptr;
    std::string error;
    // Call this first and skip the test when it returns false: the canvas is still null then, and
    // the error holds the message for the skip.
    bool Ready() {
        if (!font.Load(HudFont::DefaultFile("/nonexistent"), &atlas, error)) return false;
        canvas = scene.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        return true;
    }
};

TEST(DesktopHudTest, ADisabledButtonLooksGreyAndLabelsScaleWithTheWindow) {
    HudRig rig;
    if (!rig.Ready()) GTEST_SKIP() << rig.error;
    HudPainter& painter = rig.painter;
    Scene& scene = rig.scene;
    SceneObject* canvas = rig.canvas;
    SceneObject* button = scene.CreateObject("Up_btn", canvas);
    button->AddComponent<RectTransform>()->sizeDelta = {200, 80};
    button->AddComponent<Image>()->sprite = "button_green";
    Button* b = button->AddComponent<Button>();
    SceneObject* label = scene.CreateObject("Label", canvas);
    label->AddComponent<RectTransform>()->sizeDelta = {400, 100};
    label->AddComponent<Text>()->text = "$ 8";

    // The most saturated colour the button's quads use, and the height of the label's glyphs.
    auto paint = [&](int w, int h, float& saturation, float& glyphHeight) {
        HudBatch batch;
        painter.Paint(UiLayout::Build(scene, w, h), batch, 0, w, h);
        saturation = 0;
        float lo = 1e9f, hi = -1e9f;
        for (const HudVertex& v : batch.Vertices()) {
            // Mode 2 marks the surface quads and mode 1 the glyphs. The saturation is the gap
            // between the strongest and weakest channel, on a scale of 0 to 255: (40,160,60) gives
            // 120, any grey gives 0.
            if (v.mode == 2) saturation = std::max(saturation, static_cast<float>(std::max({v.r, v.g, v.b}) - std::min({v.r, v.g, v.b})));
            if (v.mode == 1) lo = std::min(lo, v.y), hi = std::max(hi, v.y);
        }
        glyphHeight = hi - lo;
    };
    float enabledSat = 0, disabledSat = 0, small = 0, big = 0;
    paint(540, 960, enabledSat, small);
    // Two things change for the second painting, the button's state and the window's size. They
    // can share it because each is read from its own kind of quad.
    b->interactable = false;
    paint(1080, 1920, disabledSat, big);
    EXPECT_GT(enabledSat, 100);
    EXPECT_LT(disabledSat, enabledSat * 0.4f);
    // 1080 by 1920 is twice 540 by 960 in both directions, so a 14 pixel glyph should become 28;
    // the 5 percent allows for rounding.
    EXPECT_NEAR(big, small * 2, small * 0.05f);
}

// Labels are kept as quads between frames: every change of what they show lays them out anew.
TEST(DesktopHudTest, AKeptLabelFollowsEveryChangeOfTextSizePlaceAndColour) {
    HudRig rig;
    if (!rig.Ready()) GTEST_SKIP() << rig.error;
    SceneObject* label = rig.scene.CreateObject("Coins_txt", rig.canvas);
    auto* rect = label->AddComponent<RectTransform>();
    rect->sizeDelta = {400, 100};
    Text* text = label->AddComponent<Text>();
    text->text = "$ 8";
    // Each call fills a new batch but goes through the same painter, since the quads it keeps
    // between calls are what is being tested.
    auto glyphs = [&] {
        HudBatch batch;
        rig.painter.Paint(UiLayout::Build(rig.scene, 540, 960), batch, 0, 540, 960);
        std::vector<HudVertex> out;
        for (const HudVertex& v : batch.Vertices())
            if (v.mode == 1) out.push_back(v);
        return out;
    };
    auto same = [](const std::vector<HudVertex>& a, const std::vector<HudVertex>& b) {
        // The sizes are compared first so that memcmp never reads past the shorter list. It
        // compares raw bytes, so padding added to HudVertex and left unset could make equal quads
        // look different.
        return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(HudVertex)) == 0;
    };
    const std::vector<HudVertex> first = glyphs();
    // Each glyph is a quad of two triangles, 6 vertices, and the space draws none: "$ 8" gives 12
    // and "$ 88" gives 18.
    ASSERT_EQ(first.size(), 12u) << "two glyphs";
    EXPECT_TRUE(same(glyphs(), first)) << "an unchanged label draws the same quads";

    struct Case {
        const char* what;
        std::function<void()> change;
        // Tells whether the new quads show this very change; differing from the first ones is not
        // enough.
        std::function<bool(const std::vector<HudVertex>&)> shows;
    };
    const Case cases[] = {
        {"text", [&] { text->text = "$ 88"; }, [](const auto& q) { return q.size() == 18; }},
        {"size", [&] { text->fontSize = 40; }, [&](const auto& q) { return q[0].y - q[2].y > first[0].y - first[2].y; }},
        {"place", [&] { rect->anchoredPosition = {50, 0}; }, [&](const auto& q) { return q[0].x > first[0].x + 40; }},
        {"colour", [&] { text->color = {1, 0, 0, 1}; }, [](const auto& q) { return q[0].r == 255 && q[0].g == 0; }},
    };
    for (const Case& c : cases) {
        // Undoes the case before, so each change is tried alone. These values must equal the ones
        // `first` was painted with, including the size, place and colour left at their defaults
        // there; the ASSERT below fails if they drift apart.
        text->text = "$ 8", text->fontSize = 28, rect->anchoredPosition = {0, 0}, text->color = {1, 1, 1, 1};
        ASSERT_TRUE(same(glyphs(), first)) << c.what;
        c.change();
        const std::vector<HudVertex> now = glyphs();
        EXPECT_FALSE(same(now, first)) << c.what;
        EXPECT_TRUE(c.shows(now)) << c.what;
    }
}
// A surface over its own shadow fills its plain inside once, and looks as the two layers do, pixel by pixel.
TEST(DesktopHudTest, ASurfaceOverItsShadowLooksAsTheTwoLayersAndFillsLess) {
    struct Case {
        const char* what;
        float x0, y0, x1, y1, radius, border, drop, softness;
        Color top, bottom, shadow;
    };
    const Case cases[] = {
        {"translucent panel", 0, 300, 1080, 636, 36, 6, 8, 20, {0.1f, 0.12f, 0.2f, 0.9f}, {0.08f, 0.1f, 0.16f, 0.9f}, {0, 0, 0, 0.29f}},
        {"see-through panel", 40, 60, 500, 400, 18, 3, 4, 10, {0.2f, 0.3f, 0.5f, 0.6f}, {0.1f, 0.2f, 0.3f, 0.6f}, {0, 0, 0, 0.19f}},
        {"opaque button lip", 100, 100, 420, 300, 32, 0, 4, 8, {0.2f, 0.6f, 0.2f, 1}, {0.15f, 0.5f, 0.15f, 1}, {0, 0, 0, 0.3f}},
        {"round icon backing", 300, 300, 468, 468, 84, 0, 4, 6, {0.16f, 0.2f, 0.32f, 0.78f}, {0.1f, 0.12f, 0.22f, 0.78f}, {0, 0, 0, 0.25f}},
        {"too small for a hole", 10, 10, 40, 30, 8, 0, 2, 4, {1, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 0.3f}},
    };
    for (const Case& c : cases) {
        HudBatch layers, joined;
        // The shadow goes in first because blending depends on the order: the surface has to cover
        // it. Its rectangle is the surface's own, moved by the drop towards smaller y.
        layers.Shadow(c.x0, c.y0 - c.drop, c.x1, c.y1 - c.drop, c.radius, c.softness, c.shadow);
        layers.Append(OneQuadRounded(c.x0, c.y0, c.x1, c.y1, c.radius, c.border, c.top, c.bottom));
        joined.RoundedOverShadow(c.x0, c.y0, c.x1, c.y1, c.radius, c.border, c.top, c.bottom, c.drop, c.softness, c.shadow);
        float worst = 0;
        // Samples lie at pixel centres and reach past the soft edge on every side. For the second
        // case y starts at 60 - 4 - 10 - 2.5 = 43.5 and x at 40 - 10 - 2.5 = 27.5.
        for (float y = c.y0 - c.drop - c.softness - 2.5f; y < c.y1 + c.softness + 2; y += 1)
            for (float x = c.x0 - c.softness - 2.5f; x < c.x1 + c.softness + 2; x += 1) {
                HudPixel a, b;
                a.Blend(layers.Vertices(), x, y);
                b.Blend(joined.Vertices(), x, y);
                worst = std::max({worst, std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
            }
        // One and a half steps of an 8-bit channel: rounding may differ between the two ways, a
        // visible seam may not.
        EXPECT_LT(worst, 1.5f / 255) << c.what;
        auto filled = [](const HudBatch& batch) {
            double area = 0;
            const auto& v = batch.Vertices();
            // Width times height of each quad, taken from its first three vertices: 0 and 1 span
            // the width, 0 and 2 the height. This holds only while the quads are upright
            // rectangles.
            for (size_t q = 0; q + 5 < v.size(); q += 6) area += (v[q + 1].x - v[q].x) * (v[q].y - v[q + 2].y);
            return area;
        };
        // The 30 pixel surface has no room for an inside of its own and need not save anything.
        // The wider ones must fill at least 15 percent less: 100000 square pixels in layers allow
        // fewer than 85000 joined.
        if (c.x1 - c.x0 > 100) {
            EXPECT_LT(filled(joined), 0.85 * filled(layers)) << c.what;
        }
    }
}
}  // namespace
#endif
