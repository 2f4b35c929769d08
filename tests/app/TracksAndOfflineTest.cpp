// What a player sees of the tracks and the offline earnings, through the built game run headless
// (--script, --dump-ui, --now) against a temporary save folder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "FurlongProcess.h"
#include "TempFolder.h"

namespace {
using Result = FurlongResult;

class TracksAndOfflineTest : public testing::Test {
protected:
    Result Furlong(std::vector<std::string> args) const { return RunFurlongProcess(std::move(args)); }
    // A headless run on a save folder; `script` lines go to a script file when given.
    Result Play(const TempFolder& save, double seconds, const std::string& now, const std::string& script = "") const {
        std::vector<std::string> args = {"--headless", "--seed", "5", "--run-for", std::to_string(seconds),
                                         "--save-dir", save.Path().string()};
        if (!now.empty()) args.insert(args.end(), {"--now", now});
        if (!script.empty()) {
            TempFolder::WriteFile(io_ / "script.txt", script);
            args.insert(args.end(), {"--script", (io_ / "script.txt").string()});
        }
        Result r = Furlong(args);
        EXPECT_EQ(r.code, 0) << r.err;
        return r;
    }
    std::string Pref(const std::string& key, const TempFolder* save = nullptr) const {
        std::string v = Furlong({"prefs", "--save-dir", (save ? *save : save_).Path().string(), "get", key}).out;
        if (!v.empty() && v.back() == '\n') v.pop_back();
        return v;
    }
    int64_t Coins(const TempFolder* save = nullptr) const { return std::stoll(Pref("TotalCoins", save)); }
    // Experience gathered so far: one point per crossing of the track in view (nothing doubles it here).
    int Experience(const TempFolder* save = nullptr) const {
        const std::string v = Pref("zuri_deng_ji_pro", save);
        return v.empty() ? 0 : static_cast<int>(std::lround(std::stod(v)));
    }
    nlohmann::json Dump(const std::string& name) const { return nlohmann::json::parse(TempFolder::ReadFile(io_ / name)); }
    std::string DumpPath(const std::string& name) const { return (io_ / name).string(); }
    static std::array<float, 3> Vec(const std::string& text) {
        std::array<float, 3> v{};
        EXPECT_EQ(std::sscanf(text.c_str(), "(%f, %f, %f)", &v[0], &v[1], &v[2]), 3) << text;
        return v;
    }

    TempFolder save_, io_;
};

// A new game holds still behind the privacy notice until the player closes it.
const char* kAcceptPrivacy = "at 0.1 click Privacy_Close_btn\n";

TEST_F(TracksAndOfflineTest, ANewGameEarnsOnTheFirstTrackAndItsHorsesComeBackWhereTheyStood) {
    Play(save_, 120, "2026-12-22T10:00:00", kAcceptPrivacy);
    EXPECT_GT(Coins(), 8);
    EXPECT_EQ(Coins(), 8 + Experience()) << "every coin came from a crossing of the first track";
    // Two target levels reached as far as the record knows: the missing horses start at the spawn point.
    ASSERT_EQ(Furlong({"prefs", "--save-dir", save_.Path().string(), "set", "MeadowTotalHores", "int", "3"}).code, 0);
    const Result second = Play(save_, 40, "2026-12-22T10:05:00");
    EXPECT_NE(second.err.find("MeadowHorse_1position"), std::string::npos) << second.err;
    std::vector<std::array<float, 3>> before;
    for (int i = 0; i < 3; ++i) before.push_back(Vec(Pref("MeadowHorse_" + std::to_string(i) + "position")));

    // Back again: quit at once, so the horses save where they were restored.
    const Result third = Play(save_, 1, "2026-12-22T10:10:00", "at 0 quit\n");
    EXPECT_EQ(third.err.find("[error] Saved horse"), std::string::npos) << third.err;
    EXPECT_EQ(Pref("MeadowTotalHores"), "3");
    EXPECT_EQ(Pref("MeadowHorse_3position"), "") << "no fourth horse";
    for (int i = 0; i < 3; ++i) {
        const auto after = Vec(Pref("MeadowHorse_" + std::to_string(i) + "position"));
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(after[k], before[i][k], 0.1f + 1e-4f) << "horse " << i;  // one frame, one rounding
    }
}

TEST_F(TracksAndOfflineTest, WelcomeBackPaysTheHoursAwayOnceAndNotBeforeAWholeHour) {
    Play(save_, 60, "2026-12-22T09:59:00", kAcceptPrivacy);
    ASSERT_EQ(Pref("OffLineGameEarnig"), "12/22/2026 10:00:00 AM");
    TempFolder early;
    std::filesystem::copy(save_.Path(), early.Path(), std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);

    // 10:59: not a whole hour away.
    const int64_t earlyCoins = Coins(&early), earlyExperience = Experience(&early);
    Play(early, 2, "2026-12-22T10:59:00", "at 1 dump-ui " + DumpPath("early.json") + "\n");
    EXPECT_FALSE(Dump("early.json")["WelComeBack_pnl"]["active"].get<bool>());
    EXPECT_EQ(Coins(&early), earlyCoins + (Experience(&early) - earlyExperience));

    // 12:00:30: two hours of one horse earning 1, times 3.
    const int64_t coins = Coins(), experience = Experience();
    Play(save_, 3, "2026-12-22T12:00:30",
         "at 1 dump-ui " + DumpPath("open.json") + "\nat 2 click WelcomeBack_Close_btn\nat 2.5 dump-ui " +
             DumpPath("closed.json") + "\n");
    const auto open = Dump("open.json");
    EXPECT_TRUE(open["WelComeBack_pnl"]["active"].get<bool>());
    EXPECT_EQ(open["WelcomeBack_Hours_slider"]["value"].get<float>(), 2.0f);
    EXPECT_EQ(open["WelcomeBack_Coins_txt"]["text"], "6");
    EXPECT_EQ(open["WelcomeBack_Double_Coins_txt"]["text"], "$ 12");
    EXPECT_FALSE(Dump("closed.json")["WelComeBack_pnl"]["active"].get<bool>());
    EXPECT_EQ(Coins(), coins + 6 + (Experience() - experience)) << "paid once";
}

TEST_F(TracksAndOfflineTest, AMalformedTrackFieldStopsTheStartNamingFileFieldAndExpectation) {
    const std::filesystem::path content = io_ / "content";
    std::filesystem::copy(std::filesystem::path(FURLONG_SOURCE_DIR) / "content", content);
    std::string game = TempFolder::ReadFile(content / "game.json");
    const std::string field = "\"TargetRadios\": 1.5";
    ASSERT_NE(game.find(field), std::string::npos);
    game.replace(game.find(field), field.size(), "\"TargetRadios\": \"wide\"");
    TempFolder::WriteFile(content / "game.json", game);
    const Result r = Furlong({"--headless", "--run-for", "1", "--save-dir", save_.Path().string(), "--content-dir", content.string()});
    EXPECT_EQ(r.code, 3);
    EXPECT_NE(r.err.find("content/game.json"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("TargetRadios: expected a number"), std::string::npos) << r.err;
}
}  // namespace
