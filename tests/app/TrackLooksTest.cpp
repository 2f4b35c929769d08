// Each of the six tracks looks like a place of its own: the game, all tracks owned, shoots every
// track in one window run, and the colour histograms of the views differ from one another.
#ifdef FURLONG_HAVE_SDL
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "DesktopRunner.h"
#include "FurlongProcess.h"
#include "TempFolder.h"
#include "platform/sdl/PngFile.h"

namespace {
constexpr int kTracks = 6;
using Histogram = std::array<double, 64>;

// Colours in 4 x 4 x 4 bins over the track's part of the view (below the top bar, above the
// track row, right of the side buttons), as fractions.
Histogram ViewHistogram(const PngImage& img) {
    Histogram h{};
    int n = 0;
    for (int y = 300; y < 620; ++y)
        for (int x = 100; x < 540; ++x) {
            const uint8_t* p = img.At(x, y);
            h[static_cast<size_t>((p[0] >> 6) * 16 + (p[1] >> 6) * 4 + (p[2] >> 6))] += 1;
            ++n;
        }
    for (double& v : h) v /= n;
    return h;
}
}  // namespace

TEST(TrackLooksTest, EveryTracksViewDiffersInColourFromEveryOther) {
    const auto how = DesktopRunner::Available();
    if (how == DesktopRunner::Method::None) GTEST_SKIP() << "no way to open a window here (offscreen EGL or Xvfb)";
    TempFolder dir;
    const std::string save = (dir / "save").string();
    for (const char* kv : {"PrivacyAccepted text Yes", "zuri_deng_ji int 25", "GameTutorial int 10",
                           "WillowbrookThisIslocked int 0", "SilvertonThisIslocked int 0", "GoldmereThisIslocked int 0",
                           "CrownhillThisIslocked int 0", "KingsgateThisIslocked int 0"}) {
        std::vector<std::string> args{"prefs", "--save-dir", save, "set"};
        std::string s = kv;
        for (size_t at = 0; at != std::string::npos;) {
            const size_t next = s.find(' ', at);
            args.push_back(s.substr(at, next == std::string::npos ? next : next - at));
            at = next == std::string::npos ? next : next + 1;
        }
        ASSERT_EQ(RunFurlongProcess(args).code, 0) << kv;
    }
    std::string script;
    for (int i = 0; i < kTracks; ++i) {
        const double t = 0.3 + 0.3 * i;
        script += "at " + std::to_string(t) + " select-track " + std::to_string(i) + "\n";
        script += "at " + std::to_string(t + 0.2) + " screenshot " + (dir / ("track" + std::to_string(i) + ".png")).string() + "\n";
    }
    script += "at 2.2 quit\n";
    TempFolder::WriteFile(dir / "script.txt", script);
    const auto r = DesktopRunner::Run(how, {"--run-for", "60", "--seed", "1", "--save-dir", save, "--script",
                                            (dir / "script.txt").string()},
                                      dir.Path());
    ASSERT_EQ(r.code, 0) << r.err;
    std::array<Histogram, kTracks> h;
    for (int i = 0; i < kTracks; ++i) {
        PngImage img;
        ASSERT_TRUE(PngFile::Read(dir / ("track" + std::to_string(i) + ".png"), img)) << r.err;
        ASSERT_EQ(img.width, 540);
        h[static_cast<size_t>(i)] = ViewHistogram(img);
    }
    // Identical scenery with the same horse gives distances near 0.1; distinct places well above 1.
    for (int a = 0; a < kTracks; ++a)
        for (int b = a + 1; b < kTracks; ++b) {
            double d = 0;
            for (size_t k = 0; k < 64; ++k) d += std::fabs(h[static_cast<size_t>(a)][k] - h[static_cast<size_t>(b)][k]);
            EXPECT_GT(d, 0.6) << "tracks " << a << " and " << b << " look alike";
        }
}
#endif
