// In the window the game stands still behind the first start's privacy notice: no horse runs and
// nothing is earned until the player closes it. (Headless runs have no player and always play.)
#ifdef FURLONG_HAVE_SDL
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "DesktopRunner.h"
#include "TempFolder.h"

namespace {
// The coin label of a UI dump.
std::string Coins(const std::filesystem::path& dump) {
    std::ifstream in(dump);
    if (!in) return "?";
    const nlohmann::json d = nlohmann::json::parse(in);
    for (auto it = d.begin(); it != d.end(); ++it)
        if (it.key() == "Main_Coin_txt" || it.key().ends_with("/Main_Coin_txt")) return it.value().value("text", "?");
    return "?";
}
}  // namespace

TEST(PrivacyHoldWindowTest, NothingRunsUntilTheNoticeIsClosed) {
    const auto how = DesktopRunner::Available();
    if (how == DesktopRunner::Method::None) GTEST_SKIP() << "no way to open a window here (offscreen EGL or Xvfb)";
    for (bool close : {false, true}) {
        SCOPED_TRACE(close ? "closed at once" : "left open");
        TempFolder dir;
        std::string script = close ? "at 0.1 click Privacy_Close_btn\n" : "";
        script += "at 2 dump-ui " + (dir / "d.json").string() + "\nat 2.1 quit\n";
        TempFolder::WriteFile(dir / "s.txt", script);
        const auto r = DesktopRunner::Run(how, {"--run-for", "30", "--seed", "1", "--save-dir", (dir / "save").string(),
                                                "--script", (dir / "s.txt").string()},
                                          dir.Path());
        ASSERT_EQ(r.code, 0) << r.err;
        // The first horse starts a few steps before the line and crosses it within two seconds.
        if (close)
            EXPECT_NE(Coins(dir / "d.json"), "$ 8");
        else
            EXPECT_EQ(Coins(dir / "d.json"), "$ 8");
    }
}
#endif
