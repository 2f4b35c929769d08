// The desktop game as a player sees it: the built executable opens its window (offscreen or under
// Xvfb), runs, takes scripted clicks and keys through the window, and writes a screenshot whose
// pixels are checked.
#ifdef FURLONG_HAVE_SDL
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "DesktopRunner.h"
#include "TempFolder.h"
#include "platform/sdl/PngFile.h"

namespace {
// A small world: a camera over a field with a red horse in the middle, a coin label at the top
// left, a switch at the bottom, and two panels stacked near the top (the red one over the blue).
const char* kScenes = R"({"scenes": [{"index": 0, "files": ["loading.json"]}, {"index": 1, "files": ["game.json"]}]})";
const char* kLoading = R"({"objects": [{"name": "Loader", "components": [{"type": "LoadingScene"}]}]})";
const char* kGame = R"({"objects": [
  {"name": "Cam", "tag": "MainCamera", "position": [0, 10, -12], "rotation": [40, 0, 0],
   "components": [{"type": "Camera", "background": [0.4, 0.6, 0.95, 1]}]},
  {"name": "Field", "components": [{"type": "Model", "shape": "ground", "size": [80, 1, 80], "color": [0.3, 0.7, 0.3, 1]}]},
  {"name": "RedHorse", "components": [{"type": "Model", "shape": "horse", "size": [1.5, 1.5, 1.5], "color": [0.9, 0.08, 0.08, 1]},
                                      {"type": "Animator"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "CoinLabel", "components": [{"type": "RectTransform", "anchorMin": [0, 1], "pivot": [0, 1], "pos": [10, -10], "size": [250, 60]},
                                         {"type": "Text", "text": "$ 8", "fontSize": 44, "align": "left"}]},
    {"name": "Switch", "components": [{"type": "RectTransform", "anchorMin": [0.5, 0], "pivot": [0.5, 0], "pos": [0, 40], "size": [200, 80]},
                                      {"type": "Toggle", "isOn": true}]},
    {"name": "PanelA", "components": [{"type": "RectTransform", "pos": [0, 250], "size": [400, 300]},
                                      {"type": "Image", "sprite": "panel", "color": [0.2, 0.4, 0.9, 1]}, {"type": "Panel"}]},
    {"name": "PanelB", "components": [{"type": "RectTransform", "pos": [0, 250], "size": [200, 120]},
                                      {"type": "Image", "sprite": "panel", "color": [0.9, 0.2, 0.2, 1]}, {"type": "Panel"}]}
  ]}
]})";

struct Box {
    int x0, y0, x1, y1;  // window pixels from the top left, end exclusive
};

int Count(const PngImage& img, Box b, const std::function<bool(int, int, int)>& pred) {
    int n = 0;
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x) {
            const uint8_t* p = img.At(x, y);
            n += pred(p[0], p[1], p[2]) ? 1 : 0;
        }
    return n;
}
bool Bright(int r, int g, int b) { return r > 220 && g > 220 && b > 220; }
bool Dark(int r, int g, int b) { return r + g + b < 250; }
bool Red(int r, int g, int b) { return r > 140 && g < 90 && b < 90; }
bool Blue(int r, int g, int b) { return b > 150 && r < 120 && g < b; }
bool Green(int r, int g, int b) { return g > r + 30 && g > b + 30; }
bool Grey(int r, int g, int b) { return std::abs(r - g) < 16 && std::abs(g - b) < 20 && r > 110 && r < 200; }

const Box kLabel{10, 10, 260, 70}, kHorse{190, 380, 350, 580}, kSwitch{170, 840, 370, 920};
const Box kPanelB{200, 200, 340, 260}, kPanelAOnly{90, 100, 150, 360};

class DesktopScreenshotTest : public testing::Test {
protected:
    void SetUp() override {
        how_ = DesktopRunner::Available();
        if (how_ == DesktopRunner::Method::None) GTEST_SKIP() << "no way to open a window here (offscreen EGL or Xvfb)";
        const auto content = dir_ / "content";
        std::filesystem::create_directories(content);
        TempFolder::WriteFile(content / "scenes.json", kScenes);
        TempFolder::WriteFile(content / "loading.json", kLoading);
        TempFolder::WriteFile(content / "game.json", kGame);
    }
    // Runs the small world for 1.2 s of game time, with an optional script, and reads the screenshot.
    // The run ends by a scripted quit, so a slow start under load does not cut the script short.
    PngImage Shot(const std::string& name, const std::string& script = "") {
        std::vector<std::string> args{"--run-for", "60", "--save-dir", (dir_ / "save").string(), "--content-dir",
                                      (dir_ / "content").string(), "--screenshot", (dir_ / (name + ".png")).string()};
        TempFolder::WriteFile(dir_ / (name + ".script"), script + "at 1.2 quit\n");
        args.insert(args.end(), {"--script", (dir_ / (name + ".script")).string()});
        const auto r = DesktopRunner::Run(how_, args, dir_.Path());
        EXPECT_EQ(r.code, 0) << r.err;
        PngImage img;
        EXPECT_TRUE(PngFile::Read(dir_ / (name + ".png"), img)) << "no screenshot; " << r.err;
        return img;
    }
    DesktopRunner::Method how_ = DesktopRunner::Method::None;
    TempFolder dir_;
};

const char* kClosePanels = "at 0.2 key Escape\nat 0.25 key Escape\n";

TEST_F(DesktopScreenshotTest, ShowsTheSceneTheHorseAndLegibleLabels) {
    const PngImage img = Shot("plain", kClosePanels);
    ASSERT_EQ(img.width, 540);
    ASSERT_EQ(img.height, 960);
    // White letters with their dark outline in the label's rectangle.
    EXPECT_GT(Count(img, kLabel, Bright), 150);
    EXPECT_GT(Count(img, kLabel, Dark), 100);
    // The horse model stands in the middle of the view, the field around it.
    EXPECT_GT(Count(img, kHorse, Red), 400);
    EXPECT_GT(Count(img, {0, 620, 540, 820}, Green), 540 * 200 / 2);
    // The switch is on (not grey).
    EXPECT_LT(Count(img, kSwitch, Grey), 300);
}

TEST_F(DesktopScreenshotTest, OpenPanelsLieOverADimmedScreen) {
    const PngImage img = Shot("panels");
    // The red panel lies over the blue one, which is dimmed with the rest of the screen behind the
    // top-most panel.
    EXPECT_GT(Count(img, kPanelB, Red), 6000);
    EXPECT_GT(Count(img, kPanelAOnly, [](int r, int g, int b) { return b > 80 && b < 150 && b > g && g > r; }), 10000);
    EXPECT_LT(Count(img, {0, 620, 540, 820}, [](int r, int g, int b) { return g > 120 && g > r + 30 && g > b + 30; }), 500);
    EXPECT_LT(Count(img, kLabel, Bright), 20);
}

struct InputCase {
    const char* name;
    const char* script;
    std::function<void(const PngImage&)> check;
};

void PrintTo(const InputCase& c, std::ostream* os) { *os << c.name; }

class DesktopInputScriptTest : public DesktopScreenshotTest, public testing::WithParamInterface<InputCase> {};

TEST_P(DesktopInputScriptTest, ChangesWhatTheWindowShows) {
    const InputCase& c = GetParam();
    const PngImage img = Shot(c.name, c.script);
    ASSERT_EQ(img.width, 540);
    c.check(img);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DesktopInputScriptTest,
    testing::Values(
        // With the panels closed, a click on the switch goes to it through the window and turns it off.
        InputCase{"tap_switch", "at 0.3 key Escape\nat 0.4 key Escape\nat 0.6 tap-screen 270 880\n",
                  [](const PngImage& img) { EXPECT_GT(Count(img, kSwitch, Grey), 2500); }},
        // While a panel is open it owns every press: the switch behind it stays on.
        InputCase{"tap_switch_behind_panel", "at 0.3 tap-screen 270 880\nat 0.5 key Escape\nat 0.6 key Escape\n",
                  [](const PngImage& img) { EXPECT_LT(Count(img, kSwitch, Grey), 300); }},
        // A click on the field misses every element and leaves the interface as it was.
        InputCase{"tap_field", "at 0.3 key Escape\nat 0.4 key Escape\nat 0.6 tap-screen 270 700\n",
                  [](const PngImage& img) { EXPECT_LT(Count(img, kSwitch, Grey), 300); }},
        // Escape closes the panel on top only; a second one closes the other.
        InputCase{"escape_once", "at 0.3 key Escape\n",
                  [](const PngImage& img) {
                      EXPECT_LT(Count(img, kPanelB, Red), 100);
                      EXPECT_GT(Count(img, kPanelB, Blue), 6000);
                  }},
        InputCase{"escape_twice", "at 0.3 key Escape\nat 0.5 key Escape\n",
                  [](const PngImage& img) {
                      EXPECT_LT(Count(img, kPanelB, Blue) + Count(img, kPanelB, Red), 100);
                      EXPECT_LT(Count(img, kPanelAOnly, Blue), 100);
                  }}),
    [](const testing::TestParamInfo<InputCase>& i) { return std::string(i.param.name); });

TEST_F(DesktopScreenshotTest, TheGameItselfDrawsAPictureAndReportsItsFrameTimes) {
    std::vector<std::string> args{"--run-for", "1.5", "--stats", "--save-dir", (dir_ / "save").string(), "--screenshot",
                                  (dir_ / "game.png").string()};
    const auto r = DesktopRunner::Run(how_, args, dir_.Path());
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("stats:"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("first game frame"), std::string::npos) << r.err;
    PngImage img;
    ASSERT_TRUE(PngFile::Read(dir_ / "game.png", img));
    EXPECT_EQ(img.width, 540);
    EXPECT_EQ(img.height, 960);
    double sum = 0, sq = 0;
    for (int y = 0; y < img.height; y += 4)
        for (int x = 0; x < img.width; x += 4) {
            const uint8_t* p = img.At(x, y);
            const double l = 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2];
            sum += l;
            sq += l * l;
        }
    const double n = (img.height / 4.0) * (img.width / 4.0);
    EXPECT_GT(std::sqrt(sq / n - (sum / n) * (sum / n)), 10.0) << "the picture is nearly uniform";
}

TEST(DesktopWindowTest, WithoutADisplayTheGameSaysSoInsteadOfHidingItsWindow) {
    TempFolder dir;
    const auto r = DesktopRunner::Run(DesktopRunner::Method::Bare, {"--run-for", "0.2", "--save-dir", (dir / "s").string()},
                                      dir.Path(), {}, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
    EXPECT_EQ(r.code, 2) << r.err;
    EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
}
}  // namespace
#endif
