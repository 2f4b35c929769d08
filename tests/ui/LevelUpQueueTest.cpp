// Two player level-ups in quick succession: each opens its own level-up panel in turn, and each
// panel pays its own bonus and gift box.
#include <gtest/gtest.h>

#include "UiTestScene.h"
#include "platform/PanelStack.h"

TEST(LevelUpQueueTest, TwoQuickLevelUpsPayTwoBonusesAndTwoGiftBoxes) {
    UiTestScene s{{{"Meadow", 1, 0}, {"Riverside", 3, 100}}};
    GameManager::TotalCoins = 1000;
    s.ui->MainLevelUp_btn_press();
    const int32_t first = s.levelUp->Bonus;
    s.ui->MainLevelUp_btn_press();  // while the first panel stands open
    EXPECT_EQ(GameManager::LevelNo.Get(), 3);
    EXPECT_EQ(s.levelUp->Bonus, first) << "the second level-up overwrote the open panel's bonus";
    EXPECT_EQ(PanelStack::Waiting(s.scene), 1);

    s.levelUp->Object()->SetActive(false);
    PanelStack::OpenNext(s.scene);  // what the frame's due calls do after a close
    EXPECT_TRUE(s.levelUp->Object()->ActiveSelf());
    EXPECT_EQ(s.levelUp->LevelUpPnl_Level_txt->text, "LVL 3/3");
    const int32_t second = s.levelUp->Bonus;
    s.levelUp->Object()->SetActive(false);

    EXPECT_EQ(GameManager::TotalCoins.Get(), 1000 + first + second);
    EXPECT_EQ(GameManager::GiftBoxCounter.Get(), 2);
    EXPECT_EQ(PanelStack::Waiting(s.scene), 0);
}
