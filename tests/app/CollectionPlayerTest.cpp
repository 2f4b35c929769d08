// The checks a player makes on the collection and the boost offers, run as the built game: gift
// boxes filling mega horses on owned tracks, a claim that stays claimed, speed-bonus claims after
// track level-ups, the gift-box video, and a boost offer that counts down and lapses.
#include <gtest/gtest.h>

#include "ScriptedGame.h"

namespace {
class CollectionPlayerTest : public testing::Test {
protected:
    CollectionPlayerTest() {
        // A later start with the tutorial done: no notice or pointer stands in the way.
        g.Pref("PrivacyAccepted", "text", "Yes");
        g.Pref("GameTutorial", "int", "10");
    }
    ScriptedGame g;
    using G = ScriptedGame;
};

TEST_F(CollectionPlayerTest, GiftBoxesFillMegaHorsesOnOwnedTracksOnlyThenAskForAVideo) {
    g.Pref("GiftBoxCounter", "int", "3");
    g.Pref("WillowbrookThisIslocked", "int", "0");
    g.Pref("Track_0ThunderCurrantValue", "int", "3");  // the first track's first mega horse is complete
    std::string script = "at 1 click GiftBox_Btn\nat 1.1 dump opened\n";
    for (int box = 0; box < 3; ++box) {
        const double t = 1.2 + box * 0.4;
        script += "at " + std::to_string(t) + " click Opan_btn\n";
        script += "at " + std::to_string(t + 0.1) + " dump part" + std::to_string(box) + "\n";
        script += "at " + std::to_string(t + 0.2) + " click Con_btn\n";
        script += "at " + std::to_string(t + 0.3) + " click Gift_btn\n";
    }
    script += "at 2.6 dump empty\n";
    g.Play(script, 3);
    const auto opened = g.Dump("opened");
    EXPECT_TRUE(G::Shown(opened, "GiftBox_Pnl"));
    EXPECT_TRUE(G::Shown(opened, "Opan_txt"));
    EXPECT_FALSE(G::Shown(opened, "GiftBox_Price_txt"));
    // Slot 0 of the second track, as the first track's is complete; the third track is not owned.
    for (int box = 0; box < 3; ++box) {
        const auto part = g.Dump("part" + std::to_string(box));
        EXPECT_TRUE(G::Shown(part, "MegaHores_Pnl")) << box;
        EXPECT_EQ(G::TextOf(part, "MegaHores_Value_txt"), std::to_string(box + 1) + "/3") << box;
        EXPECT_EQ(G::Element(part, "MegaHores_Hores_ic").value("sprite", ""), "mega_boulder");
    }
    const auto empty = g.Dump("empty");
    EXPECT_EQ(G::TextOf(empty, "GiftBox_txt"), "0");
    EXPECT_TRUE(G::Shown(empty, "GiftBox_Price_txt"));
    EXPECT_FALSE(G::Shown(empty, "Opan_txt"));
    EXPECT_TRUE(G::Shown(empty, "MegaHorseBox_1_Row_0_Claim_btn"));
    EXPECT_TRUE(G::Enabled(empty, "MegaHorseBox_1_Row_0_Claim_btn"));
    EXPECT_EQ(G::TextOf(empty, "MegaHorseBox_2_Row_0_Value_txt"), "0/3");
    EXPECT_EQ(g.Stored("Track_1BoulderCurrantValue"), "3");
    EXPECT_EQ(g.Stored("Track_2IronhoofCurrantValue"), "");
}

TEST_F(CollectionPlayerTest, ACompleteMegaHorseIsClaimedOnceJoinsItsTrackAsItsKindAndStaysClaimed) {
    g.Pref("TotalCoins", "text", "0");
    g.Pref("Track_0ThunderCurrantValue", "int", "3");
    g.Play("at 1 click GiftBox_Btn\nat 1.1 dump card\nat 1.2 click MegaHorseBox_0_Row_0_Claim_btn\nat 1.3 dump offer\n"
           "at 1.4 click MegaHoresUnlock_Get_btn\nat 1.5 dump claimed",
           2);
    const auto card = g.Dump("card"), offer = g.Dump("offer"), claimed = g.Dump("claimed");
    EXPECT_FALSE(G::Shown(card, "MegaHorseBox_0_Row_0_Value_txt"));
    EXPECT_EQ(G::TextOf(card, "MegaHorseBox_0_Row_0_Name_txt"), "Thunder");
    EXPECT_TRUE(G::Shown(offer, "MegaHoresUnlock_pnl"));
    EXPECT_EQ(G::TextOf(offer, "MegaHoresUnlock_Pricevalue_txt"), "500");
    EXPECT_FALSE(G::Shown(claimed, "MegaHoresUnlock_pnl"));
    EXPECT_FALSE(G::Shown(claimed, "Collaction_pnl"));
    EXPECT_EQ(G::TextOf(claimed, "Total_Hores_txt"), "2");
    const int64_t coins = std::stoll(g.Stored("TotalCoins"));
    EXPECT_GE(coins, 500);
    EXPECT_LT(coins, 520);  // the gift and a few crossings of the run
    EXPECT_EQ(g.Stored("Track_0ThunderIsClailed"), "1");
    EXPECT_EQ(g.Stored("MeadowHorse_1Tag"), "Big_horse");

    // The next run: the horse is back on its track, its claim shown but disabled, and a click on it
    // is refused.
    const std::string log = g.Play("at 1 click GiftBox_Btn\nat 1.1 dump again\nat 1.2 click MegaHorseBox_0_Row_0_Claim_btn\n"
                                   "at 1.3 dump after",
                                   2);
    const auto again = g.Dump("again"), after = g.Dump("after");
    EXPECT_TRUE(G::Shown(again, "MegaHorseBox_0_Row_0_Claim_btn"));
    EXPECT_FALSE(G::Enabled(again, "MegaHorseBox_0_Row_0_Claim_btn"));
    EXPECT_EQ(G::Element(again, "MegaHorseBox_0_Row_0_Claim_btn").value("sprite", ""), "button_grey");
    EXPECT_FALSE(G::Shown(after, "MegaHoresUnlock_pnl"));
    EXPECT_EQ(G::TextOf(after, "Total_Hores_txt"), "2");
    EXPECT_NE(log.find("MegaHorseBox_0_Row_0_Claim_btn: refused"), std::string::npos);
    EXPECT_EQ(g.Stored("MeadowTotalHores"), "2");
}

TEST_F(CollectionPlayerTest, TwentyTrackLevelUpsFillASpeedBonusCardWhoseClaimAddsFivePercent) {
    g.Pref("TotalCoins", "text", "1000000");
    // Each level-up adds 5 toward the full bar of 100. The tenth reaches a whole star, and its
    // notice is closed before the next.
    std::string script = "at 1.95 dump half\nat 2.05 click MapRatingIncrese_Close_btn\n";
    for (int i = 0; i < 20; ++i) script += "at " + std::to_string(1.0 + i * 0.1 + (i >= 10 ? 0.2 : 0)) + " click UpdateLevel_btn\n";
    script += "at 3.4 click GiftBox_Btn\nat 3.5 click Achivement_btn\nat 3.6 dump full\nat 3.7 click AchivemantBox_0_Get_btn\n"
              "at 3.8 dump claimed";
    g.Play(script, 4);
    EXPECT_EQ(G::TextOf(g.Dump("half"), "Currrant_Lvl_txt"), "LVL 11");
    const auto full = g.Dump("full"), claimed = g.Dump("claimed");
    EXPECT_TRUE(G::Shown(full, "Achivement_pnl"));
    EXPECT_EQ(G::Element(full, "AchivemantBox_0_CurrantSpeed_Slider").value("value", 0.0), 100.0);
    EXPECT_TRUE(G::Enabled(full, "AchivemantBox_0_Get_btn"));
    EXPECT_FALSE(G::Enabled(full, "AchivemantBox_1_Get_btn"));
    EXPECT_EQ(G::TextOf(full, "AchivemantBox_0_CurrantSpeed_txt"), "Speed\n5%");
    EXPECT_EQ(G::TextOf(claimed, "AchivemantBox_0_CurrantSpeed_txt"), "Speed\n10%");
    EXPECT_FALSE(G::Enabled(claimed, "AchivemantBox_0_Get_btn"));
    EXPECT_EQ(G::Element(claimed, "AchivemantBox_0_CurrantSpeed_Star_Slider").value("value", 0.0), 1.0);
    EXPECT_EQ(g.Stored("MeadowCurrantSpeedBonus_slider"), "0");

    // The claim made with five stars adds 5 and raises the increase to 10.
    g.Pref("MeadowCurrantSpeedBonus_StarValue", "int", "5");
    g.Pref("MeadowCurrantSpeedBonus_slider", "int", "100");
    g.Play("at 1 click GiftBox_Btn\nat 1.1 click Achivement_btn\nat 1.2 click AchivemantBox_0_Get_btn\nat 1.3 dump sixth", 2);
    const auto sixth = g.Dump("sixth");
    EXPECT_EQ(G::TextOf(sixth, "AchivemantBox_0_CurrantSpeed_txt"), "Speed\n15%");
    EXPECT_EQ(G::TextOf(sixth, "AchivemantBox_0_CurrantBonusSpeed_txt"), "Current Speed Bonus: +10%");
    EXPECT_EQ(G::Element(sixth, "AchivemantBox_0_CurrantSpeed_Star_Slider").value("value", 1.0), 0.0);
}

TEST_F(CollectionPlayerTest, ABoostOfferCountsDownFromTenWithItsEffectLateThenLapses) {
    // Offers are drawn every 20 seconds; look at each draw until one appears.
    const char* offers[] = {"BootTime", "Plus2Hores", "TwoXExperience"};
    std::string script;
    for (int k = 1; k <= 6; ++k)
        for (double d : {0.1, 5.6, 10.1}) script += "at " + std::to_string(20 * k + d) + " dump o" + std::to_string(k) + "_" + std::to_string(int(d)) + "\n";
    g.Play(script, 131);
    bool seen = false;
    for (int k = 1; k <= 6 && !seen; ++k) {
        const auto first = g.Dump("o" + std::to_string(k) + "_0");
        for (const char* o : offers) {
            if (!G::Shown(first, o)) continue;
            SCOPED_TRACE(std::string(o) + " at " + std::to_string(20 * k));
            seen = true;
            EXPECT_NEAR(G::Element(first, std::string(o) + "_Slider").value("value", 0.0), 9.9, 0.05);
            EXPECT_FALSE(G::Shown(first, std::string(o) + "_PS"));
            EXPECT_FALSE(G::Shown(first, std::string(o) + "_Timer"));
            const auto late = g.Dump("o" + std::to_string(k) + "_5");
            EXPECT_TRUE(G::Shown(late, std::string(o) + "_PS"));
            EXPECT_NEAR(G::Element(late, std::string(o) + "_Slider").value("value", 0.0), 4.4, 0.05);
            EXPECT_FALSE(G::Shown(g.Dump("o" + std::to_string(k) + "_10"), o));
            break;
        }
    }
    EXPECT_TRUE(seen) << "no offer in six draws";
}

TEST_F(CollectionPlayerTest, WithNoBoxLeftTheOpenButtonsVideoBringsOneAndThePageShowsIt) {
    g.Play("at 6 click GiftBox_Btn\nat 6.1 dump opened\nat 6.2 click Gift_btn\nat 6.3 dump none\nat 6.5 click Opan_btn\n"
           "at 6.7 dump playing\nat 7 ad-earn\nat 7.2 dump earned",
           8);
    EXPECT_FALSE(G::Shown(g.Dump("opened"), "GiftBox_Pnl"));  // no box: the collection opens on its pages
    const auto none = g.Dump("none"), playing = g.Dump("playing"), earned = g.Dump("earned");
    EXPECT_TRUE(G::Shown(none, "GiftBox_Price_txt"));
    EXPECT_FALSE(G::Shown(none, "Opan_txt"));
    EXPECT_EQ(G::Element(none, "Opan_btn").value("sprite", ""), "button_video_orange");
    EXPECT_TRUE(G::Shown(playing, "HouseAd_Rewarded"));
    EXPECT_EQ(G::TextOf(earned, "GiftBox_txt"), "1");
    EXPECT_TRUE(G::Shown(earned, "GiftBox_Pnl"));
    EXPECT_TRUE(G::Shown(earned, "Opan_txt"));
    EXPECT_FALSE(G::Shown(earned, "GiftBox_Price_txt"));
    EXPECT_EQ(G::Element(earned, "Opan_btn").value("sprite", ""), "button_green");
    EXPECT_EQ(G::TextOf(earned, "MegaHorseBox_0_Row_0_Value_txt"), "0/3");  // the box is not opened by itself
}
}  // namespace
