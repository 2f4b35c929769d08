// Track manager: the level-up progression, first run and restore (with unreadable entries), the
// extra horses and the save points.
#include <gtest/gtest.h>

#include "TrackTestScene.h"
#include "platform/Log.h"
#include "tracks/SaveDataOnPause.h"

namespace {
using MapManagmentTest = TrackTestScene;

// Drives a track through frames and direct calls, then compares its mapData, the live horse list
// and the preference store. The restore tests write saved entries first, because the starts inside
// the first frame either spawn one horse or bring the saved ones back. Level-ups, spawn calls and
// application events then act on the running track. Frame(0) runs the starts with no time passing,
// so positions can be compared exactly. The helper here counts the horses not flagged temporary,
// which is the number TotalHores has to match.
int PermanentHorses(const std::vector<HoresController*>& list) {
    int n = 0;
    for (auto* h : list) n += h->TempHores ? 0 : 1;
    return n;
}

TEST_F(MapManagmentTest, FirstRunSpawnsOneOrdinaryHorseAtTheSpawnPointHeadingForWaypointZero) {
    // The missing total is what makes this a first run, so it is checked before the first frame
    // writes it.
    EXPECT_FALSE(store.HasKey("MeadowTotalHores"));
    Run(kFrame);
    ASSERT_EQ(Horses().size(), 1u);
    HoresController* h = Horses()[0];
    EXPECT_EQ(store.GetInt("MeadowTotalHores", -1), 1);
    EXPECT_EQ(h->Object()->tag, "Hores");
    EXPECT_EQ(h->Object()->Parent(), track->Object());
    EXPECT_FALSE(h->TempHores);
    // The track stands at the origin, so the waypoints' world positions equal their local ones in
    // kLoop.
    EXPECT_EQ(h->Currat_target_pos, kLoop[0]);
    EXPECT_LT((h->Object()->Position() - kSpawn).Magnitude(), 0.1f);  // one frame of running
}

// The growth levels follow from the fixture's start level 5 and first gap 9. Each gap is 2 shorter
// than the one before until it reaches 1: 5, 5+9=14, 14+7=21, 21+5=26, 26+3=29, 29+1=30, then
// every level.
TEST_F(MapManagmentTest, PriceStepGrowsAtLevelsSpacedNineSevenFiveThreeThenEveryLevel) {
    Run(kFrame);
    GameManager::TotalCoins = 10'000'000;
    std::vector<int> growthLevels;
    for (int i = 0; i < 34; ++i) {
        // These four are read before the level-up, so a growth level is the level being left, not
        // the one reached.
        const int level = track->mapData.CurrantLevel;
        const int step = track->mapData.LevelUpdateIncreseValue;
        const int price = track->mapData.LevelUpdateValue;
        const int64_t coins = Coins();
        track->LevelUp();
        EXPECT_EQ(coins - Coins(), price) << "the price paid is the one shown before the level-up";
        if (track->mapData.LevelUpdateIncreseValue != step) {
            growthLevels.push_back(level);
            EXPECT_EQ(track->mapData.LevelUpdateIncreseValue, step + 2);
        }
        // The step read here is the one after the level-up: when a level raises the step, the
        // raised step already goes into the next price.
        EXPECT_EQ(track->mapData.LevelUpdateValue, price + track->mapData.LevelUpdateIncreseValue);
    }
    // Level 34 is the last level left by the 34 level-ups, which end on level 35.
    EXPECT_EQ(growthLevels, (std::vector<int>{5, 14, 21, 26, 29, 30, 31, 32, 33, 34}));
    EXPECT_EQ(track->mapData.CurrantLevel, 35);
    // The fixture starts the earning at 10 and adds 3 a level, giving 112. The speed bonus bar
    // gains 5 a level and is not capped at 100, so it ends at 170.
    EXPECT_EQ(track->mapData.HoresEarnCoin, 10 + 3 * 34);
    EXPECT_EQ(track->mapData.CurrantSpeedBonus_sliderValue, 5 * 34);
}

TEST_F(MapManagmentTest, EachTargetLevelAddsOneHorseAndPastTheLastTargetNoneIsAdded) {
    Run(kFrame);
    GameManager::TotalCoins = 1'000'000;
    // Read by level reached: level 2 has 1 horse, level 3 adds the second, level 5 the third, and
    // levels 6 to 9 add none.
    const std::vector<int> horsesAfter = {1, 2, 2, 3, 3, 3, 3, 3};  // levels 2..9; targets 3 and 5
    for (size_t i = 0; i < horsesAfter.size(); ++i) {
        track->LevelUp();
        SCOPED_TRACE("level " + std::to_string(track->mapData.CurrantLevel));
        EXPECT_EQ(track->mapData.TotalHores, horsesAfter[i]);
        // The saved count and the horses really standing on the track must move together, because
        // a restore relies on the count alone to know how many entries to read.
        EXPECT_EQ(PermanentHorses(Horses()), horsesAfter[i]);
    }
    // Index 2 is one past the end of the two-entry target list, so it must not be used to read the
    // list. The last target reached stays at 5.
    EXPECT_EQ(track->mapData.TargetLevelIndex, 2);
    EXPECT_EQ(track->mapData.WasTargetLevel, 5);
}

TEST(MapManagmentRating, RisesByBandAndSnapsOntoWholeStars) {
    // One rate for each whole-star band: a rating from 0 up to 1 rises by 0.1, from 1 up to 2 by
    // 0.05, and so on to 0.0125 between 4 and 5.
    const std::vector<double> rates = {0.1, 0.05, 0.025, 0.02, 0.0125};
    struct Case {
        double rate, risen, stored;
        bool newStar, fiveStar;
    };
    const Case cases[] = {
        {0.0, 0.1, 0.1, false, false},
        {0.9, 1.0, 1.0, true, false},       // lands on the star: notice, stored exactly 1
        {0.95, 1.05, 1.05, false, false},   // overshoots: no notice, goes on in the next band
        {1.05, 1.1, 1.1, false, false},
        {3.98, 4.0, 4.0, true, false},
        {4.9875, 5.0, 5.0, true, true},
        {-0.5, -0.5, -0.5, false, false},   // outside every band: unchanged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        const RatingStep s = MapManagment::NextRating(c.rate, rates);
        // The raw sum may miss a whole star by a rounding error, so it gets a tolerance. The
        // stored value below is compared exactly, which holds only if it is snapped to the star.
        EXPECT_NEAR(s.risen, c.risen, 1e-12);
        EXPECT_EQ(s.newStar, c.newStar);
        EXPECT_EQ(s.fiveStar, c.fiveStar);
        if (c.newStar) {
            EXPECT_EQ(s.stored, c.stored);
        }
    }
}

TEST_F(MapManagmentTest, RatingIsStoredOnTheStarAndLocksAtFive) {
    Run(kFrame);
    GameManager::TotalCoins = 1'000'000;
    // The rating is kept as text. Writing it straight to the store puts the track one step below a
    // star: 0.9 + 0.1 gives 1, and further down 4.9875 + 0.0125 gives 5.
    store.SetString("MeadowMapRate", "0.9");
    track->LevelUp();
    EXPECT_EQ(store.GetString("MeadowMapRate"), "1");
    store.SetString("MeadowMapRate", "4.9875");
    track->LevelUp();
    EXPECT_EQ(store.GetString("MeadowMapRate"), "5");
    EXPECT_TRUE(track->mapData.RatingIsFiveStar);
    // A further level-up with the five-star flag set must leave the stored text alone.
    track->LevelUp();
    EXPECT_EQ(store.GetString("MeadowMapRate"), "5");
}

// Both saved targets match the waypoint of their saved index (index 1 is (5, 0, 5), index 3 is
// (-5, 0, -5)), so position, target and counter describe one consistent state.
TEST_F(MapManagmentTest, RestoreBringsBackEachSavedHorseWithItsKindTargetAndWaypoint) {
    store.SetInt("MeadowTotalHores", 2);
    auto save = [&](int i, const char* pos, const char* rot, const char* target, const char* tag, int index) {
        store.SetString(SaveDataOnPause::Key("Meadow", i, "position"), pos);
        store.SetString(SaveDataOnPause::Key("Meadow", i, "Rotation"), rot);
        store.SetString(SaveDataOnPause::Key("Meadow", i, "TargetPosition"), target);
        store.SetString(SaveDataOnPause::Key("Meadow", i, "Tag"), tag);
        store.SetInt(SaveDataOnPause::Key("Meadow", i, "TargetIndex"), index);
    };
    save(0, "(5.0, 0.0, 1.0)", "(0.0, 0.0, 0.0)", "(5.0, 0.0, 5.0)", "Big_horse", 1);
    save(1, "(-5.0, 0.0, 2.0)", "(0.0, 180.0, 0.0)", "(-5.0, 0.0, -5.0)", "Black_horse", 3);
    scene.Frame(0);  // starts only: nobody moves
    ASSERT_EQ(Horses().size(), 2u);
    EXPECT_EQ(Horses()[0]->Object()->tag, "Big_horse");
    EXPECT_EQ(Horses()[0]->Object()->Position(), (Vector3{5, 0, 1}));
    EXPECT_EQ(Horses()[0]->Currat_target_pos, (Vector3{5, 0, 5}));
    EXPECT_EQ(Horses()[0]->poscounter, 1);
    EXPECT_EQ(Horses()[1]->Object()->tag, "Black_horse");
    // The angle passes through a quaternion on its way back, hence the tolerance.
    EXPECT_NEAR(Horses()[1]->Object()->EulerAngles().y, 180.0f, 1e-3f);
    EXPECT_EQ(Horses()[1]->poscounter, 3);
    EXPECT_EQ(track->mapData.TotalHores, 2);
}

// Entry 1 of three saved horses is damaged in one way; the track still has three horses.
struct RestoreFault {
    // Becomes the last part of the generated test name, so it has to be unique and hold only
    // letters, digits or underscores.
    const char* name;
    const char* suffix;  // the damaged key
    const char* text;    // nullptr: the key is absent
    // The full key expected in the error line. It is written out rather than built with Key(), so
    // a change in the key format shows up here as well.
    const char* loggedKey;
};

// Joins the track fixture with the parameter interface, so that each fault gets a fresh scene and
// an empty store.
class RestoreFaultTest : public TrackTestScene, public ::testing::WithParamInterface<RestoreFault> {};

// One bad field discards the whole entry: the horse takes nothing from the fields that are still
// readable, such as index 2 or the position (1, 0, 5). Its neighbours keep their own entries, and
// the count stays at 3 so that no horse is lost.
TEST_P(RestoreFaultTest, UnreadableEntryBecomesAnOrdinaryHorseAtTheSpawnPoint) {
    const RestoreFault& f = GetParam();
    store.SetInt("MeadowTotalHores", 3);
    for (int i = 0; i < 3; ++i) {
        store.SetString(SaveDataOnPause::Key("Meadow", i, "position"), "(1.0, 0.0, 5.0)");
        store.SetString(SaveDataOnPause::Key("Meadow", i, "Rotation"), "(0.0, 270.0, 0.0)");
        store.SetString(SaveDataOnPause::Key("Meadow", i, "TargetPosition"), "(-5.0, 0.0, 5.0)");
        store.SetString(SaveDataOnPause::Key("Meadow", i, "Tag"), "Fast_horse");
        store.SetInt(SaveDataOnPause::Key("Meadow", i, "TargetIndex"), 2);
    }
    // All three entries are written complete first, then one key of the middle one is spoiled. The
    // intact entries on either side show that reading goes on after the fault.
    const std::string key = SaveDataOnPause::Key("Meadow", 1, f.suffix);
    if (f.text)
        store.SetString(key, f.text);
    else
        store.DeleteKey(key);
    // The capture has to exist before the frame, because the restore and its error line happen in
    // the starts.
    Log::Capture log;
    scene.Frame(0);
    ASSERT_EQ(Horses().size(), 3u);
    EXPECT_EQ(track->mapData.TotalHores, 3);
    HoresController* h = Horses()[1];
    EXPECT_EQ(h->Object()->tag, "Hores");
    EXPECT_FALSE(h->TempHores);
    EXPECT_EQ(h->Object()->Position(), kSpawn);
    EXPECT_EQ(h->poscounter, 0);
    EXPECT_EQ(h->Currat_target_pos, kLoop[0]);
    EXPECT_TRUE(log.Contains(f.loggedKey, Log::Level::Error));
    EXPECT_EQ(Horses()[0]->Object()->tag, "Fast_horse");
    EXPECT_EQ(Horses()[2]->Object()->tag, "Fast_horse");
}

INSTANTIATE_TEST_SUITE_P(
    Entries, RestoreFaultTest,
    ::testing::Values(RestoreFault{"MissingPosition", "position", nullptr, "MeadowHorse_1position"},
                      RestoreFault{"TargetNotAVector", "TargetPosition", "(1.0, north, 2.0)", "MeadowHorse_1TargetPosition"},
                      RestoreFault{"RotationTooShort", "Rotation", "(0.0, 90.0)", "MeadowHorse_1Rotation"},
                      RestoreFault{"UnknownTag", "Tag", "Pony", "MeadowHorse_1Tag"},
                      RestoreFault{"MissingTag", "Tag", nullptr, "MeadowHorse_1Tag"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MapManagmentTest, SavedWaypointIndexOutsideTheLoopWrapsOntoIt) {
    // Pairs of saved index and expected index on the four-waypoint loop: 6 - 4 = 2, 4 - 4 = 0, -1
    // + 4 = 3, -9 + 12 = 3. A plain % is not enough for the negative ones, since -9 % 4 is -1 in
    // C++.
    const std::pair<int, int> cases[] = {{6, 2}, {4, 0}, {-1, 3}, {-9, 3}};
    store.SetInt("MeadowTotalHores", 4);
    for (int i = 0; i < 4; ++i) {
        store.SetString(SaveDataOnPause::Key("Meadow", i, "position"), "(0.0, 0.0, 0.0)");
        store.SetString(SaveDataOnPause::Key("Meadow", i, "Rotation"), "(0.0, 0.0, 0.0)");
        store.SetString(SaveDataOnPause::Key("Meadow", i, "TargetPosition"), "(0.0, 0.0, 0.0)");
        store.SetString(SaveDataOnPause::Key("Meadow", i, "Tag"), "Hores");
        store.SetInt(SaveDataOnPause::Key("Meadow", i, "TargetIndex"), cases[i].first);
    }
    scene.Frame(0);
    ASSERT_EQ(Horses().size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Horses()[static_cast<size_t>(i)]->poscounter, cases[i].second) << "saved " << cases[i].first;
        // A zero saved target heads for the wrapped waypoint exactly.
        EXPECT_EQ(Horses()[static_cast<size_t>(i)]->Currat_target_pos, kLoop[cases[i].second]);
    }
}

TEST_F(MapManagmentTest, TemporaryHorsesAndMegaHorsesAndTheCount) {
    // The list gets its final size before references to its elements are taken, because a later
    // resize could move them.
    track->mapData.MagaHoresList.resize(3);
    SceneObject* kinds[] = {registry->Fast_Hores, registry->Big_Hores, registry->Black_Hores};
    for (size_t i = 0; i < 3; ++i) {
        MagaHores& m = track->mapData.MagaHoresList[i];
        m.Name = "Mega" + std::to_string(i);
        m.Horse_pb = kinds[i];
        m.mapManagment = track;
        // The claim key joins the bound prefix and the entry's name, as in Track_0Mega2IsClailed,
        // so the name is set before binding.
        m.Bind("Track_0");
    }
    Run(kFrame);
    // The argument delays the spawn in seconds. After 0.5 s only the undelayed horse has joined
    // the permanent one, making 2; after 2.5 s the one delayed by 2 s is there too, making 3.
    track->GanaretTempHores(0);
    track->GanaretTempHores(2);
    Run(0.5f);
    EXPECT_EQ(Horses().size(), 2u);
    Run(2.0f);
    EXPECT_EQ(Horses().size(), 3u);
    EXPECT_EQ(track->mapData.TotalHores, 1) << "temporary horses are not counted";

    // The argument is an index into MagaHoresList. Unlike a temporary horse, a mega horse raises
    // the saved total, and only its own entry is marked as claimed.
    track->GanaretMegaHores(2);
    EXPECT_EQ(Horses().back()->Object()->tag, "Black_horse");
    EXPECT_EQ(track->mapData.TotalHores, 2);
    EXPECT_EQ(store.GetInt("Track_0Mega2IsClailed"), 1);
    EXPECT_EQ(store.GetInt("Track_0Mega1IsClailed"), 0);
}

TEST_F(MapManagmentTest, SnapshotIsWrittenOnPauseFocusQuitAndDisable) {
    // A horse must exist before the events fire, because saving an empty list writes nothing.
    Run(kFrame);
    const std::string key = SaveDataOnPause::Key("Meadow", 0, "position");
    // Resume and focus gained save as well, so both values of each flag are listed. Disable comes
    // last because it leaves the track inactive.
    const std::pair<const char*, std::function<void()>> moments[] = {
        {"pause", [&] { scene.SendApplicationPause(true); }},
        {"resume", [&] { scene.SendApplicationPause(false); }},
        {"focus lost", [&] { scene.SendApplicationFocus(false); }},
        {"focus gained", [&] { scene.SendApplicationFocus(true); }},
        {"quit", [&] { scene.SendApplicationQuit(); }},
        {"disable", [&] { track->Object()->SetActive(false); }},
    };
    for (const auto& [name, fire] : moments) {
        SCOPED_TRACE(name);
        // With the key removed before each event, the text found afterwards can only come from
        // that event.
        store.DeleteKey(key);
        fire();
        // No frame runs between the event and this check, so the horse still stands where it was
        // saved.
        EXPECT_EQ(store.GetString(key), SaveDataOnPause::VectorText(Horses()[0]->Object()->Position()));
    }
}

TEST_F(MapManagmentTest, TutorialStepFiveMovesOnWhenTheSpeedBonusIsFull) {
    Run(kFrame);
    // Pairs of bar value and expected step: 95 is one level-up short of full and stays on step 5,
    // while 100 moves on to 6.
    const std::pair<int, int> cases[] = {{95, 5}, {100, 6}};
    for (auto [slider, expected] : cases) {
        // Set again on each pass, since the step may have moved on in the pass before.
        GameManager::GameTutorial = 5;
        track->mapData.CurrantSpeedBonus_sliderValue = slider;
        Run(kFrame);
        EXPECT_EQ(GameManager::GameTutorial, expected) << "slider " << slider;
    }
}
}  // namespace
