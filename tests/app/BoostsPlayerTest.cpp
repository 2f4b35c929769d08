// The checks a player makes on the boosts and perks with house adverts, run as the built game: a
// boost's video starts its minute with its "mm:ss" clock, double experience gives 2 a crossing, and
// the double-earnings perk, earned over two runs, pays every crossing twice and never four times.
#include <gtest/gtest.h>

#include <map>
#include <regex>

#include "ScriptedGame.h"

namespace {
std::string At(double t, const std::string& action) { return "at " + std::to_string(t) + " " + action + "\n"; }
// Taps on the first track every 7 seconds, so its horses sprint and cross often.
std::string Taps(double from, double seconds) {
    std::string s;
    for (double t = from + 0.5; t < from + seconds; t += 7) s += At(t, "tap-track 0");
    return s;
}

class BoostsPlayerTest : public testing::Test {
protected:
    // A later start with the tutorial done: no notice or pointer stands in the way.
    static void Prepare(ScriptedGame& game) {
        game.Pref("PrivacyAccepted", "text", "Yes");
        game.Pref("GameTutorial", "int", "10");
    }
    BoostsPlayerTest() { Prepare(g); }
    ScriptedGame g;
    using G = ScriptedGame;
};

TEST_F(BoostsPlayerTest, EachBoostsVideoRunsItsMinuteWithItsClockThenTheButtonIsGone) {
    struct Boost {
        const char* offer;
        const char* video;
        const char* panel;
    };
    const Boost boosts[] = {{"BootTime", "BoostTime_Video_btn", "BoostTime_pnl"},
                            {"Plus2Hores", "Plus2Hores_Video_btn", "Plus2Hores_pnl"},
                            {"TwoXExperience", "TwoXExp_Video_btn", "Twox_Experience_pnl"}};
    // Where each offer is first drawn: the draws come every 20 seconds, the same in every run of a seed.
    std::string look;
    for (int k = 1; k <= 15; ++k) look += At(20 * k + 0.1, "dump draw" + std::to_string(k));
    g.Play(look, 301);
    std::map<std::string, int> firstDraw;
    for (int k = 1; k <= 15; ++k) {
        const auto draw = g.Dump("draw" + std::to_string(k));
        for (const Boost& b : boosts)
            if (G::Shown(draw, b.offer) && !firstDraw.count(b.offer)) firstDraw[b.offer] = 20 * k;
    }
    ASSERT_FALSE(firstDraw.empty()) << "no offer in fifteen draws";

    for (const Boost& b : boosts) {
        if (!firstDraw.count(b.offer)) continue;
        SCOPED_TRACE(b.offer);
        ScriptedGame run;
        Prepare(run);
        const double t = firstDraw[b.offer];
        const double earned = t + 2;
        const std::string log = run.Play(At(t + 1, "click " + std::string(b.offer)) + At(t + 1.2, "dump panel") +
                                              At(t + 1.5, "click " + std::string(b.video)) + At(earned, "ad-earn") +
                                              At(earned + 0.001, "dump first") + At(earned + 0.02, "dump second") + Taps(earned, 60) + At(earned + 59.5, "dump last") +
                                              At(earned + 60.5, "dump over"),
                                          earned + 61);
        const auto panel = run.Dump("panel"), first = run.Dump("first"), last = run.Dump("last"), over = run.Dump("over");
        // The frame the reward arrives in and the first one that counts down read the same.
        EXPECT_EQ(G::TextOf(run.Dump("second"), std::string(b.offer) + "_Timer_txt"), "00:59");
        EXPECT_TRUE(G::Shown(panel, b.panel));
        EXPECT_FALSE(G::Shown(first, b.panel));
        EXPECT_EQ(G::TextOf(first, std::string(b.offer) + "_Timer_txt"), "00:59");
        EXPECT_TRUE(G::Shown(first, std::string(b.offer) + "_Timer"));
        EXPECT_FALSE(G::Shown(first, std::string(b.offer) + "_Slider"));
        EXPECT_FALSE(G::Enabled(first, b.offer));
        EXPECT_EQ(G::TextOf(last, std::string(b.offer) + "_Timer_txt"), "00:00");
        EXPECT_FALSE(G::Shown(over, b.offer));
        EXPECT_EQ(G::TextOf(over, "Total_Hores_txt"), "1");  // temporary horses never count

        if (std::string(b.offer) == "TwoXExperience") {
            // Every crossing of the current track during the minute gives 2 experience: each step of
            // the experience logged after the reward, from the last value before it, is 2.
            const size_t from = log.find("ad-earn"), to = log.find("script: at " + std::to_string(earned + 59.5));
            const std::regex line("MainLevelPrograssUp([0-9.]+)");
            std::vector<double> before, during;
            for (auto it = std::sregex_iterator(log.begin(), log.begin() + static_cast<long>(to), line); it != std::sregex_iterator(); ++it)
                (static_cast<size_t>(it->position()) < from ? before : during).push_back(std::stod((*it)[1]));
            ASSERT_FALSE(before.empty());
            ASSERT_GE(during.size(), 2u);
            during.insert(during.begin(), before.back());
            for (size_t i = 1; i < during.size(); ++i) EXPECT_EQ(during[i] - during[i - 1], 2.0) << i;
        }
    }
}

TEST_F(BoostsPlayerTest, DoubleEarningsEarnedOverTwoRunsPaysEveryCrossingTwiceNeverFourTimes) {
    // A video closed before its reward counts nothing; two watched ones count two.
    g.Play(At(5, "click Twox_IAP_btn") + At(5.5, "click TwoX_Hire_btn") + At(6, "ad-close") + At(6.5, "dump closed") +
               At(7.5, "click TwoX_Hire_btn") + At(8, "ad-earn") + At(9.5, "click TwoX_Hire_btn") + At(10, "ad-earn") +
               At(10.5, "dump two"),
           11);
    EXPECT_EQ(G::TextOf(g.Dump("closed"), "button_txt"), "Watch Ad(0/5)");
    EXPECT_EQ(G::TextOf(g.Dump("two"), "button_txt"), "Watch Ad(2/5)");
    EXPECT_EQ(g.Stored("AdTwoXEarning"), "2");

    std::string script = At(5, "click Twox_IAP_btn") + At(5.2, "dump again");
    for (int v = 0; v < 3; ++v) script += At(5.5 + 2 * v, "click TwoX_Hire_btn") + At(6 + 2 * v, "ad-earn");
    script += At(11.5, "dump owned");
    g.Play(script, 12);
    EXPECT_EQ(G::TextOf(g.Dump("again"), "button_txt"), "Watch Ad(2/5)");
    const auto owned = g.Dump("owned");
    EXPECT_FALSE(G::Shown(owned, "TwoX_Pnl"));
    EXPECT_FALSE(G::Shown(owned, "Twox_IAP_btn"));
    EXPECT_EQ(G::TextOf(owned, "Hores_Earn_Coin_txt"), "$ 2");
    EXPECT_EQ(g.Stored("TwoXEarning"), "1");

    // The next run, with the one-minute double earnings on top: each crossing still pays 2.
    const int64_t coins = std::stoll(g.Stored("TotalCoins"));
    const double experience = std::stod(g.Stored("zuri_deng_ji_pro"));
    g.Play(At(5, "click TwoX1Min_btn") + At(5.5, "click Reward_Video_btn") + At(6, "ad-earn") + At(7, "dump minute"), 66);
    EXPECT_FALSE(G::Shown(g.Dump("minute"), "Twox_IAP_btn"));
    EXPECT_EQ(G::TextOf(g.Dump("minute"), "Hores_Earn_Coin_txt"), "$ 2");
    const int64_t earned = std::stoll(g.Stored("TotalCoins")) - coins;
    const double crossings = std::stod(g.Stored("zuri_deng_ji_pro")) - experience;
    ASSERT_GT(crossings, 0);
    EXPECT_EQ(earned, static_cast<int64_t>(2 * crossings));
}
}  // namespace
