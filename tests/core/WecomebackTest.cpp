// Offline earnings: whole hours (capped at eight) times every owned track's horses and earning,
// the manager perk, one payment on hiding, and sums past 32 bits.
#include <gtest/gtest.h>

#include <memory>

#include "boosts/PersonalManager_pnl.h"
#include "core/GameManager.h"
#include "core/TargetTime.h"
#include "core/Wecomeback_pnl.h"
#include "platform/Clock.h"
#include "platform/PrefStore.h"
#include "platform/Scene.h"
#include "platform/Ui.h"
#include "tracks/MapManagment.h"

namespace {
// Checks the coins credited for time spent away. The fixture installs its own store, scene and
// simulated clock as the process-wide ones, then builds a game manager and an inactive panel with
// its texts and slider. A test adds tracks as store records, calls AwayFor to stamp the quit time
// and move the clock on, and then calls Calculate or activates the panel. Hiding the panel or
// clearing the scene moves the counted coins into the static GameManager::TotalCoins, so tests
// compare that total before and after or set it themselves.
class WecomebackTest : public ::testing::Test {
protected:
    WecomebackTest() {
        PrefStore::SetMain(&store);
        Scene::SetMain(&scene);
        WallClock::SetMain(clock);
        game = scene.CreateObject("GameManager")->AddComponent<GameManager>();
        panelObject = scene.CreateObject("WelComeBack_pnl");
        // The object is made inactive before the component joins it, so the first showing happens
        // inside a test, once its tracks and the quit stamp exist.
        panelObject->SetActive(false);
        panel = panelObject->AddComponent<Wecomeback_pnl>();
        panel->Coins_txt = scene.CreateObject("Coins_txt", panelObject)->AddComponent<Text>();
        panel->Double_Coins_txt = scene.CreateObject("Double_Coins_txt", panelObject)->AddComponent<Text>();
        panel->Double_Coins_txt->text = "$ ?";
        panel->slider = scene.CreateObject("slider", panelObject)->AddComponent<Slider>();
        // The range matches the cap of eight hours, so the slider can hold each expected hour
        // count unchanged.
        panel->slider->SetRange(0, 8);
    }
    ~WecomebackTest() override {
        // Clearing comes first because it makes an open panel pay; the scene, store and clock
        // pointers are dropped only after that.
        scene.Clear();
        Scene::SetMain(nullptr);
        PrefStore::SetMain(nullptr);
        WallClock::SetMain(nullptr);
    }
    // A track's record as the store holds it; its scene object stays inactive (it need not run).
    void AddTrack(const std::string& name, bool owned, int32_t horses, int32_t earning) {
        SceneObject* o = scene.CreateObject(name);
        o->SetActive(false);
        auto* m = o->AddComponent<MapManagment>();
        m->mapData.MapName = name;
        m->mapData.Bind();
        // The flag is inverted: 0 marks an owned track, 1 a locked one. The three values are
        // written after Bind, so the record has to read the store when asked and not keep what it
        // found while binding.
        store.SetInt(name + "ThisIslocked", owned ? 0 : 1);
        store.SetInt(name + "TotalHores", horses);
        store.SetInt(name + "HoresEarnCoin", earning);
        game->AllMapList.push_back(m);
    }
    // Stamps the present as the quit time and then moves the clock, so the next count sees this
    // many seconds away. Tracks may be added before or after, but the count must come later.
    void AwayFor(int64_t seconds) {
        TargetTime::SetTime("OffLineGameEarnig");
        clock->Advance(static_cast<double>(seconds));
    }

    PrefStore store;
    std::shared_ptr<SimulatedWallClock> clock = std::make_shared<SimulatedWallClock>(LocalDateTime{2026, 12, 22, 10, 0, 0});
    Scene scene;
    GameManager* game = nullptr;
    SceneObject* panelObject = nullptr;
    Wecomeback_pnl* panel = nullptr;
};

TEST_F(WecomebackTest, CountsWholeHoursUpToEight) {
    AddTrack("Meadow", true, 1, 1);
    // Part hours are dropped, so 1 h 59 min counts as 1; three days are 72 hours and stop at 8.
    const std::pair<int64_t, int32_t> cases[] = {{59 * 60, 0}, {3600 + 59 * 60, 1}, {2 * 3600 + 30, 2}, {3 * 86400, 8}};
    for (auto [seconds, hours] : cases) {
        SCOPED_TRACE(seconds);
        clock->Set({2026, 12, 22, 10, 0, 0});
        AwayFor(seconds);
        panel->Calculate();
        EXPECT_EQ(panel->Hours, hours);
        EXPECT_EQ(panel->slider->Value(), static_cast<float>(hours));
        // One horse earning 1 pays 3 an hour, so the capped row gives 24.
        EXPECT_EQ(panel->Coins, hours * 3);
    }
}

TEST_F(WecomebackTest, OwnedTracksPayHorsesTimesEarningTimesHoursTimesThreeOnceWhenHidden) {
    AddTrack("Meadow", true, 3, 10);
    AddTrack("Willow", true, 1, 50);
    AddTrack("Silver", false, 40, 1000);  // not owned: nothing
    AwayFor(2 * 3600 + 10);
    panelObject->SetActive(true);
    // (3 * 10 + 1 * 50) * 2 hours * 3 = 480, and the video label offers twice that. Counting the
    // locked track would have added 40 * 1000 * 2 * 3 = 240000.
    EXPECT_EQ(panel->Coins, 480);
    EXPECT_EQ(panel->Coins_txt->text, "480");
    EXPECT_EQ(panel->Double_Coins_txt->text, "$ 960");

    // The total is static and may carry coins from an earlier test, so the payment is measured as
    // a difference.
    const int64_t before = GameManager::TotalCoins;
    panelObject->SetActive(false);
    EXPECT_EQ(GameManager::TotalCoins - before, 480);
    panelObject->SetActive(true);  // shown again in the same run: no new count
    EXPECT_EQ(panel->Coins, 480);
}

TEST_F(WecomebackTest, ManagerPerkDoublesTheAmountAndLeavesTheVideoLabel) {
    AddTrack("Meadow", true, 3, 10);
    AddTrack("Willow", true, 1, 50);
    AwayFor(2 * 3600);
    panelObject->SetActive(true);
    PersonalManager_pnl::PersonalManager = true;
    // The first count gave 480 coins and the label "$ 960". The second doubles the coins to 960
    // but must not raise the label to 1920.
    panel->Calculate();  // the perk earned while the panel is open
    // The flag is static, so it is put back at once, before the checks and before later tests can
    // see it.
    PersonalManager_pnl::PersonalManager = false;
    EXPECT_EQ(panel->Coins, 960);
    EXPECT_EQ(panel->Coins_txt->text, "960");
    EXPECT_EQ(panel->Double_Coins_txt->text, "$ 960") << "keeps the text of the first count";
}

TEST_F(WecomebackTest, LateGameSumsPassThirtyTwoBitsExactly) {
    AddTrack("Meadow", true, 30, 2'000'000'000);
    AddTrack("Willow", true, 36, 2'100'000'000);
    AwayFor(9 * 3600);
    panelObject->SetActive(true);
    // The braces widen each product to 64 bits before multiplying: (60,000,000,000 +
    // 75,600,000,000) * 8 * 3 = 3,254,400,000,000. Nine hours away still count as 8.
    const int64_t expected = (int64_t{30} * 2'000'000'000 + int64_t{36} * 2'100'000'000) * 8 * 3;
    EXPECT_EQ(panel->Coins, expected);
    // A start of 5 shows that the payment is added to the total and does not replace it.
    GameManager::TotalCoins = 5;
    panelObject->SetActive(false);
    EXPECT_EQ(GameManager::TotalCoins, 5 + expected);
}

TEST_F(WecomebackTest, APanelStillOpenWhenTheGameQuitsStillPays) {
    // Quitting stamps a new quit time, so coins not paid now would be lost for good.
    AddTrack("Meadow", true, 2, 5);
    AwayFor(3 * 3600);
    panelObject->SetActive(true);
    const int64_t before = GameManager::TotalCoins;
    // The scene is cleared with the panel still active, so teardown itself has to trigger the
    // payment: 2 * 5 * 3 hours * 3 = 90.
    scene.Clear();
    EXPECT_EQ(GameManager::TotalCoins, before + 2 * 5 * 3 * 3);
}
// Negative herds or earnings in the store read as the track's defaults: nothing is ever paid negative.
TEST_F(WecomebackTest, NegativeStoredHerdsOrEarningsNeverPayANegativeAmount) {
    // Each track has one negative value and one good one, so the default for horses and the
    // default for earning are each seen separately in the sum.
    AddTrack("Meadow", true, -5, 3);
    AddTrack("Willow", true, 2, -1000);
    AwayFor(3 * 3600);
    panelObject->SetActive(true);
    EXPECT_GE(panel->Coins, 0);
    const int32_t starting = game->AllMapList[1]->mapData.StartingHoresEarning;
    EXPECT_EQ(panel->Coins, (1 * 3 + 2 * starting) * 3 * 3) << "the defaults: one horse, the starting earning";
    EXPECT_EQ(store.GetInt("MeadowTotalHores"), -5) << "a read writes nothing back";
}
}  // namespace
