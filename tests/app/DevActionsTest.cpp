// The developer overlay's play-testing actions act through the game's own operations.
#include <gtest/gtest.h>

#include "app/DevActions.h"
#include "platform/DevTools.h"
#include "ui/UiTestScene.h"

namespace {
// Runs the first registered action whose label matches exactly, or fails the test when there is
// none, so RegisterDevActions must be called before the first lookup.
void RunAction(const std::string& label) {
    for (const DevTools::Action& a : DevTools::Actions())
        if (a.label == label) return a.run();
    ADD_FAILURE() << "no action " << label;
}
}  // namespace

TEST(DevActionsTest, CoinsAndTrackLevelsOnDemand) {
    RegisterDevActions();
    UiTestScene s{{{"Meadow", 1, 0}, {"Riverside", 3, 100}}};
    // Starting from 50 shows that the grant is added to the balance: 50 + 1000000 = 1000050.
    GameManager::TotalCoins = 50;
    RunAction("Grant $ 1M");
    EXPECT_EQ(GameManager::TotalCoins.Get(), 1000050);
    RunAction("Track level +10");
    EXPECT_EQ(s.Map(0).CurrantLevel.Get(), 11);
    EXPECT_EQ(GameManager::TotalCoins.Get(), 1000050) << "each level-up is granted before it is paid";
    RunAction("Own every track");
    EXPECT_FALSE(s.Map(1).ThisIslocked);
}
