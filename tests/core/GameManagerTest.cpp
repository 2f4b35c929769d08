// Game state: level table, coin bonus, experience, double earnings and the start-up schedule.
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "platform/Camera.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Ui.h"
#include "tests/core/CoreFixture.h"
#include "tracks/MapManagment.h"
#include "ui/UiManager.h"

namespace {
// Build fills gm, ui and tracks, so a test calls it before touching them. The level, the coins and
// the stamps live in the fixture's store, which a test can write to before the first frame runs.
struct GameManagerTest : ::testing::Test, CoreFixture {
    Scene scene;
    GameManager* gm = nullptr;
    UiManager* ui = nullptr;
    std::vector<MapManagment*> tracks;

    GameManagerTest() { Scene::SetMain(&scene); }
    // The scene member is destroyed after this body, so the main pointer is cleared while the
    // scene still exists.
    ~GameManagerTest() override { Scene::SetMain(nullptr); }

    // A scene with two tracks (both inactive, the second owned), the screen elements the state
    // object reaches, and the state object itself.
    void Build() {
        scene.BeginBuild();
        for (int i = 0; i < 2; ++i) {
            auto* t = scene.CreateObject("Track_" + std::to_string(i));
            t->Local().position = {60.0f * i, 0, 0};
            t->SetActive(false);
            auto* m = t->AddComponent<MapManagment>();
            m->mapData.MapName = "Map" + std::to_string(i);
            // The name is set before Bind, since the track's stored keys begin with it, as in
            // "Map0ThisIslocked".
            m->mapData.Bind();
            // Build appends, so a test that builds twice has to empty tracks first or the old
            // pointers end up in AllMapList again.
            tracks.push_back(m);
        }
        auto* rig = scene.CreateObject("Rig");
        rig->Local().position = {0, 5, -3};
        auto* cam = scene.CreateObject("Cam", rig);
        cam->tag = "MainCamera";
        cam->AddComponent<Camera>();
        auto* canvas = scene.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        ui = canvas->AddComponent<UiManager>();
        ui->MainLevelUp_btn = scene.CreateObject("MainLevelUp_btn", canvas)->AddComponent<Button>();
        ui->MainLevelUp_Slider = scene.CreateObject("MainLevelUp_Slider", canvas)->AddComponent<Slider>();
        // The bar works in percent of the level's limit: 2 points of 5 read as 40.
        ui->MainLevelUp_Slider->SetRange(0, 100);
        ui->Hand = scene.CreateObject("Hand", canvas);
        ui->WelComeBack_pnl = scene.CreateObject("WelComeBack_pnl", canvas);
        ui->WelComeBack_pnl->SetActive(false);
        // The loop goes through the addresses of the three fields, so each new object lands in the
        // UiManager itself. These are plain objects without a boost component, so no countdown
        // hides them again.
        for (SceneObject** offer : {&ui->BootTime, &ui->Plus2Hores, &ui->TwoXExperience}) {
            *offer = scene.CreateObject("Offer", canvas);
            (*offer)->SetActive(false);
        }
        gm = scene.CreateObject("GameManager")->AddComponent<GameManager>();
        gm->AllMapList = tracks;
        scene.EndBuild();
    }
    void Run(double seconds) {
        // Adding 0.5 rounds to the nearest whole frame, so 0.1 seconds is 6 frames even if the
        // product falls just short of 6.
        for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5); i < n; ++i) scene.Frame(1.0f / 60);
    }
};
}  // namespace

// The table is keyed by level, 1 to 117; levels 118 and 500 lie past its end and keep the last
// limit.
TEST(LevelTable, LimitsFollowTheTableAndCapAt19800) {
    CoreFixture f;
    struct Case {
        int level, limit;
    } cases[] = {{1, 3}, {2, 5}, {10, 56}, {39, 1520}, {100, 5800}, {117, 19800}, {118, 19800}, {500, 19800}};
    for (const Case& c : cases) {
        GameManager::LevelNo = c.level;
        EXPECT_EQ(GameManager::GetLevelExpLimit(), c.limit) << c.level;
    }
    EXPECT_EQ(GameManager::TotalLevelTable().size(), 117u);
    EXPECT_EQ(GameManager::TotalLevelTable().at(1).Bonus(), 220.0f);
    EXPECT_EQ(GameManager::TotalLevelTable().at(3).Bonus(), 1530.0f);
    EXPECT_EQ(GameManager::TotalLevelTable().at(100).Bonus(), GameManager::TotalLevelTable().at(117).Bonus());
}

TEST_F(GameManagerTest, BonusByLevelBand) {
    Build();
    struct Case {
        int level, bonus;
    } fixed[] = {{5, 5000}, {9, 9000}, {10, 20000}, {19, 38000}, {20, 200000}, {40, 400000}, {41, 820000}};
    // The cases sit at the band edges: 1000 per level from 5 to 9, 2000 from 10 to 19, 10000 from
    // 20 to 40, and 20000 at 41.
    for (const Case& c : fixed) {
        GameManager::LevelNo = c.level;
        EXPECT_EQ(gm->Bonus(), c.bonus) << c.level;
    }
    Random::Seed(3);
    for (int level = 1; level <= 4; ++level) {
        GameManager::LevelNo = level;
        for (int i = 0; i < 200; ++i) {
            const int b = gm->Bonus();
            // Below level 5 the bonus is drawn at random, as a multiple of the level: level 3
            // gives 180 to 899 in steps of 3.
            ASSERT_GE(b, 20 * level * level);
            ASSERT_LT(b, 100 * level * level);
            ASSERT_EQ(b % level, 0);
        }
    }
}

TEST_F(GameManagerTest, ExperienceFillsTheBarThenShowsTheLevelUpButton) {
    Build();
    GameManager::LevelNo = 2;
    gm->MainLevelPrograssUp(2);
    EXPECT_FLOAT_EQ(ui->MainLevelUp_Slider->Value(), 40.0f);
    EXPECT_FALSE(ui->MainLevelUp_btn->Object()->ActiveSelf());

    // At tutorial step 1, filling the bar also moves the tutorial to step 2 and shows the hand.
    GameManager::GameTutorial = 1;
    Log::Capture capture;
    // 2 + 3 reaches the limit of 5 exactly, which is already enough to swap the bar for the
    // button.
    gm->MainLevelPrograssUp(3);
    EXPECT_TRUE(capture.Contains("MainLevelPrograssUp5", Log::Level::Error));
    EXPECT_TRUE(ui->MainLevelUp_btn->Object()->ActiveSelf());
    EXPECT_FALSE(ui->MainLevelUp_Slider->Object()->ActiveSelf());
    EXPECT_EQ(GameManager::GameTutorial.Get(), 2);
    EXPECT_TRUE(ui->Hand->ActiveSelf());
    gm->MainLevelPrograssUp(1);
    EXPECT_EQ(GameManager::LevelPrograss.Get(), 6.0f) << "experience keeps adding up past the limit";
}

TEST_F(GameManagerTest, StartOwnsTheFirstTrackAndShowsTheOwnedOnes) {
    tracks.clear();
    Build();
    // Stored after Build but before the first frame: the first track is marked locked, and the
    // start has to unlock it.
    store.SetInt("Map0ThisIslocked", 1);
    store.SetInt("Map1ThisIslocked", 0);
    Run(0.1);
    EXPECT_EQ(gm->CurrantMap, tracks[0]);
    EXPECT_FALSE(tracks[0]->mapData.ThisIslocked);
    EXPECT_TRUE(tracks[0]->Object()->ActiveSelf());
    EXPECT_TRUE(tracks[1]->Object()->ActiveSelf());
    EXPECT_FALSE(ui->WelComeBack_pnl->ActiveSelf()) << "no stamp, no time away";
}

TEST_F(GameManagerTest, WelcomeBackShowsAfterAWholeHourAndAnUnreadableStampCountsAsNone) {
    struct Case {
        const char* stamp;
        bool shown;
    } cases[] = {{"12/22/2026 8:59:59 AM", true}, {"12/22/2026 9:00:01 AM", false}, {"garbage", false}};
    // The two readable stamps lie two seconds apart around the one-hour mark, which puts the
    // fixture's clock at about 10:00 AM. The start leaves the stamp as it was, even an unreadable
    // one.
    for (const Case& c : cases) {
        store.SetString("OffLineGameEarnig", c.stamp);
        tracks.clear();
        scene.Clear();
        Build();
        Run(0.05);
        EXPECT_EQ(ui->WelComeBack_pnl->ActiveSelf(), c.shown) << c.stamp;
        EXPECT_EQ(store.GetString("OffLineGameEarnig"), c.stamp);
    }
}

TEST_F(GameManagerTest, QuitStampsTheTime) {
    Build();
    Run(0.1);
    SetNow("2026-12-22T10:00:00");
    scene.SendApplicationQuit();
    EXPECT_EQ(store.GetString("OffLineGameEarnig"), "12/22/2026 10:00:00 AM");
}

TEST_F(GameManagerTest, DoubleEarningsAddUpAndRunDown) {
    Build();
    Run(0.1);
    gm->DoubleEarning_1Min();
    gm->DoubleEarning_1Min();
    EXPECT_FLOAT_EQ(gm->DoubleEarningTime, 120.0f);
    Run(30);
    // The tolerance covers rounding summed over 1800 frames.
    EXPECT_NEAR(gm->DoubleEarningTime, 90.0f, 0.05);
}

TEST_F(GameManagerTest, OffersAppearEveryTwentySecondsAtRandom) {
    Build();
    Random::Seed(11);
    Run(19.9);
    EXPECT_FALSE(ui->BootTime->ActiveSelf() || ui->Plus2Hores->ActiveSelf() || ui->TwoXExperience->ActiveSelf());
    // This ends at 419.9 seconds, so draws at 20, 40 and on to 400 make twenty. The fixed seed
    // makes them the same in each run.
    Run(400);
    EXPECT_TRUE(ui->BootTime->ActiveSelf() && ui->Plus2Hores->ActiveSelf() && ui->TwoXExperience->ActiveSelf())
        << "twenty draws show every offer";
}
