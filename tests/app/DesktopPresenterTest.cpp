// The window's events as the game receives them: minimise and restore pause and resume, focus
// changes, the close button quits, a click presses the button under it, Escape closes the open
// panel; and the screenshot of the drawn frame. Runs an offscreen window in the test process.
#ifdef FURLONG_HAVE_SDL
#include <gtest/gtest.h>

#include <cstdlib>

#include "TempFolder.h"
#include "platform/Camera.h"
#include "platform/Model.h"
#include "platform/Scene.h"
#include "platform/Ui.h"
#include "platform/sdl/PngFile.h"
#include "platform/sdl/SdlPresenter.h"

namespace {
struct DesktopPresenterTest : testing::Test {
    std::unique_ptr<SdlPresenter> presenter;
    Scene scene;
    std::vector<std::string> got;
    PresenterEvents events{[this](bool p) { got.push_back(p ? "pause" : "resume"); },
                           [this](bool f) { got.push_back(f ? "focus" : "blur"); }, [this] { got.push_back("quit"); }};
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        presenter = std::make_unique<SdlPresenter>();
        std::string error;
        if (!presenter->Open(540, 960, error)) GTEST_SKIP() << "no offscreen window: " << error;
        Scene::SetMain(&scene);
    }
    void TearDown() override {
        Scene::SetMain(nullptr);
        presenter.reset();
        unsetenv("SDL_VIDEODRIVER");
    }
    SceneObject* Element(const std::string& name, SceneObject* parent, Vector2 size) {
        SceneObject* o = scene.CreateObject(name, parent);
        o->AddComponent<RectTransform>()->sizeDelta = size;
        return o;
    }
};

TEST_F(DesktopPresenterTest, WindowEventsBecomeTheApplicationsCalls) {
    EXPECT_EQ(Screen::width, 540);
    EXPECT_EQ(Screen::height, 960);
    for (const char* e : {"minimised", "minimised", "restored", "restored", "focus-lost", "focus-gained", "close"})
        ASSERT_TRUE(SdlInjectWindowEvent(e)) << e;
    EXPECT_FALSE(SdlInjectWindowEvent("exploded"));
    presenter->PollEvents(scene, events);
    // A second minimise while minimised, and a restore of a window that was not minimised, say nothing.
    EXPECT_EQ(got, (std::vector<std::string>{"pause", "resume", "blur", "focus", "quit"}));
}

TEST_F(DesktopPresenterTest, ClicksPressButtonsAndEscapeClosesThePanel) {
    SceneObject* canvas = scene.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    SceneObject* panel = Element("Shop_pnl", canvas, {400, 400});
    panel->AddComponent<Image>()->sprite = "panel";
    panel->AddComponent<Panel>();
    SceneObject* button = Element("Buy_btn", panel, {200, 80});
    int presses = 0;
    button->AddComponent<Button>()->AddListener([&] { ++presses; });

    ASSERT_TRUE(SdlInjectClick(270, 480));  // the middle of the window
    presenter->PollEvents(scene, events);
    EXPECT_EQ(presses, 1);
    ASSERT_TRUE(SdlInjectKey("Escape"));
    presenter->PollEvents(scene, events);
    EXPECT_FALSE(panel->ActiveSelf());
    ASSERT_TRUE(SdlInjectClick(270, 480));  // the panel is gone: nothing takes the click
    presenter->PollEvents(scene, events);
    EXPECT_EQ(presses, 1);
    EXPECT_FALSE(SdlInjectKey("NoSuchKey"));
}

TEST_F(DesktopPresenterTest, TheScreenshotIsTheDrawnFrame) {
    TempFolder dir;
    EXPECT_FALSE(presenter->SaveScreenshot((dir / "none.png").string())) << "nothing drawn yet";
    SceneObject* cam = scene.CreateObject("Cam");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>()->background = {1, 0, 0, 1};
    cam->Local().position = {0, 2, -6};
    SceneObject* box = scene.CreateObject("Box");
    auto* m = box->AddComponent<Model>();
    m->shape = "box";
    m->size = {3, 3, 3};
    m->color = {0, 0, 1, 1};
    box->Local().position = {0, 2, 0};
    scene.Frame(1.0f / 60);
    presenter->Draw(scene);
    ASSERT_TRUE(presenter->SaveScreenshot((dir / "shot.png").string()));
    PngImage img;
    ASSERT_TRUE(PngFile::Read(dir / "shot.png", img));
    ASSERT_EQ(img.width, 540);
    ASSERT_EQ(img.height, 960);
    const uint8_t* centre = img.At(270, 480);
    EXPECT_GT(centre[2], 100);  // the blue box in the middle
    EXPECT_LT(centre[0], 60);
    const uint8_t* corner = img.At(5, 5);
    EXPECT_GT(corner[0], 200);  // the red sky at the top
    EXPECT_LT(corner[2], 120);
}
}  // namespace
#endif
