// The track record: defaults on a fresh store, configuration-backed defaults, the stored-boolean
// rule and the two keys whose suffix differs from the property.
#include <gtest/gtest.h>

#include "platform/PrefStore.h"
#include "tracks/MapData.h"

namespace {
// Gives each test an empty preference store and a track record named Meadow with known
// configuration values. The record's properties read and write the store under the track name plus
// a suffix, and fall back to a default when nothing is stored. The store is made the main one
// before Bind is called, and it is detached again at the end so that no pointer to it outlives the
// test.
struct MapDataTest : ::testing::Test {
    PrefStore store;
    MapData data;
    MapDataTest() {
        PrefStore::SetMain(&store);
        data.MapName = "Meadow";
        data.StartingHoresEarning = 7;
        data.StartingLevelUpdateValue = 40;
        data.LevelUpdateIncreseValue_updateValue = 6;
        data.Starting_After_Level_Increse_LevelUpdateIncreseValue = 5;
        data.Starting_LevelValueIncreseValue = 9;
        data.Bind();
    }
    ~MapDataTest() override { PrefStore::SetMain(nullptr); }
};

TEST_F(MapDataTest, FreshStoreReadsTheDefaultsAndTheConfiguration) {
    EXPECT_TRUE(data.ThisIslocked);
    EXPECT_EQ(data.CurrantLevel, 1);
    EXPECT_EQ(static_cast<double>(data.MapRate), 0.0);
    EXPECT_FALSE(data.RatingIsFiveStar);
    EXPECT_EQ(data.TargetLevelIndex, 0);
    EXPECT_EQ(data.WasTargetLevel, 1);
    EXPECT_EQ(data.TotalHores, 1);
    EXPECT_EQ(data.CurrantSpeedBonus, 5);
    EXPECT_EQ(data.CurrantSpeedBonus_Increse_Value, 5);
    EXPECT_EQ(data.CurrantSpeedBonus_sliderValue, 0);
    EXPECT_EQ(data.CurrantSpeedBonus_StarSliderValue, 0);
    EXPECT_EQ(data.HoresEarnCoin, 7);
    EXPECT_EQ(data.LevelUpdateValue, 40);
    EXPECT_EQ(data.LevelUpdateIncreseValue, 6);
    EXPECT_EQ(data.After_Level_Increse_LevelUpdateIncreseValue, 5);
    EXPECT_EQ(data.LevelValueIncreseValue, 9);
    // If a read stored its default, later changes to the configuration would no longer show
    // through.
    EXPECT_TRUE(store.List().empty()) << "reads write nothing";
}

TEST_F(MapDataTest, ConfigurationDefaultsHoldUntilWrittenAndCopiesKeepTheirOwn) {
    data.StartingHoresEarning = 12;
    EXPECT_EQ(data.HoresEarnCoin, 12);
    data.HoresEarnCoin = 30;
    // The stored 30 now wins over the configuration, so 99 has no effect.
    data.StartingHoresEarning = 99;
    EXPECT_EQ(data.HoresEarnCoin, 30);
    // Both records share the name Meadow and so the same keys; with no level value stored, each
    // falls back to its own configuration, 1 and 40.
    MapData copy(data);
    copy.StartingLevelUpdateValue = 1;
    EXPECT_EQ(copy.LevelUpdateValue, 1);
    EXPECT_EQ(data.LevelUpdateValue, 40) << "the copy's default points at the copy's configuration";
}

TEST_F(MapDataTest, StoredBooleansOtherThanOneReadFalseAndOddSuffixesAreUsed) {
    store.SetInt("MeadowThisIslocked", 2);
    EXPECT_FALSE(data.ThisIslocked) << "2 is not 1: the track counts as owned";
    data.CurrantSpeedBonus_sliderValue = 15;
    data.CurrantSpeedBonus_StarSliderValue = 2;
    EXPECT_EQ(store.GetInt("MeadowCurrantSpeedBonus_slider"), 15);
    EXPECT_EQ(store.GetInt("MeadowCurrantSpeedBonus_StarValue"), 2);
    // This key carries the property's full name, but the property reads the shorter suffix, so the
    // 80 is ignored and 15 stays.
    store.SetInt("MeadowCurrantSpeedBonus_sliderValue", 80);
    EXPECT_EQ(data.CurrantSpeedBonus_sliderValue, 15);
}
}  // namespace
