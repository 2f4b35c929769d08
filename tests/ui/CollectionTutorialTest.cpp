// The tutorial steps that the collection's panels advance (3 to 10) and the pointer hides they make.
#include <gtest/gtest.h>

#include "CollectionTestScene.h"

namespace {
class CollectionTutorialTest : public testing::Test {
protected:
    bool Hand() const { return c.s.ui->Hand->ActiveSelf(); }
    int32_t Step() const { return GameManager::GameTutorial; }
    void HideHand() { c.s.ui->Hand->SetActive(false); }

    CollectionTestScene c;
};

TEST_F(CollectionTutorialTest, ThePlayerIsLedFromTheGiftBoxToTheClaimedMegaHorse) {
    GameManager::GameTutorial = 3;
    GameManager::GiftBoxCounter = 2;
    HideHand();
    c.OpenCollection();  // the gift-box page opens with it and refreshes
    EXPECT_EQ(Step(), 4);
    EXPECT_TRUE(Hand());

    c.giftBox->Opan_btn_press();
    EXPECT_EQ(Step(), 5);  // the part panel is shown
    EXPECT_TRUE(Hand());
    c.partPanel->Object()->SetActive(false);
    EXPECT_FALSE(Hand());
    EXPECT_EQ(Step(), 5);

    // Step 5 to 6 belongs to the tracks; the collection takes over at 6.
    c.collection->Object()->SetActive(false);
    GameManager::GameTutorial = 6;
    c.s.ui->Hand->SetActive(true);
    c.OpenCollection();
    EXPECT_FALSE(Hand());
    c.giftBox->Object()->SetActive(false);
    c.Frame();
    EXPECT_EQ(Step(), 6);  // the first track's bar is not full yet
    c.s.Map(0).CurrantSpeedBonus_sliderValue = 100;
    c.Frame();
    EXPECT_EQ(Step(), 7);
    EXPECT_TRUE(Hand());

    c.collection->Achivment_btn_press();
    EXPECT_FALSE(Hand());
    c.collection->MegaHores_pnl->SetActive(false);
    c.collection->Achivement_pnl->SetActive(true);
    c.Frame();
    EXPECT_EQ(Step(), 8);
    EXPECT_TRUE(Hand());
    c.achievementCards[0]->Get_btn_press();
    EXPECT_FALSE(Hand());

    c.collection->Achivement_pnl->SetActive(false);
    c.collection->MegaHores_pnl->SetActive(true);
    c.Frame();
    EXPECT_EQ(Step(), 8);  // the first mega horse is not complete
    c.Complete(0, 0);
    c.Frame();
    EXPECT_EQ(Step(), 9);
    EXPECT_TRUE(Hand());

    c.megaCards[0]->Claim_btn_press(0);
    EXPECT_EQ(Step(), 10);  // the hand-out panel is shown
    EXPECT_TRUE(Hand());
    c.unlock->Get_btn_press();
    EXPECT_FALSE(Hand());
    EXPECT_EQ(Step(), 10);
}

TEST_F(CollectionTutorialTest, StepsSixToEightPassInOneFrameWhenTheAchievementPageIsAlreadyOpen) {
    c.s.Map(0).CurrantSpeedBonus_sliderValue = 100;
    GameManager::GameTutorial = 6;
    c.OpenCollection();
    c.collection->Achivement_pnl->SetActive(true);
    c.Frame();
    EXPECT_EQ(Step(), 8);
    EXPECT_TRUE(Hand());
}

TEST_F(CollectionTutorialTest, TheOpenButtonHidesThePointerWhenItHandsOutNoPart) {
    GameManager::GameTutorial = 4;
    GameManager::GiftBoxCounter = 0;
    c.s.ui->Hand->SetActive(true);
    c.giftBox->Object()->SetActive(true);
    c.giftBox->Opan_btn_press();  // asks for a video
    EXPECT_FALSE(Hand());
    EXPECT_EQ(Step(), 4);
}

TEST_F(CollectionTutorialTest, AtStepNineClosingTheCollectionOrTheAchievementTabHidesThePointer) {
    for (bool viaTab : {true, false}) {
        SCOPED_TRACE(viaTab ? "tab" : "close");
        GameManager::GameTutorial = 9;
        c.OpenCollection();
        c.s.ui->Hand->SetActive(true);
        if (viaTab)
            c.collection->Achivment_btn_press();
        else
            c.collection->Object()->SetActive(false);
        EXPECT_FALSE(Hand());
        c.collection->Object()->SetActive(false);
    }
}
}  // namespace
