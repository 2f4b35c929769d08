// Persisted value conventions: flags, float flags, 64-bit text, rating text.
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "core/Prefs.h"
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

TEST_F(PrefsTest, BalanceThatIsNotAnIntegerIsReportedWithItsKeyAndKept) {
    for (const char* bad : {"12abc", "", "1.5", "99999999999999999999"}) {
        store.SetString("TotalCoins", bad);
        Log::Capture capture;
        EXPECT_THROW(GameManager::TotalCoins.Get(), PrefParseError) << bad;
        EXPECT_EQ(store.GetString("TotalCoins"), bad);
    }
    store.SetString("TotalCoins", " 42 ");
    EXPECT_EQ(GameManager::TotalCoins.Get(), 42) << "blanks around the number are fine";
}

TEST_F(PrefsTest, RatingTextIsTheShortestGeneralForm) {
    EXPECT_EQ(DoubleTextPref::Format(0), "0");
    EXPECT_EQ(DoubleTextPref::Format(2.5), "2.5");
    EXPECT_EQ(DoubleTextPref::Format(0.1 + 0.2), "0.3");
    EXPECT_EQ(DoubleTextPref::Parse(" 1,000.5 ").value(), 1000.5);
    EXPECT_EQ(DoubleTextPref::Parse("2.5e1").value(), 25);
    EXPECT_FALSE(DoubleTextPref::Parse("abc"));
}
