// The player level-up panel: the preview of the next track, the bonus, and the payment with its
// follow-ups on every hide.
#include <gtest/gtest.h>

#include "UiTestScene.h"

namespace {
// Opens the panel through the UI at a chosen level and then hides it, since hiding is what pays
// and triggers the follow-ups. Opening reads LevelNo and moves TargetLevelNo, the index of the
// previewed track, which carries over to the next opening in the same scene. Coins and gift boxes
// are running totals too, so later expectations build on earlier hides.
class LevelUpPanelTest : public testing::Test {
protected:
    // Unlock levels 1, 3 and 5.
    UiTestScene s{{{"Meadow", 1, 0}, {"Riverside", 3, 100}, {"Dunes", 5, 900}}};

    void Open(int newLevel) {
        // The level must be set first, because opening works out the preview and the bonus from
        // it.
        GameManager::LevelNo = newLevel;
        s.ui->OpanLevelUp_Pnl();
    }
};

TEST_F(LevelUpPanelTest, PreviewShowsTheNextTrackAndMovesOnAfterItsUnlockLevel) {
    struct Step {
        int level;
        const char* levelText;
        const char* newTrack;
        bool green;
        bool lockShown;
        int target;
        float min, max;
        const char* picture;
    };
    // One player climbing level by level.
    const Step steps[] = {
        {2, "LVL 2/3", "NEW TRACK", false, true, 1, 1, 3, "track_1"},
        {3, "LVL 3/3", "NEW TRACK UNLOCK", true, false, 1, 1, 3, "track_1"},
        {4, "LVL 4/5", "NEW TRACK", false, true, 2, 3, 5, "track_2"},
        {5, "LVL 5/5", "NEW TRACK UNLOCK", true, false, 2, 3, 5, "track_2"},
    };
    // Order matters, as the target carries over. At level 3 track 1 is just unlocked and still
    // shown; level 4 is past it, so the target becomes 2 and the slider runs from 3, track 1's
    // level, to 5, track 2's.
    for (const Step& st : steps) {
        SCOPED_TRACE("level " + std::to_string(st.level));
        Open(st.level);
        LevelUp_pnl& p = *s.levelUp;
        EXPECT_TRUE(p.Object()->ActiveSelf());
        EXPECT_EQ(p.LevelUpPnl_Level_txt->text, st.levelText);
        EXPECT_EQ(p.NewTrack_txt->text, st.newTrack);
        // The parentheses around each colour keep the macro from splitting its arguments at the
        // commas inside the braces.
        EXPECT_EQ(p.NewTrack_txt->color, st.green ? (Color{0, 1, 0, 1}) : (Color{1, 235.0f / 255, 4.0f / 255, 1}));
        EXPECT_EQ(p.Lock_ic->Object()->ActiveSelf(), st.lockShown);
        EXPECT_EQ(GameManager::TargetLevelNo.Get(), st.target);
        EXPECT_EQ(p.LevelUpPnl_LevelUp_slider->minValue, st.min);
        EXPECT_EQ(p.LevelUpPnl_LevelUp_slider->maxValue, st.max);
        EXPECT_EQ(p.LevelUpPnl_LevelUp_slider->Value(), static_cast<float>(st.level));
        EXPECT_EQ(p.Map_ic->sprite, st.picture);
        p.Object()->SetActive(false);
    }

    // Every track previewed: the old preview stays, the bonus is fresh and the panel still pays.
    Open(6);
    // With three tracks, 3 is one past the last index, so no track is left to preview.
    EXPECT_EQ(GameManager::TargetLevelNo.Get(), 3);
    EXPECT_EQ(s.levelUp->LevelUpPnl_Level_txt->text, "LVL 5/5");
    EXPECT_EQ(s.levelUp->NewTrack_txt->text, "NEW TRACK UNLOCK");
    EXPECT_EQ(s.levelUp->Map_ic->sprite, "track_2");
    EXPECT_EQ(s.levelUp->Bonus, 6 * 1000);
    EXPECT_EQ(s.levelUp->Bonus_txt->text, "$6K");
    // The four hides above have already paid, so the payment is measured from here.
    const int64_t before = GameManager::TotalCoins;
    s.levelUp->Object()->SetActive(false);
    EXPECT_EQ(GameManager::TotalCoins.Get(), before + 6000);
}

TEST_F(LevelUpPanelTest, EveryHidePaysTheBonusAndOneGiftBoxWhicheverControlHidIt) {
    Open(7);
    EXPECT_EQ(s.levelUp->Bonus, 7000);
    s.levelUp->Object()->SetActive(false);
    // 8 is the balance the scene starts with.
    EXPECT_EQ(GameManager::TotalCoins.Get(), 8 + 7000);
    EXPECT_EQ(GameManager::GiftBoxCounter.Get(), 1);
    EXPECT_EQ(s.CoinEffectPlays(), 1);

    // The doubling video's grant adds the same again before it hides the panel.
    Open(7);
    GameManager::TotalCoins = GameManager::TotalCoins + s.levelUp->Bonus;
    GameManager::GiftBoxCounter = GameManager::GiftBoxCounter + 1;
    s.ui->HidePanel("levelUp_Pnl");
    // Three payments of 7000: the first hide, the grant added by hand and the second hide. The
    // effect count is 2 because only the hides play it.
    EXPECT_EQ(GameManager::TotalCoins.Get(), 8 + 3 * 7000);
    EXPECT_EQ(GameManager::GiftBoxCounter.Get(), 3);
    EXPECT_EQ(s.CoinEffectPlays(), 2);
}

TEST_F(LevelUpPanelTest, ClosingAtLevelTenAsksForARating) {
    for (int level : {9, 10, 11}) {
        SCOPED_TRACE(level);
        // Hidden before each round, or the panel shown at level 10 would still be visible at 11.
        s.ui->RateUs_pnl->SetActive(false);
        Open(level);
        s.levelUp->Object()->SetActive(false);
        EXPECT_EQ(s.Shown("RateUs_pnl"), level == 10);
    }
}

TEST_F(LevelUpPanelTest, ClosingAtTutorialStepTwoAdvancesToThreeAndShowsThePointer) {
    for (int step : {1, 2, 3}) {
        SCOPED_TRACE(step);
        GameManager::GameTutorial = step;
        s.ui->Hand->SetActive(false);
        // Level 2 keeps the rating request out of this test, and steps 1 and 3 prove that their
        // neighbour alone advances.
        Open(2);
        s.levelUp->Object()->SetActive(false);
        EXPECT_EQ(GameManager::GameTutorial.Get(), step == 2 ? 3 : step);
        EXPECT_EQ(s.Shown("Hand"), step == 2);
    }
}
}  // namespace
