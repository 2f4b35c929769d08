// The open-panel rule as a player meets it in the built game: presses behind an open panel are
// refused, the same presses act once it is closed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "FurlongProcess.h"
#include "TempFolder.h"

namespace {
using json = nlohmann::json;

// Plays scripts in the built game without a window and checks the texts it dumps and the refusals
// it logs. Pref fills the store through separate processes and must come before Play, which runs
// the game on that same store. The script itself writes dumps to paths made by DumpPath, and
// TextOf reads them back by the same short names once the process has ended.
class PanelRulePlayerTest : public testing::Test {
protected:
    // A failed ASSERT returns from this helper only; the calling test records the failure and
    // carries on.
    void Pref(const std::string& key, const std::string& type, const std::string& value) {
        ASSERT_EQ(RunFurlongProcess({"prefs", "--save-dir", save_.Path().string(), "set", key, type, value}).code, 0);
    }
    FurlongResult Play(const std::string& script, double seconds) {
        TempFolder::WriteFile(io_ / "script.txt", script);
        FurlongResult r = RunFurlongProcess({"--headless", "--seed", "3", "--run-for", std::to_string(seconds),
                                             "--save-dir", save_.Path().string(), "--script",
                                             (io_ / "script.txt").string()});
        EXPECT_EQ(r.code, 0) << r.err;
        return r;
    }
    std::string DumpPath(const std::string& name) const { return (io_ / (name + ".json")).string(); }
    std::string TextOf(const std::string& dump, const std::string& element) const {
        std::ifstream in(DumpPath(dump));
        EXPECT_TRUE(in) << "no dump " << dump;
        if (!in) return "?";
        const json d = json::parse(in);
        // Keys are matched whole or by their last path segment. The added slash stops a longer
        // name that merely ends in the same letters from matching.
        for (auto it = d.begin(); it != d.end(); ++it)
            if (it.key() == element || it.key().ends_with("/" + element)) return it.value().value("text", "?");
        // An absent element gives "?", which equals none of the expected texts, so the caller's
        // comparison fails.
        return "?";
    }
    TempFolder save_, io_;
};
}  // namespace

TEST_F(PanelRulePlayerTest, PressesBehindAnOpenPanelChangeNothing) {
    // Accepting the notice beforehand keeps it from holding the presses, which leaves the settings
    // panel as the one under test.
    Pref("PrivacyAccepted", "text", "Yes");
    // The balance covers a level-up, as the press after closing proves, so the earlier refusals
    // are not for lack of money.
    Pref("TotalCoins", "text", "250000");
    // The first dump at 1.2 s comes after all the blocked presses and before the close at 1.5 s,
    // so it would show any that got through.
    const FurlongResult r = Play("at 0.5 click Setting_btn\n"
                                 "at 0.7 click UpdateLevel_btn\nat 0.8 click UpdateLevel_btn\nat 0.9 click UpdateLevel_btn\n"
                                 "at 1.0 click GiftBox_Btn\nat 1.1 tap-track 0\n"
                                 "at 1.2 dump-ui " + DumpPath("behind") + "\n"
                                 "at 1.5 click Setting_Close_btn\nat 1.7 click UpdateLevel_btn\n"
                                 "at 1.8 dump-ui " + DumpPath("closed") + "\n",
                                 2);
    EXPECT_EQ(TextOf("behind", "Currrant_Lvl_txt"), "LVL 1");
    EXPECT_EQ(TextOf("behind", "Main_Coin_txt"), "$ 250K");
    EXPECT_NE(r.err.find("click UpdateLevel_btn: refused, behind the open panel Setting_pnl"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("tap-track 0: refused, behind the open panel Setting_pnl"), std::string::npos) << r.err;
    EXPECT_EQ(TextOf("closed", "Currrant_Lvl_txt"), "LVL 2");
}

TEST_F(PanelRulePlayerTest, TheFirstStartHoldsEveryPressUntilThePrivacyNoticeIsClosed) {
    // No preference is set first, so the game starts on an empty save and the notice is open
    // without a click.
    const FurlongResult r = Play("at 0.5 click UpdateLevel_btn\nat 0.6 dump-ui " + DumpPath("notice") + "\n" +
                                 "at 0.8 click Privacy_Close_btn\nat 1 click UpdateLevel_btn\n"
                                 "at 1.1 dump-ui " + DumpPath("closed") + "\n",
                                 1.5);
    EXPECT_EQ(TextOf("notice", "Currrant_Lvl_txt"), "LVL 1");
    EXPECT_EQ(TextOf("closed", "Currrant_Lvl_txt"), "LVL 2");
}
