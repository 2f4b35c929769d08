// The track row: each button's state from the player level and ownership, purchase with its
// not-enough-coins notice, selection of the current track, and the new-star notice.
#include <gtest/gtest.h>

#include "UiTestScene.h"

namespace {
// Checks the track row by setting the player level, coins and ownership, then calling the screen's
// refresh, purchase or selection method. UpdateValue_Map_btn derives the look of the buttons from
// that state, while MapUnlock_btn_press and SelectedMap may change the current track and with it
// the cameras and selection markers. No frames run, so what a check sees was done within the call
// itself.
class UiTrackListTest : public testing::Test {
protected:
    // Riverside is the track under test, needing level 3 and 1500 coins. Dunes stays locked
    // throughout, and the fourth button has no track.
    UiTestScene s{{{"Meadow", 1, 0}, {"Riverside", 3, 1500}, {"Dunes", 6, 90000}}, 4};

    // Shown children of a track button, as a string of the shown indices ("12", "34", "").
    std::string ShownChildren(size_t track) {
        std::string out;
        // Counting starts at 1 because child 0 is the selection marker, which does not depend on
        // level or ownership.
        for (int c = 1; c <= 4; ++c)
            if (s.ButtonChild(track, c)->ActiveSelf()) out += std::to_string(c);
        return out;
    }
};

TEST_F(UiTrackListTest, EachButtonShowsOutOfReachBuyableOrOwned) {
    struct Case {
        int level;
        bool riversideOwned;
        bool interactable;
        const char* shown;  // 1 lock, 2 level requirement, 3 price, 4 buy badge
    };
    const Case cases[] = {
        {2, false, false, "12"},  // out of reach
        {3, false, true, "34"},   // the unlock level itself: buyable, no lock
        {9, false, true, "34"},
        {9, true, true, ""},      // owned
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + (c.riversideOwned ? " owned" : ""));
        GameManager::LevelNo = c.level;
        s.Map(1).ThisIslocked = !c.riversideOwned;
        s.ui->UpdateValue_Map_btn();
        EXPECT_EQ(s.ui->AllLevel_btn_List[1]->interactable, c.interactable);
        EXPECT_EQ(ShownChildren(1), c.shown);
        // Both labels are filled in every case, even when hidden, as in the owned row where no
        // child from 1 to 4 is shown.
        EXPECT_EQ(s.ButtonChild(1, 2)->GetComponent<Text>()->text, "LVL 3");
        EXPECT_EQ(s.ButtonChild(1, 3)->GetComponent<Text>()->text, "1.5K");
    }
}

TEST_F(UiTrackListTest, FirstTrackIsOwnedWhateverTheStoreSaysAndSpareButtonsAreHidden) {
    // The lock is written straight to the store; the refresh has to clear it, or a new player
    // could be left without a track.
    s.store.SetInt("MeadowThisIslocked", 1);
    s.ui->UpdateValue_Map_btn();
    EXPECT_FALSE(s.Map(0).ThisIslocked);
    EXPECT_EQ(ShownChildren(0), "");
    EXPECT_TRUE(s.ButtonChild(0, 0)->ActiveSelf());  // the selection marker is left alone
    EXPECT_FALSE(s.Find("Map_btn_3")->ActiveSelf());  // three tracks, four buttons
}

TEST_F(UiTrackListTest, TooFewCoinsRaiseTheNoticeAndChangeNothing) {
    GameManager::LevelNo = 3;
    // One coin short of 1500, the nearest balance that must still be refused.
    GameManager::TotalCoins = 1499;
    s.ui->UpdateValue_Map_btn();
    s.ui->MapUnlock_btn_press(1);
    EXPECT_TRUE(s.Shown("NotEnufeCoins_pnl"));
    EXPECT_EQ(s.TextOf("NotEnufeCoins_Title_txt"), "Riverside");
    EXPECT_EQ(s.TextOf("NotEnufeCoins_Msg_txt"), "TO PURCHASE THE TRACK YOU NEED:");
    // The notice gives the full price, not the single missing coin, and has no space after the
    // dollar sign, unlike the main bar.
    EXPECT_EQ(s.TextOf("NotEnufeCoins_Coins_txt"), "$1.5K");
    EXPECT_EQ(GameManager::TotalCoins.Get(), 1499);
    EXPECT_TRUE(s.Map(1).ThisIslocked);
    EXPECT_EQ(s.gm->CurrantMap, s.tracks[0]);
}

TEST_F(UiTrackListTest, PurchaseWithTheExactPriceMakesTheTrackCurrentAtOnce) {
    GameManager::LevelNo = 3;
    GameManager::TotalCoins = 1500;
    s.ui->UpdateValue_Map_btn();
    s.ui->MapUnlock_btn_press(1);
    EXPECT_EQ(GameManager::TotalCoins.Get(), 0);
    EXPECT_FALSE(s.Map(1).ThisIslocked);
    // The fallback of 1 means locked, so a key that was never written would fail this check.
    EXPECT_EQ(s.store.GetInt("RiversideThisIslocked", 1), 0);
    EXPECT_FALSE(s.Shown("NotEnufeCoins_pnl"));
    EXPECT_EQ(s.gm->CurrantMap, s.tracks[1]);
    // The builder left this track switched off, so the purchase itself must have activated it.
    EXPECT_TRUE(s.tracks[1]->Object()->ActiveSelf());
    EXPECT_TRUE(s.tracks[1]->Camera->ActiveSelf());
    EXPECT_FALSE(s.tracks[0]->Camera->ActiveSelf());
    EXPECT_FALSE(s.tracks[2]->Camera->ActiveSelf());
    EXPECT_TRUE(s.ButtonChild(1, 0)->ActiveSelf());
    EXPECT_FALSE(s.ButtonChild(0, 0)->ActiveSelf());
    EXPECT_EQ(ShownChildren(1), "");
}

TEST_F(UiTrackListTest, SelectionSwitchesAmongOwnedTracksOnlyAndKeepsThemRunning) {
    // Level 9 meets the requirement of all three tracks, so only missing ownership can refuse
    // Dunes below.
    GameManager::LevelNo = 9;
    s.Map(1).ThisIslocked = false;
    s.ui->SelectedMap(2);  // still locked: nothing changes
    EXPECT_EQ(s.gm->CurrantMap, s.tracks[0]);
    EXPECT_TRUE(s.tracks[0]->Camera->ActiveSelf());

    s.ui->SelectedMap(1);
    EXPECT_EQ(s.gm->CurrantMap, s.tracks[1]);
    s.ui->SelectedMap(0);
    EXPECT_EQ(s.gm->CurrantMap, s.tracks[0]);
    EXPECT_TRUE(s.tracks[0]->Camera->ActiveSelf());
    EXPECT_FALSE(s.tracks[1]->Camera->ActiveSelf());
    EXPECT_TRUE(s.tracks[1]->Object()->ActiveSelf());  // an owned track keeps earning
    EXPECT_TRUE(s.ButtonChild(0, 0)->ActiveSelf());
    EXPECT_FALSE(s.ButtonChild(1, 0)->ActiveSelf());

    // Indexes past the end and below zero must be ignored by both methods, leaving the current
    // track as it was.
    s.ui->SelectedMap(7);  // no such track
    s.ui->MapUnlock_btn_press(-1);
    EXPECT_EQ(s.gm->CurrantMap, s.tracks[0]);
}

TEST_F(UiTrackListTest, NewStarNoticeNamesTheCurrentTrack) {
    s.gm->CurrantMap = s.tracks[1];
    // Slightly above two, as a sum of small rating steps could be: the label rounds it to three
    // decimals, giving 2.000, and the slider holds it as a float.
    s.ui->MapRatingIncreseActive(2.0000000001);
    EXPECT_TRUE(s.Shown("MapRatingIncreseEffact_pnl"));
    EXPECT_EQ(s.TextOf("MapRatingIncreseEffact_MapRating_txt"), "2.000");
    EXPECT_FLOAT_EQ(s.ui->MapRatingIncreseEffact_MapRating_slider->Value(), 2.0f);
    EXPECT_EQ(s.TextOf("MapRatingIncreseEffact_MapName_txt"), "Riverside");
}
}  // namespace
