// Keys of a track's record: MapName followed by a fixed suffix.
#include "tracks/MapData.h"

// Ties progress values to their store keys, joining name and suffix with no separator: MapName "A"
// gives "ACurrantLevel". Both MapData constructors end in MapData::Bind, which must run again once
// MapName changes, since keys are built from the name at that moment. It leaves MagaHoresList
// alone: mega horses are bound separately, by their track object's name.
void MagaHores::Bind(const std::string& trackObjectName) {
    CurrantValue.Rebind(trackObjectName + Name + "CurrantValue");
    IsClailed.Rebind(trackObjectName + Name + "IsClailed");
}

MapData::MapData() { Bind(); }

// Progress values are left out of the list; with an equal MapName the copy binds to its source's
// keys. AllHoresList copies pointers, so both list the same horses.
MapData::MapData(const MapData& o)
    : MapName(o.MapName),
      UnlockAfterLevel(o.UnlockAfterLevel),
      UnlockPrice_(o.UnlockPrice_),
      StartingHoresEarning(o.StartingHoresEarning),
      HoresEarningUpdateValue(o.HoresEarningUpdateValue),
      StartingLevelUpdateValue(o.StartingLevelUpdateValue),
      LevelUpdateIncreseValue_updateValue(o.LevelUpdateIncreseValue_updateValue),
      Starting_After_Level_Increse_LevelUpdateIncreseValue(o.Starting_After_Level_Increse_LevelUpdateIncreseValue),
      Starting_LevelValueIncreseValue(o.Starting_LevelValueIncreseValue),
      MagaHoresList(o.MagaHoresList),
      AllHoresList(o.AllHoresList) {
    Bind();
}

void MapData::Bind() {
    const std::string& n = MapName;
    ThisIslocked.Rebind(n + "ThisIslocked");
    CurrantLevel.Rebind(n + "CurrantLevel");
    RatingIsFiveStar.Rebind(n + "RatingIsFiveStar");
    MapRate.Rebind(n + "MapRate");
    WasTargetLevel.Rebind(n + "WasTargetLevel");
    TargetLevelIndex.Rebind(n + "TargetLevelIndex");
    // The address is of this object's own field, so a copy must bind itself.
    HoresEarnCoin.Rebind(n + "HoresEarnCoin", &StartingHoresEarning);
    LevelUpdateValue.Rebind(n + "LevelUpdateValue", &StartingLevelUpdateValue);
    TotalHores.Rebind(n + "TotalHores");
    CurrantSpeedBonus.Rebind(n + "CurrantSpeedBonus");
    CurrantSpeedBonus_Increse_Value.Rebind(n + "CurrantSpeedBonus_Increse_Value");
    // This suffix and the next differ from their fields' names; changing them would orphan values
    // already saved.
    CurrantSpeedBonus_sliderValue.Rebind(n + "CurrantSpeedBonus_slider");
    CurrantSpeedBonus_StarSliderValue.Rebind(n + "CurrantSpeedBonus_StarValue");
    After_Level_Increse_LevelUpdateIncreseValue.Rebind(n + "After_Level_Increse_LevelUpdateIncreseValue",
                                                       &Starting_After_Level_Increse_LevelUpdateIncreseValue);
    LevelValueIncreseValue.Rebind(n + "LevelValueIncreseValue", &Starting_LevelValueIncreseValue);
    LevelUpdateIncreseValue.Rebind(n + "LevelUpdateIncreseValue", &LevelUpdateIncreseValue_updateValue);
}
