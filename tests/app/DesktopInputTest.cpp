// Where the window sends a click: the top-most element that takes pointers, or a ray into the
// scene; Escape and the canvas fitted to the window's shape.
#ifdef FURLONG_HAVE_SDL
#include <gtest/gtest.h>

#include "platform/Camera.h"
#include "platform/Model.h"
#include "platform/Physics.h"
#include "platform/Scene.h"
#include "platform/Ui.h"
#include "platform/sdl/CanvasFitter.h"
#include "platform/sdl/PointerRouter.h"
#include "platform/sdl/UiLayout.h"

namespace {
// Counts the taps that reach the object it sits on. The fixture puts one on the panel and one on
// the track, so a tap taken by the UI and a tap sent into the scene are told apart.
class TapCounter : public ComponentOf<TapCounter> {
public:
    int taps = 0;
    void OnTap() override { ++taps; }
};

// A 540 x 960 screen: a button with a picture child and a label, a disabled button, a switch, a
// panel with a picture and a tap handler, a see-through picture, a label alone; behind it all a
// track whose ground takes the rays of the main camera.
struct DesktopPointerTest : testing::Test {
    // Declared before the object pointers because their initialisers create objects in it, and
    // members are initialised in declaration order.
    Scene scene;
    SceneObject* canvas = scene.CreateObject("Canvas");
    int presses = 0, disabledPresses = 0, lowerPresses = 0;
    SceneObject* track = scene.CreateObject("Track");
    // The counter sits on the track while the collider sits on its child Ground, so a count here
    // shows that a tap climbs from the object hit to a parent that handles it.
    TapCounter* trackTaps = track->AddComponent<TapCounter>();
    TapCounter* panelTaps = nullptr;
    Toggle* toggle = nullptr;

    DesktopPointerTest() {
        // The main scene is a static pointer shared by all tests in the process. The destructor
        // clears it, since this scene dies with the fixture and the pointer would otherwise
        // dangle.
        Scene::SetMain(&scene);
        Screen::width = 540;
        Screen::height = 960;
        canvas->AddComponent<Canvas>();
        // Element rectangles are given by their bottom-left corner and size in reference pixels.
        SceneObject* lower = Element("LowerButton", canvas, 20, 700, 200, 100);
        // Has the same rectangle as Button but is created before it, so Button lies on top. Any
        // count here means a click fell through or the stacking order was read backwards.
        lower->AddComponent<Button>()->AddListener([this] { ++lowerPresses; });
        SceneObject* button = Element("Button", canvas, 20, 700, 200, 100);
        button->AddComponent<Image>()->sprite = "button_green";
        button->AddComponent<Button>()->AddListener([this] { ++presses; });
        SceneObject* icon = Element("Icon", button, 10, 10, 40, 40);
        // Neither the icon nor the label has a handler, so a click on them must end at the button.
        // The icon covers x 30 to 70 and y 710 to 750 on the canvas, which holds the test's click
        // at (40, 720).
        icon->AddComponent<Image>()->sprite = "coin";
        Element("Label", button, 60, 10, 120, 80)->AddComponent<Text>()->text = "GO";
        SceneObject* off = Element("Disabled", canvas, 300, 700, 200, 100);
        auto* ob = off->AddComponent<Button>();
        ob->interactable = false;
        ob->AddListener([this] { ++disabledPresses; });
        toggle = Element("Switch", canvas, 300, 560, 200, 80)->AddComponent<Toggle>();
        SceneObject* panel = Element("Picture", canvas, 20, 400, 200, 120);
        panel->AddComponent<Image>()->sprite = "panel";
        panelTaps = panel->AddComponent<TapCounter>();
        auto* glass = Element("Glass", canvas, 300, 400, 200, 120)->AddComponent<Image>();
        // Zero alpha is what sets this picture apart from the panel's: a click on it goes on into
        // the scene.
        glass->color = {1, 1, 1, 0};
        Element("Caption", canvas, 20, 250, 200, 60)->AddComponent<Text>()->text = "Meadow";
        SceneObject* hidden = Element("Hidden", canvas, 300, 250, 200, 60);
        // Shares its counter with the visible button, so a press that reached this inactive one
        // would push the total past three.
        hidden->AddComponent<Button>()->AddListener([this] { ++presses; });
        hidden->SetActive(false);

        SceneObject* cam = scene.CreateObject("Cam");
        cam->tag = "MainCamera";
        cam->Local().position = {0, 10, -10};
        // From 10 up and 10 back, a 45 degree pitch aims the middle of the view at the origin,
        // where the ground lies.
        cam->Local().rotation = Quaternion::Euler(45, 0, 0);
        cam->AddComponent<Camera>();
        SceneObject* ground = scene.CreateObject("Ground", track);
        ground->AddComponent<BoxCollider>()->size = {200, 0.2f, 200};
    }
    ~DesktopPointerTest() override { Scene::SetMain(nullptr); }

    // With both anchors and the pivot at zero, the position is the offset from the parent's
    // bottom-left corner and sizeDelta is the full size. A child's coordinates are therefore
    // relative: Icon at (10, 10) in a button at (20, 700) starts at (30, 710).
    SceneObject* Element(const std::string& name, SceneObject* parent, float x, float y, float w, float h) {
        SceneObject* o = scene.CreateObject(name, parent);
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->pivot = {0, 0};
        rt->anchoredPosition = {x, y};
        rt->sizeDelta = {w, h};
        return o;
    }
    // Lays the scene out afresh for each click, so objects switched on or off since the last one
    // are taken into account. Here y runs upwards, and the size passed must match the one set in
    // Screen.
    PointerResult ClickAt(float x, float y) {
        return PointerRouter::Click(scene, UiLayout::Build(scene, 540, 960), {x, y});
    }
};

TEST_F(DesktopPointerTest, ClicksGoToTheTopMostElementThatTakesThem) {
    using K = PointerResult::Kind;
    struct Case {
        const char* what;
        Vector2 at;
        K kind;
        const char* target;
    };
    const Case cases[] = {
        {"the button's face", {200, 790}, K::Pressed, "Button"},
        {"the picture on the button", {40, 720}, K::Pressed, "Button"},
        {"the label on the button", {150, 750}, K::Pressed, "Button"},
        {"a disabled button swallows the click", {400, 750}, K::Refused, "Disabled"},
        {"the switch", {400, 600}, K::Pressed, "Switch"},
        {"a picture takes it as a tap", {100, 450}, K::UiTap, "Picture"},
        {"through a see-through picture into the scene", {400, 450}, K::SceneTap, "Ground"},
        {"through a label into the scene", {100, 280}, K::SceneTap, "Ground"},
        {"an inactive button is not there", {400, 280}, K::SceneTap, "Ground"},
        {"open field", {270, 100}, K::SceneTap, "Ground"},
    };
    for (const Case& c : cases) {
        const PointerResult r = ClickAt(c.at.x, c.at.y);
        EXPECT_EQ(r.kind, c.kind) << c.what;
        // Must be an ASSERT: it ends the test before the next line reads the name through a null
        // target.
        ASSERT_NE(r.target, nullptr) << c.what;
        EXPECT_EQ(r.target->name, c.target) << c.what;
    }
    // The upper button took both its clicks (the one below it none), the disabled one none.
    EXPECT_EQ(presses, 3);
    EXPECT_EQ(lowerPresses, 0);
    EXPECT_EQ(disabledPresses, 0);
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_EQ(panelTaps->taps, 1);
    // Scene taps reach the track that owns the ground that was hit.
    EXPECT_EQ(trackTaps->taps, 4);
}

TEST_F(DesktopPointerTest, WithoutACameraAMissedClickGoesNowhere) {
    // The point is the open field that hits the ground in the test above, so the camera is the one
    // thing that differs.
    scene.Find("Cam")->SetActive(false);
    EXPECT_EQ(ClickAt(270, 100).kind, PointerResult::Kind::None);
    EXPECT_EQ(trackTaps->taps, 0);
}

TEST_F(DesktopPointerTest, EscapeClosesTheTopMostOpenPanelOnly) {
    SceneObject* lowerPanel = Element("Shop_pnl", canvas, 50, 50, 440, 800);
    lowerPanel->AddComponent<Panel>();
    SceneObject* upperPanel = Element("Notice_pnl", canvas, 100, 300, 300, 200);
    upperPanel->AddComponent<Panel>();
    // As a child of the lower panel it would lie over it. Were its inactive state ignored, the
    // second close would return this panel instead of its parent.
    SceneObject* inner = Element("Inner_pnl", lowerPanel, 10, 10, 100, 100);
    inner->AddComponent<Panel>();
    inner->SetActive(false);  // closed already: not the one Escape closes

    // The upper panel was created later under the same canvas, which puts it on top. Each call
    // closes one panel and returns it, so the order of these calls matters, and null means none is
    // left open.
    EXPECT_EQ(PointerRouter::CloseTopPanel(scene), upperPanel);
    EXPECT_FALSE(upperPanel->ActiveSelf());
    EXPECT_TRUE(lowerPanel->ActiveSelf());
    EXPECT_EQ(PointerRouter::CloseTopPanel(scene), lowerPanel);
    EXPECT_EQ(PointerRouter::CloseTopPanel(scene), nullptr);
}

TEST(DesktopLayoutTest, PlacesElementsAsTheEngineDoes) {
    Scene scene;
    SceneObject* canvas = scene.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    SceneObject* bar = scene.CreateObject("Bar", canvas);
    auto* b = bar->AddComponent<RectTransform>();
    b->anchorMin = {0, 1};
    b->anchorMax = {1, 1};
    b->pivot = {0.5f, 1};
    // The anchors span the parent's width, so the size is relative across and absolute down: 540 -
    // 20 = 520 wide and 100 high.
    b->sizeDelta = {-20, 100};
    b->anchoredPosition = {0, -10};
    SceneObject* label = scene.CreateObject("Label", bar);
    auto* l = label->AddComponent<RectTransform>();
    l->anchorMin = {1, 0.5f};
    l->pivot = {1, 0.5f};
    l->anchoredPosition = {-12, 4};
    l->sizeDelta = {150, 40};
    scene.CreateObject("Plain", label);  // no rect transform: its parent's rectangle

    const std::vector<UiNode> nodes = UiLayout::Build(scene, 540, 960);
    ASSERT_EQ(nodes.size(), 4u);
    for (const UiNode& n : nodes) {
        // The two ways of finding a rectangle must agree, so a change to the rules of one has to
        // be made in the other.
        const UiRect want = Canvas::RectOf(*n.object);
        EXPECT_FLOAT_EQ(n.rect.x, want.x) << n.object->name;
        EXPECT_FLOAT_EQ(n.rect.y, want.y) << n.object->name;
        EXPECT_FLOAT_EQ(n.rect.w, want.w) << n.object->name;
        EXPECT_FLOAT_EQ(n.rect.h, want.h) << n.object->name;
        EXPECT_FLOAT_EQ(n.scale, 1.0f);
    }
    // Checks one edge by hand, in case both calculations are wrong alike: the bar hangs from the
    // top at 960 with an offset of -10, so its top edge is at 950.
    EXPECT_EQ(nodes[1].rect.y + nodes[1].rect.h, 950.0f);
}

TEST(DesktopLayoutTest, TheCanvasTakesTheWindowsShapeKeepingItsShorterMeasure) {
    struct Case {
        int w, h;
        Vector2 size;
    };
    // One measure stays at the 540 by 960 reference and the other grows. At 900 by 600 the height
    // stays 960 and the width becomes 900 * 960 / 600 = 1440; at 270 by 960 the width stays 540
    // and the height becomes 960 * 540 / 270 = 1920.
    const Case cases[] = {{540, 960, {540, 960}}, {1080, 1920, {540, 960}}, {900, 600, {1440, 960}},
                          {540, 1200, {540, 1200}}, {270, 960, {540, 1920}}};
    for (const Case& c : cases) {
        Scene scene;
        SceneObject* root = scene.CreateObject("Canvas");
        Canvas* canvas = root->AddComponent<Canvas>();
        CanvasFitter fitter;
        fitter.Fit(scene, c.w, c.h);
        fitter.Fit(scene, c.w, c.h);  // fitting again keeps the content's reference
        EXPECT_FLOAT_EQ(canvas->referenceSize.x, c.size.x) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(canvas->referenceSize.y, c.size.y) << c.w << "x" << c.h;
        const std::vector<UiNode> nodes = UiLayout::Build(scene, c.w, c.h);
        ASSERT_EQ(nodes.size(), 1u);
        // Scaled back to pixels, the canvas must fill the window exactly: 1440 units at a scale of
        // 0.625 give 900.
        EXPECT_FLOAT_EQ(nodes[0].rect.w * nodes[0].scale, static_cast<float>(c.w));
        EXPECT_FLOAT_EQ(nodes[0].rect.h * nodes[0].scale, static_cast<float>(c.h));
    }
}
}  // namespace
#endif
