// The speed-bonus cards: the claim enabled exactly when the bar is full, what each claim adds as
// the stars cycle, the card's texts, stored values out of range, and the collection's badge.
#include <gtest/gtest.h>

#include "ErrorLine.h"
#include "CollectionTestScene.h"
#include "platform/Log.h"

namespace {
// Follows the speed bonus from a track's stored values to its card and back. A test changes a
// value on the map or in the store, runs a frame so that the card picks it up, presses the claim
// button and checks both the stored values and the texts. The frame before a press matters,
// because that is when the button is switched on or off. The fixture opens the collection with the
// achievement page showing; the badge test closes that page itself, since the badge depends on it.
class AchievementTest : public testing::Test {
protected:
    AchievementTest() {
        c.OpenCollection();
        c.collection->Achivement_pnl->SetActive(true);
        c.Frame();
    }
    AchivemantBox& Card() { return *c.achievementCards[0]; }
    MapData& Map() { return c.s.Map(0); }

    CollectionTestScene c;
};

TEST_F(AchievementTest, AFreshTrackReadsItsDefaults) {
    EXPECT_EQ(Card().CurrantBonusSpeed_txt->text, "Current Speed Bonus: +5%");
    EXPECT_EQ(Card().CurrantSpeed_txt->text, "Speed\n5%");
    EXPECT_EQ(Card().MapName_txt->text, "Meadow");
    EXPECT_EQ(Card().Map_ic->sprite, "track_0");
    EXPECT_EQ(c.achievementCards[2]->Map_ic->sprite, "track_2");
    EXPECT_FALSE(Card().Get_btn->interactable);
    EXPECT_EQ(Card().Get_btn->Object()->GetComponent<Image>()->sprite, "button_grey");
}

TEST_F(AchievementTest, TheClaimIsEnabledExactlyWhenTheBarIsFullAndEmptiesItWhollyOnClaim) {
    // The claim opens at 100 and stays open above it, since the bar is not capped.
    const std::pair<int32_t, bool> cases[] = {{0, false}, {95, false}, {100, true}, {105, true}, {100000, true}};
    for (auto [progress, enabled] : cases) {
        SCOPED_TRACE(progress);
        Map().CurrantSpeedBonus_sliderValue = progress;
        c.Frame();
        EXPECT_EQ(Card().Get_btn->interactable, enabled);
        EXPECT_EQ(Card().Get_btn->Object()->GetComponent<Image>()->sprite, enabled ? "button_green" : "button_grey");
    }
    // A claim taken at 105 leaves 0, not the 5 left over, and raises the bonus from 5 to 10 by the
    // current increase.
    Map().CurrantSpeedBonus_sliderValue = 105;
    c.Frame();
    ASSERT_TRUE(Card().Get_btn->Press());
    EXPECT_EQ(Map().CurrantSpeedBonus_sliderValue.Get(), 0);
    EXPECT_EQ(Map().CurrantSpeedBonus.Get(), 10);
    // A track level-up adds 5 toward the next claim.
    Map().CurrantSpeedBonus_sliderValue = 95;
    // Coins to pay for the level-up, which then lifts the bar from 95 to exactly 100.
    GameManager::TotalCoins = 1000;
    c.s.tracks[0]->LevelUp();
    c.Frame();
    EXPECT_TRUE(Card().Get_btn->interactable);
}

// A claim adds the increase as it stood before the claim. With five stars showing, the claim also
// clears the stars and raises the increase: the sixth goes from 30 to 35 while the increase
// becomes 10, so the seventh gives 45.
TEST_F(AchievementTest, EverySixthClaimRaisesTheIncreaseByFive) {
    struct After {
        int32_t bonus, increase, stars;
    };
    // Thirteen claims cover two full star cycles and the first claim that adds 15 (95 + 15 = 110).
    const After expected[] = {{10, 5, 1},  {15, 5, 2},  {20, 5, 3},  {25, 5, 4},  {30, 5, 5},  {35, 10, 0},
                              {45, 10, 1}, {55, 10, 2}, {65, 10, 3}, {75, 10, 4}, {85, 10, 5}, {95, 15, 0}, {110, 15, 1}};
    for (size_t n = 0; n < std::size(expected); ++n) {
        SCOPED_TRACE("claim " + std::to_string(n + 1));
        Map().CurrantSpeedBonus_sliderValue = 100;
        c.Frame();
        ASSERT_TRUE(Card().Get_btn->Press());
        // A second frame lets the card redraw with the values the claim has just changed.
        c.Frame();
        EXPECT_EQ(Map().CurrantSpeedBonus.Get(), expected[n].bonus);
        EXPECT_EQ(Map().CurrantSpeedBonus_Increse_Value.Get(), expected[n].increase);
        EXPECT_EQ(Map().CurrantSpeedBonus_StarSliderValue.Get(), expected[n].stars);
        EXPECT_EQ(Card().CurrantSpeed_Star_Slider->Value(), static_cast<float>(expected[n].stars));
        EXPECT_EQ(Card().CurrantSpeed_txt->text, "Speed\n" + std::to_string(expected[n].bonus) + "%");
        EXPECT_EQ(Card().CurrantBonusSpeed_txt->text, "Current Speed Bonus: +" + std::to_string(expected[n].increase) + "%");
    }
}

TEST_F(AchievementTest, StoredValuesOutOfRangeNeverMakeAClaimLowerTheBonus) {
    // Written straight to the store, past the map's own setters. An increase of -20 is read as 5
    // and nine stars as 5, so the claim adds 5 to the bonus and counts as the one that ends the
    // star cycle.
    c.s.store.SetInt("MeadowCurrantSpeedBonus_Increse_Value", -20);
    c.s.store.SetInt("MeadowCurrantSpeedBonus_StarValue", 9);
    c.s.store.SetInt("MeadowCurrantSpeedBonus_slider", 100);
    // Started before the frame that reads the bad values, so that their error lines are caught.
    Log::Capture log;
    c.Frame();
    EXPECT_EQ(Card().CurrantBonusSpeed_txt->text, "Current Speed Bonus: +5%");
    EXPECT_EQ(Card().CurrantSpeed_Star_Slider->Value(), 5.0f);
    EXPECT_TRUE(ErrorNames(log, "MeadowCurrantSpeedBonus_Increse_Value", "-20"));
    EXPECT_TRUE(ErrorNames(log, "MeadowCurrantSpeedBonus_StarValue", "9"));
    ASSERT_TRUE(Card().Get_btn->Press());
    EXPECT_EQ(Map().CurrantSpeedBonus.Get(), 10);
    EXPECT_EQ(Map().CurrantSpeedBonus_StarSliderValue.Get(), 0);  // the claim at five stars
    EXPECT_EQ(Map().CurrantSpeedBonus_Increse_Value.Get(), 10);
}

TEST_F(AchievementTest, TheBadgeShowsOnOpeningWhenABarIsFullAndTheAchievementPageClosed) {
    SceneObject* badge = c.collection->Achivement_btn->Object()->Child(0);
    // The badge is decided as the collection opens, so each case closes the collection and opens
    // it again.
    auto reopen = [&] {
        c.collection->Object()->SetActive(false);
        c.OpenCollection();
    };
    c.collection->Achivement_pnl->SetActive(false);
    reopen();
    EXPECT_FALSE(badge->ActiveSelf());
    c.s.Map(2).CurrantSpeedBonus_sliderValue = 100;  // any track
    reopen();
    EXPECT_TRUE(badge->ActiveSelf());
    c.collection->Achivment_btn_press();
    EXPECT_FALSE(badge->ActiveSelf());
    // The bar on track 2 is still full here, so the open achievement page alone keeps the badge
    // hidden.
    c.collection->Achivement_pnl->SetActive(true);
    reopen();
    EXPECT_FALSE(badge->ActiveSelf());
}
}  // namespace
