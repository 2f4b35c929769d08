// The two ad-watch perks: captions from the stored counts, a count per earned video across runs,
// the perk and its button, the welcome-back amount doubled at once, and stored counts out of range.
#include <gtest/gtest.h>

#include <memory>

#include "boosts/PersonalManager_pnl.h"
#include "boosts/TwoX_pnl.h"
#include "core/TargetTime.h"
#include "core/Wecomeback_pnl.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "ErrorLine.h"
#include "ui/UiTestScene.h"

namespace {
// Drives the two perk panels directly, calling VideoWatched in place of a real advert, and checks
// captions, stored counts and the main screen. A panel takes its count from the store when it
// starts, so values are stored and labels attached before it is shown. The tests share the scene's
// UI and store and a simulated clock, which lets hours away from the game pass in one call.
class PerksTest : public testing::Test {
protected:
    PerksTest() {
        // The members, and with them the clock, exist before this body runs, so the clock can be
        // installed ahead of any test step that reads the time.
        WallClock::SetMain(clock);
        SceneObject* root = s.ui->Object();
        s.ui->PrasnalManager_pnl = Panel("PrasnalManager_pnl", root);
        s.ui->WelComeBack_pnl = Panel("WelComeBack_pnl", root);
        welcome = s.ui->WelComeBack_pnl->AddComponent<Wecomeback_pnl>();
        welcome->Coins_txt = s.scene.CreateObject("Coins_txt", s.ui->WelComeBack_pnl)->AddComponent<Text>();
    }
    // The main clock is set for the whole program, so it is taken back before the next test.
    ~PerksTest() override { WallClock::SetMain(nullptr); }

    SceneObject* Panel(const std::string& name, SceneObject* parent) {
        SceneObject* p = s.scene.CreateObject(name, parent);
        // Hidden from the start, so that components and labels can be added before SetActive(true)
        // starts them.
        p->SetActive(false);
        return p;
    }
    // A panel as a new run finds it: a fresh component, then shown, which starts it.
    TwoX_pnl* OpenDoubleEarnings() {
        // Each call makes a new object, "TwoX_Pnl_1" and then "TwoX_Pnl_2", and points the UI at
        // it, so an earlier panel's count in memory cannot stand in for the stored one.
        s.ui->TwoX_Pnl = Panel("TwoX_Pnl_" + std::to_string(++runs_), s.ui->Object());
        auto* p = s.ui->TwoX_Pnl->AddComponent<TwoX_pnl>();
        p->button_txt = s.scene.CreateObject("button_txt", s.ui->TwoX_Pnl)->AddComponent<Text>();
        s.ui->TwoX_Pnl->SetActive(true);
        // One frame lets the panel start and write its caption before the test reads it.
        s.scene.Frame(1.0f / 60);
        return p;
    }
    PersonalManager_pnl* OpenManager() {
        // Uses the one panel made by the constructor, so it is meant for a single call in a test;
        // a second would add a second component to the same object.
        auto* p = s.ui->PrasnalManager_pnl->AddComponent<PersonalManager_pnl>();
        p->Hire_txt = s.scene.CreateObject("Hire_txt", s.ui->PrasnalManager_pnl)->AddComponent<Text>();
        s.ui->PrasnalManager_pnl->SetActive(true);
        s.scene.Frame(1.0f / 60);
        return p;
    }

    UiTestScene s{{{"Meadow", 1, 0, 4, 10}}};
    std::shared_ptr<SimulatedWallClock> clock = std::make_shared<SimulatedWallClock>(LocalDateTime{2026, 12, 22, 10, 0, 0});
    Wecomeback_pnl* welcome = nullptr;

private:
    int runs_ = 0;
};

TEST_F(PerksTest, DoubleEarningsCountsVideosAcrossRunsAndTheFifthOwnsThePerk) {
    TwoX_pnl* first = OpenDoubleEarnings();
    EXPECT_EQ(first->button_txt->text, "Watch Ad(0/5)");
    first->VideoWatched();
    first->VideoWatched();
    EXPECT_EQ(first->button_txt->text, "Watch Ad(2/5)");
    // The count is stored with each video, not when the panel closes.
    EXPECT_EQ(s.store.GetInt("AdTwoXEarning"), 2);
    EXPECT_FALSE(TwoX_pnl::TwoXEarning);

    // The next run's panel starts from the stored count.
    s.ui->TwoX_Pnl->SetActive(false);
    TwoX_pnl* second = OpenDoubleEarnings();
    EXPECT_EQ(second->button_txt->text, "Watch Ad(2/5)");
    second->VideoWatched();
    second->VideoWatched();
    // Four of five videos: nothing is granted yet and both the panel and its button stay.
    EXPECT_TRUE(s.ui->TwoX_Pnl->ActiveSelf());
    EXPECT_TRUE(s.Shown("Twox_IAP_btn"));
    second->VideoWatched();
    EXPECT_EQ(second->button_txt->text, "Watch Ad(5/5)");
    EXPECT_TRUE(TwoX_pnl::TwoXEarning);
    EXPECT_EQ(s.store.GetInt("TwoXEarning"), 1);
    EXPECT_FALSE(s.ui->TwoX_Pnl->ActiveSelf());
    EXPECT_FALSE(s.Shown("Twox_IAP_btn"));
    // The earning on the main screen now reads doubled, once, also under the one-minute doubling.
    s.ui->UpdateBottom();
    EXPECT_EQ(s.TextOf("Hores_Earn_Coin_txt"), "$ 20");
    // With the perk owned, the running one-minute doubling must not double again: 10 stays 20 and
    // does not become 40.
    s.gm->DoubleEarningTime = 30;
    s.ui->UpdateBottom();
    EXPECT_EQ(s.TextOf("Hores_Earn_Coin_txt"), "$ 20");
}

TEST_F(PerksTest, TheManagerEarnedWithTheWelcomeBackOpenDoublesItsAmountAtOnceAndClosingPaysIt) {
    s.Map(0).TotalHores = 3;
    // Stamps the simulated time, so it has to come before the clock is advanced; the difference is
    // the time away.
    TargetTime::SetTime("OffLineGameEarnig");
    clock->Advance(2 * 3600 + 60);
    s.ui->WelComeBack_pnl->SetActive(true);
    // Comes to 180 coins, so the doubled amount is 360.
    const int64_t base = 3 * 10 * 2 * 3;
    ASSERT_EQ(welcome->Coins, base);
    PersonalManager_pnl* manager = OpenManager();
    EXPECT_EQ(manager->Hire_txt->text, "Watch Ad(0/3)");
    manager->VideoWatched();
    manager->VideoWatched();
    // Two of three videos leave the amount alone; the third changes it while the panel stays open.
    EXPECT_EQ(welcome->Coins, base);
    manager->VideoWatched();
    EXPECT_EQ(manager->Hire_txt->text, "Watch Ad(3/3)");
    EXPECT_TRUE(PersonalManager_pnl::PersonalManager);
    EXPECT_EQ(s.store.GetInt("ADPersonalManager"), 3);
    EXPECT_EQ(welcome->Coins, 2 * base);
    EXPECT_FALSE(s.Shown("PrasnalManager_Btn"));
    EXPECT_FALSE(s.Shown("PrasnalManager_pnl"));
    // Read just before the panel is hidden, because hiding it is what pays the coins.
    const int64_t before = GameManager::TotalCoins;
    s.ui->WelComeBack_pnl->SetActive(false);
    EXPECT_EQ(GameManager::TotalCoins.Get(), before + 2 * base);
}

TEST_F(PerksTest, AVideoRequestWithoutTheAdvertServiceCountsNothing) {
    TwoX_pnl* twox = OpenDoubleEarnings();
    PersonalManager_pnl* manager = OpenManager();
    Log::Capture log;
    twox->Hire_btn_press();
    manager->Hire_btn_press();
    EXPECT_EQ(twox->VideoCount(), 0);
    EXPECT_EQ(manager->VideoCount(), 0);
    // The key is not written at all, not even as 0.
    EXPECT_FALSE(s.store.HasKey("AdTwoXEarning"));
    EXPECT_TRUE(log.Contains("\"SpecialOffer\"", Log::Level::Error));
    EXPECT_TRUE(log.Contains("\"PersonalManager\"", Log::Level::Error));
}

TEST_F(PerksTest, StoredCountsOutOfRangeAreClampedWithOneErrorLineNamingTheKey) {
    struct Case {
        const char* what;
        std::function<void(PrefStore&)> store;
        const char* caption;   // at start
        const char* afterOne;  // after one earned video
    };
    const Case cases[] = {
        {"negative", [](PrefStore& p) { p.SetInt("AdTwoXEarning", -3); }, "Watch Ad(0/5)", "Watch Ad(1/5)"},
        {"huge", [](PrefStore& p) { p.SetInt("AdTwoXEarning", 2000000000); }, "Watch Ad(5/5)", "Watch Ad(5/5)"},
        {"text", [](PrefStore& p) { p.SetString("AdTwoXEarning", "four"); }, "Watch Ad(0/5)", "Watch Ad(1/5)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new scene for each case, so no count or component carries over from the one before.
        UiTestScene fresh{{{"Meadow"}}};
        fresh.ui->TwoX_Pnl = fresh.scene.CreateObject("TwoX_Pnl", fresh.ui->Object());
        fresh.ui->TwoX_Pnl->SetActive(false);
        c.store(fresh.store);
        auto* p = fresh.ui->TwoX_Pnl->AddComponent<TwoX_pnl>();
        p->button_txt = fresh.scene.CreateObject("button_txt", fresh.ui->TwoX_Pnl)->AddComponent<Text>();
        // Capture starts before the panel is shown, since the stored count is read, and reported,
        // when it starts.
        Log::Capture log;
        fresh.ui->TwoX_Pnl->SetActive(true);
        fresh.scene.Frame(1.0f / 60);
        // A second frame would bring out an error line that is repeated on every update.
        fresh.scene.Frame(1.0f / 60);
        EXPECT_EQ(p->button_txt->text, c.caption);
        int lines = 0;
        for (const auto& l : log.Lines()) lines += l.level == Log::Level::Error && l.text.find("\"AdTwoXEarning\"") != std::string::npos;
        EXPECT_EQ(lines, 1);
        p->VideoWatched();
        EXPECT_EQ(p->button_txt->text, c.afterOne);
        // The stored value is repaired as well: adding one to the raw -3 would have stored -2.
        EXPECT_GE(fresh.store.GetInt("AdTwoXEarning"), 1);
    }
}

TEST_F(PerksTest, AStoredFlagOtherThanZeroOrOneIsNotOwnedAndIsReported) {
    s.store.SetInt("TwoXEarning", 7);
    Log::Capture log;
    // The flags are read at the start, so it is run after the value 7 is stored.
    s.ui->Start();
    EXPECT_TRUE(s.Shown("Twox_IAP_btn"));
    EXPECT_TRUE(ErrorNames(log, "TwoXEarning", "7"));
}
}  // namespace
