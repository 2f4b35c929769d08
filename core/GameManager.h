// The game state: coins, level, experience, gift boxes and tutorial step in the store; the level
// table and coin bonus; double earnings; the start-up schedule and the floating coin text.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/Prefs.h"
#include "core/RangedIntPref.h"
#include "platform/Component.h"
#include "platform/Effects.h"

class MapManagment;
class Canvas;

struct TotalLevelClass {
    int32_t lv;
    float upgrade_ticket;
    float bonus_;
    TotalLevelClass(int32_t level, int32_t ticket, float bonusFigure)
        : lv(level), upgrade_ticket(static_cast<float>(ticket)), bonus_(bonusFigure) {}
    float Bonus() const { return bonus_; }
};

class GameManager : public ComponentOf<GameManager> {
public:
    static inline GameManager* inst = nullptr;

    // Scene configuration.
    std::vector<MapManagment*> AllMapList;
    std::vector<int32_t> MapTargetLevelList;
    std::vector<double> RatingValues_;
    ParticleEffect* Coins_PS = nullptr;
    SceneObject* DoubleCoinsEarning_PS = nullptr;
    SceneObject* EarningCoins_prefab = nullptr;

    // Run time.
    MapManagment* CurrantMap = nullptr;
    float DoubleEarningTime = 0.0f;
    int32_t Investment = 0;

    // Far above any level a player reaches; a stored level above it is taken as this.
    static constexpr int32_t MaxLevel = 1000000;

    // Persisted globals.
    static inline Int64TextPref TotalCoins{"TotalCoins", "8"};
    // Ranges: what a stored value outside them reads as is the rule of PrefRange.
    static inline IntPref GiftBoxCounter{"GiftBoxCounter", 0, PrefRange{0, INT32_MAX}};
    static inline IntPref LevelNo{"zuri_deng_ji", 1, PrefRange{1, MaxLevel}};
    static inline IntPref TargetLevelNo{"TargetLevelNo", 1};
    static inline FloatPref LevelPrograss{"zuri_deng_ji_pro", 0.0f, PrefRange{0, 1e9}};
    // Tutorial step 0 to 10. Not clamped: any other stored value (an unreadable one reads as -1)
    // shows no hand and is never advanced, so it is not overwritten by accident.
    static inline RangedIntPref GameTutorial{"GameTutorial", 0, 0, 10, -1};
    static int32_t LevelPrograssValue() { return GetLevelExpLimit(); }

    static const std::map<int32_t, TotalLevelClass>& TotalLevelTable();
    static int32_t GetLevelExpLimit();

    void MainLevelPrograssUp(float prograss);
    int32_t Bonus();
    void DoubleEarning_1Min();
    void EarningCoinsShow(Vector3 pos, int32_t Coins);
    Vector3 worldToUISpace(Canvas* parentCanvas, Vector3 worldPos);
    void GanaretBonusCoin();
    void ActiveOffer();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    SceneObject* canvas_ = nullptr;  // the interface root, found at the first floating text
};
