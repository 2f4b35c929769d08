// Persisted value conventions: flags, float flags, 64-bit text, rating text.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "core/GameManager.h"
#include "core/Prefs.h"
#include "core/RangedIntPref.h"
#include "platform/Log.h"
#include "tests/core/CoreFixture.h"

namespace {
struct PrefsTest : ::testing::Test, CoreFixture {};
}  // namespace

TEST_F(PrefsTest, EmptyStoreReadsEveryDefault) {
    EXPECT_EQ(GameManager::TotalCoins.Get(), 8);
    EXPECT_EQ(GameManager::LevelNo.Get(), 1);
    EXPECT_EQ(GameManager::GameTutorial.Get(), 0);
    EXPECT_EQ(GameManager::TargetLevelNo.Get(), 1);
    EXPECT_EQ(GameManager::GiftBoxCounter.Get(), 0);
    EXPECT_EQ(GameManager::LevelPrograss.Get(), 0.0f);
    EXPECT_TRUE(store.List().empty()) << "reads write nothing";
}

TEST_F(PrefsTest, FlagsAreTrueExactlyWhenOne) {
    FlagPref flag("F", false);
    flag = true;
    EXPECT_TRUE(flag);
    EXPECT_EQ(store.GetInt("F"), 1);
    for (int stored : {2, -1, 0}) {
        store.SetInt("F", stored);
        EXPECT_FALSE(flag) << stored;
    }
    FloatFlagPref music("Music", true);
    EXPECT_TRUE(music);
    store.SetFloat("Music", 0.5f);
    EXPECT_FALSE(music);
}

TEST_F(PrefsTest, CoinBalanceBeyondThirtyTwoBitsRoundTripsAsText) {
    GameManager::TotalCoins = 5'000'000'000'123LL;
    EXPECT_EQ(store.GetString("TotalCoins"), "5000000000123");
    GameManager::TotalCoins += 2'000'000'000;
    EXPECT_EQ(GameManager::TotalCoins.Get(), 5'002'000'000'123LL);
}

// An unreadable balance must not swallow what the run earns: it reads as the default, is reported
// once with its key, and its text survives under the recovery key when the first earning is written.
TEST_F(PrefsTest, BalanceThatIsNotAnIntegerCountsOnFromTheDefaultAndKeepsTheText) {
    for (const char* bad : {"12abc", "", "1.5", "99999999999999999999"}) {
        SCOPED_TRACE(bad);
        store.DeleteKey("TotalCoins.unreadable");
        store.SetString("TotalCoins", bad);
        Log::Capture capture;
        for (int i = 0; i < 100; ++i) EXPECT_EQ(GameManager::TotalCoins.Get(), 8);
        EXPECT_EQ(store.GetString("TotalCoins"), bad) << "reads write nothing";
        size_t reports = 0;
        for (const auto& l : capture.Lines()) reports += l.text.find("\"TotalCoins\"") != std::string::npos;
        EXPECT_LE(reports, 1u) << "reported once, not at every read";
        GameManager::TotalCoins += 5;
        GameManager::TotalCoins += 5;
        EXPECT_EQ(store.GetString("TotalCoins"), "18");
        EXPECT_EQ(store.GetString("TotalCoins.unreadable"), bad);
    }
    store.SetString("TotalCoins", "lost?");
    GameManager::TotalCoins += 1;
    EXPECT_EQ(store.GetString("TotalCoins.unreadable"), "99999999999999999999") << "the first kept text stays";
    store.SetString("TotalCoins", " 42 ");
    EXPECT_EQ(GameManager::TotalCoins.Get(), 42) << "blanks around the number are fine";
}

TEST_F(PrefsTest, AdditionsToPersistedAmountsSaturate) {
    store.SetString("TotalCoins", "9223372036854775000");
    for (int i = 0; i < 10; ++i) GameManager::TotalCoins += 2'000'000'000;
    EXPECT_EQ(GameManager::TotalCoins.Get(), INT64_MAX);
    GameManager::TotalCoins = -9'223'372'036'854'775'000LL;
    GameManager::TotalCoins -= 2'000'000'000;
    EXPECT_EQ(GameManager::TotalCoins.Get(), INT64_MIN);
    GameManager::TotalCoins -= INT64_MIN;
    EXPECT_EQ(GameManager::TotalCoins.Get(), 0);

    GameManager::GiftBoxCounter = INT32_MAX;
    GameManager::GiftBoxCounter += 1;
    EXPECT_EQ(GameManager::GiftBoxCounter.Get(), INT32_MAX);
    IntPref counter("counter", 0);
    counter = INT32_MIN + 1;
    counter -= 5;
    EXPECT_EQ(counter.Get(), INT32_MIN);
}

// Stored values outside any sane range are used by a stated rule (below: the default, as if absent;
// above: the top of the range), reported once with the key, and never written back by a read.
TEST_F(PrefsTest, StoredValuesOutOfRangeReadByTheRuleAndAreReportedOnce) {
    const struct {
        const char* key;
        std::function<void()> store;
        std::function<double()> read;
        double expected;
    } cases[] = {
        {"zuri_deng_ji", [&] { store.SetInt("zuri_deng_ji", -5); }, [] { return GameManager::LevelNo.Get(); }, 1},
        {"zuri_deng_ji", [&] { store.SetInt("zuri_deng_ji", INT32_MAX); }, [] { return GameManager::LevelNo.Get(); },
         GameManager::MaxLevel},
        {"zuri_deng_ji_pro", [&] { store.SetFloat("zuri_deng_ji_pro", NAN); },
         [] { return GameManager::LevelPrograss.Get(); }, 0},
        {"zuri_deng_ji_pro", [&] { store.SetFloat("zuri_deng_ji_pro", -1e30f); },
         [] { return GameManager::LevelPrograss.Get(); }, 0},
        {"GiftBoxCounter", [&] { store.SetInt("GiftBoxCounter", -3); }, [] { return GameManager::GiftBoxCounter.Get(); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        c.store();
        store.Save();
        Log::Capture capture;
        EXPECT_EQ(c.read(), c.expected);
        EXPECT_EQ(c.read(), c.expected);
        size_t reports = 0;
        for (const auto& l : capture.Lines()) reports += l.text.find("\"" + std::string(c.key) + "\"") != std::string::npos;
        EXPECT_EQ(reports, 1u);
        EXPECT_FALSE(store.Dirty()) << "a read writes nothing back";
    }
    store.SetInt("zuri_deng_ji", 40);
    EXPECT_EQ(GameManager::LevelNo.Get(), 40) << "in range: as stored";
}

TEST_F(PrefsTest, RatingTextIsTheShortestGeneralForm) {
    EXPECT_EQ(DoubleTextPref::Format(0), "0");
    EXPECT_EQ(DoubleTextPref::Format(2.5), "2.5");
    EXPECT_EQ(DoubleTextPref::Format(0.1 + 0.2), "0.3");
    EXPECT_EQ(DoubleTextPref::Parse(" 1,000.5 ").value(), 1000.5);
    EXPECT_EQ(DoubleTextPref::Parse("2.5e1").value(), 25);
    EXPECT_FALSE(DoubleTextPref::Parse("abc"));
}

// Properties keep their lookup and their last parse between reads; every way the store can change
// under them (a key added, rewritten in another kind, deleted, dropped from the table at a save,
// another store set as the main one, a store made where an old one was) must still read as the
// store does.
TEST_F(PrefsTest, PropertiesReadEveryChangeOfTheStoreBehindThem) {
    IntPref count("Count", 3);
    RangedIntPref step("Step", 0, 0, 10, -1);
    Int64TextPref coins("Coins", "8");
    DoubleTextPref rate("Rate", "0");
    FlagPref flag("Flag", false);
    const auto expectAsStored = [&](PrefStore& s, const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(count.Get(), s.GetInt("Count", 3));
        EXPECT_EQ(step.Get(), s.KindOf("Step") == PrefStore::Kind::Text ? -1 : s.GetInt("Step", 0));
        EXPECT_EQ(coins.Get(), std::stoll(s.GetString("Coins", "8")));
        EXPECT_EQ(rate.Get(), std::stod(s.GetString("Rate", "0")));
        EXPECT_EQ(flag.Get(), s.GetInt("Flag") == 1);
    };
    const std::function<void(PrefStore&)> steps[] = {
        [](PrefStore&) {},
        [](PrefStore& s) { s.SetInt("Count", 5), s.SetInt("Step", 4), s.SetString("Coins", "12"), s.SetString("Rate", "1.5"), s.SetInt("Flag", 1); },
        [](PrefStore& s) { s.SetInt("Count", 6), s.SetInt("Step", 7), s.SetString("Coins", "99"), s.SetString("Rate", "2.25"), s.SetInt("Flag", 0); },
        [](PrefStore& s) { s.SetString("Count", "x"), s.SetString("Step", "x"), s.SetInt("Coins", 1), s.SetInt("Rate", 1), s.SetFloat("Flag", 1); },
        [](PrefStore& s) { for (const char* k : {"Count", "Step", "Coins", "Rate", "Flag"}) s.DeleteKey(k); },
        [](PrefStore& s) { s.Save(); },  // the deleted entries leave the table
        [](PrefStore& s) { s.SetInt("Count", 9), s.SetInt("Step", 2), s.SetString("Coins", "7"), s.SetString("Rate", "4"), s.SetInt("Flag", 1); },
    };
    Log::Capture quiet;
    for (const auto& change : steps) {
        change(store);
        expectAsStored(store, "the fixture's store");
        for (int again = 0; again < 2; ++again) {
            // A store of its own each time, often where the last one was; then the fixture's again.
            auto other = std::make_unique<PrefStore>();
            other->SetInt("Count", 40 + again), other->SetInt("Step", 1 + again);
            other->SetString("Coins", again ? "5" : "6"), other->SetString("Rate", again ? "0.5" : "0.25");
            PrefStore::SetMain(other.get());
            expectAsStored(*other, "another store");
            PrefStore::SetMain(&store);
        }
        expectAsStored(store, "the fixture's store again");
    }
}
