// The shipped game in a window, looked at the way a player would: the first screen, a level-up
// click and a tap on the track, each through screenshots.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/Math.h"

#include "DesktopRunner.h"
#include "FurlongProcess.h"
#include "TempFolder.h"
#include "platform/sdl/PngFile.h"

namespace {
struct Region {
    int x0, y0, x1, y1;  // window pixels from the top left, end exclusive
};
const Region kTopBar{0, 0, 540, 110}, kTrack{0, 340, 540, 660};
const Region kTrackFigures{0, 800, 300, 960};  // name, horses, earning, levels and their bar

bool HorseBrown(const uint8_t* p) { return p[0] < 130 && p[0] > 50 && p[1] < 90 && p[2] < 60; }

// Where the horse is: the mean of its brown pixels on the track.
Vector2 HorseAt(const PngImage& img) {
    if (img.width < kTrack.x1 || img.height < kTrack.y1) return {-1, -1};
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = kTrack.y0; y < kTrack.y1; ++y)
        for (int x = kTrack.x0; x < kTrack.x1; ++x)
            if (HorseBrown(img.At(x, y))) sx += x, sy += y, ++n;
    return n ? Vector2{static_cast<float>(sx / n), static_cast<float>(sy / n)} : Vector2{-1, -1};
}
float Distance(Vector2 a, Vector2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

int Count(const PngImage& img, Region r, const std::function<bool(const uint8_t*)>& pred) {
    if (img.width < r.x1 || img.height < r.y1) return 0;
    int n = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) n += pred(img.At(x, y)) ? 1 : 0;
    return n;
}

int Differences(const PngImage& a, const PngImage& b, Region r) {
    if (a.width < r.x1 || a.height < r.y1 || b.width < r.x1 || b.height < r.y1) return -1;
    int n = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) {
            const uint8_t *p = a.At(x, y), *q = b.At(x, y);
            n += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 60 ? 1 : 0;
        }
    return n;
}

class DesktopPlayerTest : public testing::Test {
protected:
    void SetUp() override {
        how_ = DesktopRunner::Available();
        if (how_ == DesktopRunner::Method::None) GTEST_SKIP() << "no way to open a window here (offscreen EGL or Xvfb)";
    }
    // Plays the shipped game with a script (times from the game scene's start) and quits at `seconds`
    // of game time, however long the start took; the privacy notice of the first start is closed first.
    void Play(const std::string& script, double seconds) {
        TempFolder::WriteFile(dir_ / "script.txt", "at 0.2 click Privacy_Close_btn\n" + script + "at " +
                                                       std::to_string(seconds) + " quit\n");
        const auto r = DesktopRunner::Run(how_, {"--run-for", std::to_string(seconds + 60), "--seed", "4", "--save-dir",
                                                 (dir_ / "save").string(), "--script", (dir_ / "script.txt").string()},
                                          dir_.Path());
        ASSERT_EQ(r.code, 0) << r.err;
    }
    PngImage Shot(const std::string& name) {
        PngImage img;
        EXPECT_TRUE(PngFile::Read(dir_ / (name + ".png"), img)) << name;
        return img;
    }
    std::string At(const std::string& name) const { return (dir_ / (name + ".png")).string(); }

    DesktopRunner::Method how_ = DesktopRunner::Method::None;
    TempFolder dir_;
};
}  // namespace

TEST_F(DesktopPlayerTest, TheFirstScreenShowsTheTrackAHorseAndTheTopBar) {
    Play("at 2 screenshot " + At("first") + "\n", 2.3);
    const PngImage img = Shot("first");
    ASSERT_EQ(img.width, 540);
    // White label text on the dark top bar ("$ 8", "Level 1").
    EXPECT_GT(Count(img, kTopBar, [](const uint8_t* p) { return p[0] > 230 && p[1] > 230 && p[2] > 230; }), 400);
    // Grass and the sand of the track.
    EXPECT_GT(Count(img, kTrack, [](const uint8_t* p) { return p[1] > p[0] + 20 && p[1] > p[2] + 20; }), 20000);
    EXPECT_GT(Count(img, kTrack, [](const uint8_t* p) { return p[0] > 170 && p[1] > 120 && p[2] < 140 && p[0] > p[2] + 50; }), 5000);
    // The horse: a dark brown body somewhere on the track.
    EXPECT_GT(Count(img, kTrack, HorseBrown), 40);
}

TEST_F(DesktopPlayerTest, ALevelUpClickChangesTheBottomBar) {
    ASSERT_EQ(RunFurlongProcess({"prefs", "set", "TotalCoins", "text", "1000", "--save-dir", (dir_ / "save").string()}).code, 0);
    Play("at 1 screenshot " + At("before") + "\nat 1.1 screenshot " + At("still") + "\nat 1.2 click UpdateLevel_btn\n" +
             "at 1.5 screenshot " + At("after") + "\n",
         1.8);
    const PngImage before = Shot("before"), still = Shot("still"), after = Shot("after");
    EXPECT_LT(Differences(before, still, kTrackFigures), 20) << "the figures stand still without a click";
    EXPECT_GT(Differences(before, after, kTrackFigures), 150) << "the level, the earning and the bar changed";
}

TEST_F(DesktopPlayerTest, ATapOnTheTrackMakesTheHorseSprint) {
    // Cruising well after the spawn sprint, then the tap: the same quarter second shows more motion.
    Play("at 5 screenshot " + At("c0") + "\nat 5.25 screenshot " + At("c1") + "\nat 5.3 tap-track 0\n" +
             "at 5.6 screenshot " + At("s0") + "\nat 5.85 screenshot " + At("s1") + "\n",
         6);
    const float cruise = Distance(HorseAt(Shot("c0")), HorseAt(Shot("c1")));
    const float sprint = Distance(HorseAt(Shot("s0")), HorseAt(Shot("s1")));
    EXPECT_GT(sprint, cruise * 1.6f) << "pixels moved in a quarter second: cruise " << cruise << ", sprint " << sprint;
}
