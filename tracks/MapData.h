// A track's record: its configuration from the content and its sixteen persisted progress values,
// and the mega horses that belong to it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/Prefs.h"

class HoresController;
class MapManagment;
class SceneObject;

// A special horse assembled from parts; its keys start with its track object's name.
class MagaHores {
public:
    std::string Name;
    std::string MegaHores_ic;            // picture name
    SceneObject* Horse_pb = nullptr;     // template spawned when claimed
    MapManagment* mapManagment = nullptr;
    int32_t UnloackValue = 0;
    int32_t GiftCoins = 0;

    // Keys: track object's name + Name + suffix. Call after the names are known.
    void Bind(const std::string& trackObjectName);
    IntPref CurrantValue{"", 0};
    FlagPref IsClailed{"", false};
};

class MapData {
public:
    MapData();
    MapData(const MapData& other);
    MapData& operator=(const MapData&) = delete;

    // Configuration (content).
    std::string MapName;
    int32_t UnlockAfterLevel = 1;
    int64_t UnlockPrice_ = 0;
    int32_t StartingHoresEarning = 1;
    int32_t HoresEarningUpdateValue = 1;
    int32_t StartingLevelUpdateValue = 1;
    int32_t LevelUpdateIncreseValue_updateValue = 1;
    int32_t Starting_After_Level_Increse_LevelUpdateIncreseValue = 1;
    int32_t Starting_LevelValueIncreseValue = 1;
    std::vector<MagaHores> MagaHoresList;
    std::vector<HoresController*> AllHoresList;  // run time, spawn order

    // Re-derives every key from MapName; call after MapName is set.
    void Bind();

    // Progress (store).
    FlagPref ThisIslocked{"", true};
    IntPref CurrantLevel{"", 1};
    FlagPref RatingIsFiveStar{"", false};
    DoubleTextPref MapRate{"", "0"};
    IntPref WasTargetLevel{"", 1};
    IntPref TargetLevelIndex{"", 0};
    // Never negative: a negative earning, price or herd would be paid or charged the wrong way.
    IntPref HoresEarnCoin{"", 0, PrefRange{0, INT32_MAX}};
    IntPref LevelUpdateValue{"", 0, PrefRange{0, INT32_MAX}};
    IntPref TotalHores{"", 1, PrefRange{0, 100000}};
    IntPref CurrantSpeedBonus{"", 5};
    IntPref CurrantSpeedBonus_Increse_Value{"", 5};
    IntPref CurrantSpeedBonus_sliderValue{"", 0};
    IntPref CurrantSpeedBonus_StarSliderValue{"", 0};
    IntPref After_Level_Increse_LevelUpdateIncreseValue{"", 0};
    IntPref LevelValueIncreseValue{"", 0};
    IntPref LevelUpdateIncreseValue{"", 0};
};
