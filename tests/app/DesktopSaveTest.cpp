// A damaged save met in the window: the panel offers the newest good backup, and agreeing restores it
// and starts the game again on it; quitting instead leaves the damaged file as it was.
#include <gtest/gtest.h>

#include "DesktopRunner.h"
#include "FurlongProcess.h"
#include "TempFolder.h"

namespace {
struct DesktopSaveTest : ::testing::Test {
    void SetUp() override {
        how_ = DesktopRunner::Available();
        if (how_ == DesktopRunner::Method::None) GTEST_SKIP() << "no way to open a window here (offscreen EGL or Xvfb)";
        const std::string save = (dir_ / "save").string();
        ASSERT_EQ(RunFurlongProcess({"prefs", "set", "TotalCoins", "text", "4321", "--save-dir", save}).code, 0);
        ASSERT_EQ(RunFurlongProcess({"--headless", "--run-for", "1", "--save-dir", save}).code, 0);  // a quit backup
        coins_ = RunFurlongProcess({"prefs", "get", "TotalCoins", "--save-dir", save}).out;
        std::string bytes = TempFolder::ReadFile(dir_ / "save" / "prefs.db");
        for (size_t i = 4096 + 16; i < 4096 + 600 && i < bytes.size(); ++i) bytes[i] = '\x33';
        TempFolder::WriteFile(dir_ / "save" / "prefs.db", bytes);
        damaged_ = bytes;
    }
    DesktopRunner::Result Play(const std::string& script) {
        TempFolder::WriteFile(dir_ / "script.txt", script);
        return DesktopRunner::Run(how_, {"--run-for", "60", "--seed", "4", "--save-dir", (dir_ / "save").string(),
                                         "--script", (dir_ / "script.txt").string()},
                                  dir_.Path());
    }
    DesktopRunner::Method how_{};
    TempFolder dir_;
    std::string coins_, damaged_;
};

TEST_F(DesktopSaveTest, AgreeingToTheRestoreStartsTheGameAgainOnTheBackup) {
    // The same script runs in the restarted game, where the panel is gone and the click is refused.
    const auto r = Play("at 1 click SaveDamaged_Restore_btn\nat 2 quit\n");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("restored from"), std::string::npos) << r.err;
    const std::string now = RunFurlongProcess({"prefs", "get", "TotalCoins", "--save-dir", (dir_ / "save").string()}).out;
    ASSERT_FALSE(now.empty());
    EXPECT_GE(std::stoll(now), std::stoll(coins_)) << "the backup's balance, and what the restarted run earned";
    bool kept = false;
    for (const auto& e : std::filesystem::directory_iterator(dir_ / "save"))
        kept = kept || (e.path().filename().string().rfind("prefs.db.replaced-", 0) == 0 &&
                        TempFolder::ReadFile(e.path()) == damaged_);
    EXPECT_TRUE(kept) << "the damaged file is kept aside byte for byte";
}

TEST_F(DesktopSaveTest, QuittingInsteadLeavesTheDamagedFileAsItWas) {
    const auto r = Play("at 1 click SaveDamaged_Quit_btn\n");
    EXPECT_EQ(r.code, 4) << r.err;
    EXPECT_EQ(TempFolder::ReadFile(dir_ / "save" / "prefs.db"), damaged_);
}
}  // namespace
