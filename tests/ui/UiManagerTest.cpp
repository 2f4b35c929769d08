// The main screen: start-up, the bars recomputed from game state, the two level-up buttons, the
// reward popup, the advert gates, the web links and the attention pulse.
#include <gtest/gtest.h>

#include <memory>

#include "TempFolder.h"
#include "UiTestScene.h"
#include "boosts/PersonalManager_pnl.h"
#include "boosts/TwoX_pnl.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/SceneLoader.h"

namespace {
// Exercises the main screen by setting game state directly, calling a method of the screen and
// reading back labels, sliders, visibility and stored values. Most checks call Start or Update by
// hand instead of running frames, so the state must be in place before the call. Advert and level
// reports go through static hooks that the tests fill with lambdas and empty again. The links
// fixture adds a temporary content folder, and the pulse test builds its own small scene because
// it needs real frames.
const std::vector<TrackConfig> kTracks = {{"Meadow", 1, 0, 4, 7}, {"Riverside", 2, 300}};

class UiManagerTest : public testing::Test {
protected:
    UiTestScene s{kTracks};
};

TEST_F(UiManagerTest, NewGameShowsTheStartingValues) {
    s.ui->Start();
    s.ui->Update();
    EXPECT_EQ(s.TextOf("Main_Coin_txt"), "$ 8");
    EXPECT_EQ(s.TextOf("MainLevel_txt"), "Level 1");
    EXPECT_EQ(s.TextOf("Map_Name_txt"), "Meadow");
    EXPECT_EQ(s.TextOf("Total_Hores_txt"), "1");
    // The 7 here and the 4 below are Meadow's earning and level-up price from kTracks; the target
    // of 10 is the first entry of the builder's MapTargetLevelList.
    EXPECT_EQ(s.TextOf("Hores_Earn_Coin_txt"), "$ 7");
    EXPECT_EQ(s.TextOf("Currrant_Lvl_txt"), "LVL 1");
    EXPECT_EQ(s.TextOf("Target_Lvl_txt"), "LVL 10");
    EXPECT_EQ(s.TextOf("Update_Level_Coin_txt"), "$ 4");
    EXPECT_EQ(s.TextOf("MapRating_txt"), "0.000");
    EXPECT_EQ(s.TextOf("GiftBox_txt"), "0");
    // The builder leaves the scrollbar at 0.7, so a zero here proves that the screen moved it.
    EXPECT_EQ(s.ui->MapScrollbar->value, 0.0f);
    EXPECT_TRUE(s.Shown("MainLevelUp_Slider"));
    EXPECT_FALSE(s.Shown("MainLevelUp_btn"));
    EXPECT_TRUE(s.Shown("Hand"));  // tutorial step 0
    EXPECT_TRUE(s.Shown("PrasnalManager_Btn"));
    EXPECT_TRUE(s.Shown("Twox_IAP_btn"));
    EXPECT_TRUE(s.device->keepAwake);
}

TEST_F(UiManagerTest, PrivacyNoticeOnTheFirstStartOnlyEvenIfLeftOpen) {
    s.ui->Start();
    EXPECT_TRUE(s.Shown("Privacy_pnl"));
    // Acceptance is stored when the notice is shown, not when it is closed; that is why a notice
    // left open does not come back.
    EXPECT_EQ(s.store.GetString("PrivacyAccepted", ""), "Yes");
    // The panel is still active from the first call, so this Start has to hide it, not just skip
    // showing it.
    s.ui->Start();  // the next start, with the notice never closed
    EXPECT_FALSE(s.Shown("Privacy_pnl"));
}

TEST_F(UiManagerTest, StartUpFollowsStoredProgress) {
    GameManager::GameTutorial = 3;
    GameManager::LevelNo = 4;
    // Progress equal to the limit already counts as full, so the level-up button replaces the
    // slider.
    GameManager::LevelPrograss = 12.0f;  // the level-4 limit
    PersonalManager_pnl::PersonalManager = true;
    TwoX_pnl::TwoXEarning = true;
    s.ui->Start();
    EXPECT_FALSE(s.Shown("Hand"));
    EXPECT_EQ(s.TextOf("MainLevel_txt"), "Level 4");
    EXPECT_TRUE(s.Shown("MainLevelUp_btn"));
    EXPECT_FALSE(s.Shown("MainLevelUp_Slider"));
    EXPECT_FALSE(s.Shown("PrasnalManager_Btn"));
    EXPECT_FALSE(s.Shown("Twox_IAP_btn"));
}

TEST_F(UiManagerTest, TrackLevelUpButtonIsEnabledExactlyWhenTheCoinsCoverThePrice) {
    struct Case {
        int64_t coins;
        int32_t price;
        bool enabled;
    };
    // The large rows guard the width of the comparison: 5,000,000,000 cut to 32 bits would be
    // 705,032,704, less than the price, and the button would wrongly be grey. The row with -1
    // guards the sign, since an unsigned comparison would make it cover a price of 0.
    const Case cases[] = {
        {3, 4, false}, {4, 4, true}, {5, 4, true}, {0, 0, true},
        {2147483647, 2147483647, true}, {5'000'000'000, 2147483647, true}, {-1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.coins) + " coins for " + std::to_string(c.price));
        GameManager::TotalCoins = c.coins;
        s.Map(0).LevelUpdateValue = c.price;
        s.ui->Update();
        EXPECT_EQ(s.ui->UpdateLevel_btn->interactable, c.enabled);
        EXPECT_EQ(s.Find("UpdateLevel_btn")->GetComponent<Image>()->sprite, c.enabled ? "button_green" : "button_grey");
    }
}

TEST_F(UiManagerTest, BarsFollowTheCurrentTrackAndDoubleEarnings) {
    MapData& m = s.Map(0);
    // The level bar runs from the last target passed to the next one: index 1 of the target list
    // is 25, so level 17 lies on a bar from 10 to 25.
    m.WasTargetLevel = 10;
    m.TargetLevelIndex = 1;
    m.CurrantLevel = 17;
    m.MapRate = 4.0;
    m.TotalHores = 3;
    GameManager::TotalCoins = 5'000'000'000;
    GameManager::GiftBoxCounter = 2;
    s.ui->Update();
    EXPECT_EQ(s.TextOf("Currrant_Lvl_txt"), "LVL 17");
    EXPECT_EQ(s.TextOf("Target_Lvl_txt"), "LVL 25");
    EXPECT_EQ(s.ui->Level_Up_slider->minValue, 10.0f);
    EXPECT_EQ(s.ui->Level_Up_slider->maxValue, 25.0f);
    EXPECT_EQ(s.ui->Level_Up_slider->Value(), 17.0f);
    EXPECT_EQ(s.TextOf("MapRating_txt"), "4.000");
    EXPECT_EQ(s.ui->MapRating_slider->Value(), 4.0f);
    EXPECT_EQ(s.TextOf("Main_Coin_txt"), "$ 5B");
    EXPECT_EQ(s.TextOf("Total_Hores_txt"), "3");
    EXPECT_EQ(s.TextOf("GiftBox_txt"), "2");

    // Earnings double while the timer is above zero, however little is left: 7 becomes 14 at 0.01.
    // A timer that has run below zero counts as finished, just like zero.
    const std::pair<float, const char*> earnings[] = {{0.0f, "$ 7"}, {0.01f, "$ 14"}, {-1.0f, "$ 7"}};
    for (auto [time, label] : earnings) {
        s.gm->DoubleEarningTime = time;
        s.ui->Update();
        EXPECT_EQ(s.TextOf("Hores_Earn_Coin_txt"), label) << time;
    }

    // The track is changed without SelectedMap, so the new name can only come from Update reading
    // the current track again.
    s.gm->CurrantMap = s.tracks[1];
    s.ui->Update();
    EXPECT_EQ(s.TextOf("Map_Name_txt"), "Riverside");
}

TEST_F(UiManagerTest, UnreadableBalanceKeepsTheFrameGoingAndIsReportedOnce) {
    // This first update puts a good balance on the label, which the failing updates below must
    // leave standing.
    s.ui->Update();
    s.store.SetString("TotalCoins", "lots-of-coins");
    // The level changes along with the bad balance, so its label shows whether the rest of the
    // update still ran.
    s.Map(0).CurrantLevel = 6;
    Log::Capture cap;
    s.ui->Update();
    s.ui->Update();
    EXPECT_EQ(s.TextOf("Main_Coin_txt"), "$ 8");  // last good value stays
    EXPECT_EQ(s.TextOf("Currrant_Lvl_txt"), "LVL 6");
    int reports = 0;
    // The comparison adds 1 for each log line that names the key; two failing updates must still
    // add up to 1.
    for (auto& l : cap.Lines()) reports += l.text.find("TotalCoins") != std::string::npos;
    EXPECT_EQ(reports, 1);
}

TEST_F(UiManagerTest, TrackLevelUpPressPlaysTheEffectAndHidesTheTutorialPointerAtStepOne) {
    auto* effect = s.Find("UpdateLevel_PS")->GetComponent<ParticleEffect>();
    for (int step : {0, 1}) {
        SCOPED_TRACE(step);
        GameManager::GameTutorial = step;
        GameManager::TotalCoins = 0;  // too few: nothing but the effect
        // The pointer is shown again on each pass, so step 0 proves that it stays and step 1 that
        // the press hides it.
        s.ui->Hand->SetActive(true);
        // The play count keeps growing across both passes, so it is compared with its value just
        // before the press.
        const int before = effect->PlayCount();
        s.ui->LevelUp_btn_press();
        EXPECT_EQ(effect->PlayCount(), before + 1);
        EXPECT_EQ(s.ui->Hand->ActiveSelf(), step != 1);
        EXPECT_EQ(GameManager::TotalCoins.Get(), 0);
    }
}

TEST_F(UiManagerTest, PlayerLevelUpRaisesTheLevelOpensThePanelAndRefreshesTheRow) {
    int reported = 0;
    UiManager::LevelReport = [&](int32_t level) { reported = level; };
    GameManager::GameTutorial = 2;
    // This is more than level 1 needs, so Start shows the level-up button and there is a surplus
    // to drop.
    GameManager::LevelPrograss = 3.5f;
    s.ui->Start();
    s.ui->Hand->SetActive(true);
    ASSERT_TRUE(s.Shown("MainLevelUp_btn"));
    ASSERT_TRUE(s.ButtonChild(1, 1)->ActiveSelf());  // track 1 needs level 2

    s.ui->MainLevelUp_btn_press();
    // The hook is static and its lambda refers to a local variable, so it must be emptied before
    // the test returns.
    UiManager::LevelReport = nullptr;
    EXPECT_EQ(GameManager::LevelNo.Get(), 2);
    EXPECT_EQ(GameManager::LevelPrograss.Get(), 0.0f);  // the surplus is dropped
    EXPECT_EQ(s.TextOf("MainLevel_txt"), "Level 2");
    EXPECT_FALSE(s.Shown("MainLevelUp_btn"));
    EXPECT_TRUE(s.Shown("MainLevelUp_Slider"));
    EXPECT_EQ(s.ui->MainLevelUp_Slider->Value(), 0.0f);
    EXPECT_FALSE(s.Shown("Hand"));
    EXPECT_TRUE(s.Shown("levelUp_Pnl"));
    // The bonus is checked as a range, scaled by the new level: at level 2 it lies from 80 up to,
    // but not including, 400.
    EXPECT_GE(s.levelUp->Bonus, 2 * 40);
    EXPECT_LT(s.levelUp->Bonus, 2 * 200);
    // Reaching level 2 meets Riverside's requirement, so the lock (child 1) gives way to the buy
    // badge (child 4) without a separate refresh by the test.
    EXPECT_FALSE(s.ButtonChild(1, 1)->ActiveSelf());
    EXPECT_TRUE(s.ButtonChild(1, 4)->ActiveSelf());
    EXPECT_EQ(reported, 2);
}

TEST_F(UiManagerTest, RewardPopupShowsTheAmountAndMessage) {
    // The amount arrives as text and only gets the word Coins after it; an empty message is
    // allowed and leaves its label empty.
    s.ui->GetReward("250", "");
    EXPECT_TRUE(s.Shown("GetReward_pnl"));
    EXPECT_EQ(s.TextOf("RewardValue_txt"), "250 Coins");
    EXPECT_EQ(s.TextOf("RewardMsg_txt"), "");
}

TEST_F(UiManagerTest, AdvertRequestsGoToTheServiceWithTheirGates) {
    std::vector<std::string> requests;
    UiManager::RewardedVideoRequest = [&](const std::string& key) { requests.push_back("video " + key); };
    UiManager::InterstitialRequest = [&] { requests.push_back("interstitial"); };
    // Two of these four levels may produce a request. The expected list below counts them but
    // would not show which two they were.
    for (int level : {1, 2, 3, 4}) {
        GameManager::LevelNo = level;
        s.ui->ShowInterstitial();
    }
    s.ui->ShowRewardedVideo("2xLevelUp");
    // Both hooks are emptied here because they refer to the local list, and because the last two
    // calls must find no service.
    UiManager::RewardedVideoRequest = nullptr;
    UiManager::InterstitialRequest = nullptr;
    EXPECT_EQ(requests, (std::vector<std::string>{"interstitial", "interstitial", "video 2xLevelUp"}));
    // Without a service the requests do nothing.
    s.ui->ShowRewardedVideo("BoostTime");
    s.ui->ShowInterstitial();
}

class UiLinksTest : public UiManagerTest {
protected:
    void UseSettings(const std::string& json) {
        TempFolder::WriteFile(content_ / "settings.json", json);
        SetContentFolder(content_.Path());
    }
    void TearDown() override { SetContentFolder({}); }
    TempFolder content_;
};

TEST_F(UiLinksTest, StorePageCarriesThePackageIdAndPrivacyLinksOpenThePolicy) {
    const std::string id = Device::PackageId();
    // The id becomes a new query after "?" when the address has none, and is joined with "&" when
    // it already has one.
    const std::pair<std::string, std::string> pages[] = {
        {"https://store.example/apps", "https://store.example/apps?id=" + id},
        {"https://store.example/apps?hl=en", "https://store.example/apps?hl=en&id=" + id},
    };
    for (const auto& [page, expected] : pages) {
        UseSettings(R"({"storePageUrl": ")" + page + R"(", "privacyUrl": "https://example.org/privacy"})");
        s.device->urls.clear();
        s.ui->RateUS_btn_press();
        s.ui->UpdateGame();
        s.ui->Privacy_btn_press();
        s.ui->TOs_btn_press();
        EXPECT_EQ(s.device->urls, (std::vector<std::string>{expected, expected, "https://example.org/privacy",
                                                            "https://example.org/privacy"}));
    }
}

TEST_F(UiLinksTest, MissingAddressOpensNothingAndSaysSo) {
    // The store address is absent and the privacy address is a number; both have to be treated as
    // having no address.
    UseSettings(R"({"privacyUrl": 5})");
    Log::Capture cap;
    s.ui->RateUS_btn_press();
    s.ui->Privacy_btn_press();
    EXPECT_TRUE(s.device->urls.empty());
    EXPECT_TRUE(cap.Contains("storePageUrl", Log::Level::Error));
    EXPECT_TRUE(cap.Contains("privacyUrl", Log::Level::Error));
}

TEST(UiManagerPulseTest, AttentionPulsePlaysAtOnceThenEveryTwentySeconds) {
    PrefStore store;
    PrefStore::SetMain(&store);
    {
        // The inner block destroys the scene before the store is detached, so its components never
        // outlive the store they may use.
        Scene scene;
        SceneObject* root = scene.CreateObject("UiManager");
        scene.BeginBuild();
        auto* ui = root->AddComponent<UiManager>();
        // Only the pulse element is assigned, so these frames also run the screen without a game
        // state or its other elements.
        ui->TwoX1Min_PS = scene.CreateObject("TwoX1Min_PS", root);
        auto* pulse = ui->TwoX1Min_PS->AddComponent<ParticleEffect>();
        scene.EndBuild();
        // Half a second is exact in binary, so forty steps add up to exactly 20 seconds with no
        // rounding to blur the boundary.
        const float dt = 0.5f;
        scene.Frame(dt);
        EXPECT_EQ(pulse->PlayCount(), 1);
        for (int i = 0; i < 39; ++i) scene.Frame(dt);  // 20 s, 19.5 s after the first call
        EXPECT_EQ(pulse->PlayCount(), 1);
        scene.Frame(dt);
        EXPECT_EQ(pulse->PlayCount(), 2);
        // Another forty steps bring exactly one more play, so the interval repeats from the
        // previous play.
        for (int i = 0; i < 40; ++i) scene.Frame(dt);
        EXPECT_EQ(pulse->PlayCount(), 3);
    }
    PrefStore::SetMain(nullptr);
}
}  // namespace
