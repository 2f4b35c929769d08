// Track manager: spawns, the start-up restore, the level-up progression and the save points.
#include "tracks/MapManagment.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "core/GameManager.h"
#include "platform/Effects.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "tracks/HoresController.h"
#include "tracks/PrefabsManager.h"
#include "tracks/SaveDataOnPause.h"
#include "ui/UiManager.h"

namespace {
// The level-up's 32-bit values stop at the ends of the range instead of wrapping, so a track
// levelled very far never gets a negative price or earning.
int32_t AddClamped(int32_t a, int32_t b) {
    const int64_t s = int64_t(a) + b;
    if (s > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (s < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(s);
}

// Equal within a millionth of the larger magnitude (or a few of the smallest floats near zero).
bool Approximately(float a, float b) {
    const float tolerance = std::max(0.000001f * std::max(std::fabs(a), std::fabs(b)),
                                     8.0f * std::numeric_limits<float>::denorm_min());
    return std::fabs(b - a) < tolerance;
}

bool Shown(const SceneObject* o) { return o && o->ActiveInHierarchy(); }
}  // namespace

HoresController* MapManagment::Spawn(SceneObject* tmpl, Vector3 position, Quaternion rotation, bool temporary,
                                      Vector3 target, int32_t targetIndex) {
    if (!tmpl) {
        Log::Error(Object()->name + ": no horse template to spawn from");
        return nullptr;
    }
    // A copy keeps its template's active flag: an inactive copy wakes only once its fields are set.
    tmpl->SetActive(false);
    Scene* scene = GetScene();
    SceneObject* copy = scene->Instantiate(*tmpl, position, rotation, Object());
    auto* horse = copy->GetComponent<HoresController>();
    if (!horse) {
        Log::Error(Object()->name + ": template " + tmpl->name + " has no HoresController");
        scene->Destroy(copy);
        return nullptr;
    }
    horse->Targtes = Targets;
    horse->SpawnPos = SpawnPos;
    horse->mapManagment = this;
    horse->TempHores = temporary;
    horse->Currat_target_pos = target;
    horse->poscounter = targetIndex;
    copy->SetActive(true);
    mapData.AllHoresList.push_back(horse);
    return horse;
}

void MapManagment::GanaretHores() {
    if (!PrefabsManager::inst || !SpawnPos) return;
    Spawn(PrefabsManager::inst->Hores, SpawnPos->Position(), SpawnPos->Rotation(), false);
    mapData.TotalHores = mapData.TotalHores.Get();
}

void MapManagment::GanaretHores(float Delay) {
    Invoke("GanaretHores", Delay, [this] { GanaretHores(); });
}

void MapManagment::GanaretTempHores() {
    if (!PrefabsManager::inst || !SpawnPos) return;
    Spawn(PrefabsManager::inst->Hores, SpawnPos->Position(), SpawnPos->Rotation(), true);
    mapData.TotalHores = mapData.TotalHores.Get();
}

void MapManagment::GanaretTempHores(float Delay) {
    Invoke("GanaretTempHores", Delay, [this] { GanaretTempHores(); });
}

void MapManagment::GanaretMegaHores(int32_t no) {
    if (no < 0 || no >= static_cast<int32_t>(mapData.MagaHoresList.size()) || !SpawnPos) {
        Log::Error(Object()->name + ": no mega horse " + std::to_string(no));
        return;
    }
    MagaHores& mega = mapData.MagaHoresList[static_cast<size_t>(no)];
    if (!Spawn(mega.Horse_pb, SpawnPos->Position(), SpawnPos->Rotation(), false)) return;
    mapData.TotalHores += 1;
    mega.IsClailed = true;
}

void MapManagment::GanaretHores(Vector3 pos, Vector3 Targetpos, Vector3 rot, int32_t currntTargetIndex,
                                const std::string& tag) {
    SceneObject* tmpl = PrefabsManager::inst ? PrefabsManager::inst->TemplateForTag(tag) : nullptr;
    // A saved index outside the loop wraps onto it, so the horse always heads for a waypoint.
    const int32_t n = static_cast<int32_t>(Targets.size());
    if (n > 0) currntTargetIndex = ((currntTargetIndex % n) + n) % n;
    Spawn(tmpl, pos, Quaternion::Euler(rot), false, Targetpos, currntTargetIndex);
}

void MapManagment::RestoreSavedHorses() {
    const std::vector<HorseArrayElement> saved = SaveDataOnPause::GetHoresList(mapData.TotalHores, mapData.MapName);
    for (size_t i = 0; i < saved.size(); ++i) {
        const HorseArrayElement& e = saved[i];
        std::string badKey = e.UnreadableKey;
        std::string problem = "is absent or not a vector text";
        if (badKey.empty() && (!PrefabsManager::inst || !PrefabsManager::inst->TemplateForTag(e.Tag))) {
            badKey = SaveDataOnPause::Key(mapData.MapName, static_cast<int32_t>(i), "Tag");
            problem = "names no horse kind (\"" + e.Tag + "\")";
        }
        if (badKey.empty()) {
            GanaretHores(e.pos, e.Targetpos, e.rot, e.T_Index, e.Tag);
            continue;
        }
        // An unreadable entry still stands for a permanent horse: a new one starts at the spawn point.
        Log::Error("Saved horse " + badKey + " " + problem + "; an ordinary horse starts at the spawn point");
        if (SpawnPos) GanaretHores(SpawnPos->Position(), {}, SpawnPos->EulerAngles(), 0, "Hores");
    }
}

void MapManagment::Start() {
    if (!PrefStore::Main().HasKey(mapData.TotalHores.Key())) {
        GanaretHores();
        return;
    }
    RestoreSavedHorses();
}

void MapManagment::Update() {
    if (GameManager::GameTutorial == 5) TutorialSpeedBonusStep();
}

void MapManagment::TutorialSpeedBonusStep() {
    UiManager* ui = UiManager::inst;
    if (ui && (Shown(ui->Collaction_pnl) || Shown(ui->GiftBox_Pnl) || Shown(ui->MegaHores_Pnl))) return;
    if (mapData.CurrantSpeedBonus_sliderValue < 100) return;
    GameManager::GameTutorial = 6;
    if (ui && ui->Hand) ui->Hand->SetActive(true);
}

RatingStep MapManagment::NextRating(double rate, const std::vector<double>& RatingValues_) {
    RatingStep step;
    step.risen = rate;
    if (rate >= 0 && rate < 5) {
        const size_t band = static_cast<size_t>(std::floor(rate));
        if (band < RatingValues_.size()) step.risen = rate + RatingValues_[band];
    }
    step.stored = step.risen;
    const float f = static_cast<float>(step.risen);
    for (int k = 1; k <= 5; ++k) {
        if (!Approximately(static_cast<float>(k), f)) continue;
        step.newStar = true;
        step.stored = static_cast<double>(k);
        step.fiveStar = k == 5;
        break;
    }
    return step;
}

void MapManagment::LevelUp() {
    GameManager* gm = GameManager::inst;
    static const std::vector<double> kNoRates;
    static const std::vector<int32_t> kNoTargets;
    const std::vector<double>& rates = gm ? gm->RatingValues_ : kNoRates;
    const std::vector<int32_t>& targets = gm ? gm->MapTargetLevelList : kNoTargets;

    // The rating rises at its star band's rate; below five stars it snaps onto a whole star.
    const double rate = mapData.MapRate;
    const RatingStep step = NextRating(rate, rates);
    if (step.risen != rate) mapData.MapRate = step.risen;
    if (!mapData.RatingIsFiveStar) {
        UiManager* ui = UiManager::inst;
        if (ui && ui->MapRating_txt)
            if (auto* anim = ui->MapRating_txt->Object()->GetComponent<Animator>()) anim->Play("Scale_1to1_1to1");
        if (step.newStar) {
            if (ui) ui->MapRatingIncreseActive(step.risen);
            mapData.MapRate = step.stored;
            if (step.fiveStar) mapData.RatingIsFiveStar = true;
        }
    }
    // Progress toward the speed-bonus claim.
    mapData.CurrantSpeedBonus_sliderValue = AddClamped(mapData.CurrantSpeedBonus_sliderValue, 5);
    // The price of this level-up.
    GameManager::TotalCoins -= static_cast<int64_t>(mapData.LevelUpdateValue.Get());
    // At growth levels the price step grows; the spacing to the next growth shrinks by 2 down to 1.
    const int32_t level = mapData.CurrantLevel;
    if (level >= mapData.After_Level_Increse_LevelUpdateIncreseValue) {
        const int32_t spacing = mapData.LevelValueIncreseValue;
        mapData.After_Level_Increse_LevelUpdateIncreseValue =
            AddClamped(mapData.After_Level_Increse_LevelUpdateIncreseValue, spacing);
        mapData.LevelValueIncreseValue = spacing >= 5 ? spacing - 2 : 1;
        mapData.LevelUpdateIncreseValue =
            AddClamped(mapData.LevelUpdateIncreseValue, mapData.LevelUpdateIncreseValue_updateValue);
    }
    // The next price, the level and the earning.
    mapData.LevelUpdateValue = AddClamped(mapData.LevelUpdateValue, mapData.LevelUpdateIncreseValue);
    const int32_t newLevel = AddClamped(level, 1);
    mapData.CurrantLevel = newLevel;
    mapData.HoresEarnCoin = AddClamped(mapData.HoresEarnCoin, mapData.HoresEarningUpdateValue);
    // A target level adds a permanent horse; past the last target level there are no more.
    const int32_t index = mapData.TargetLevelIndex;
    if (index >= 0 && index < static_cast<int32_t>(targets.size()) && newLevel == targets[static_cast<size_t>(index)]) {
        mapData.WasTargetLevel = newLevel;
        mapData.TargetLevelIndex = index + 1;
        mapData.TotalHores += 1;
        GanaretHores();
    }
}

void MapManagment::SaveHoresList() { SaveDataOnPause::SaveHoresList(mapData.AllHoresList, mapData.MapName); }

void MapManagment::OnDisable() { SaveHoresList(); }
void MapManagment::OnApplicationPause(bool) { SaveHoresList(); }
void MapManagment::OnApplicationFocus(bool) { SaveHoresList(); }
void MapManagment::OnApplicationQuit() { SaveHoresList(); }
