// Content readers for the game-state components.
#include "core/CoreComponents.h"

#include "core/GameManager.h"
#include "core/Wecomeback_pnl.h"
#include "platform/SceneLoader.h"
#include "platform/Ui.h"
#include "tracks/MapManagment.h"
#include "ui/UiManager.h"

namespace {
// Attaches the game manager and the welcome-back panel to scene objects, fills their fields from
// content, and binds the panel's two controls. Content that would leave the manager unusable is
// refused while loading. The handlers find the panel through UiManager at press time and do
// nothing when it is absent.
Wecomeback_pnl* WelcomePanel() {
    if (!UiManager::inst || !UiManager::inst->WelComeBack_pnl) return nullptr;
    return UiManager::inst->WelComeBack_pnl->GetComponent<Wecomeback_pnl>();
}
}  // namespace

void RegisterCoreComponents() {
    SceneLoader::RegisterType("GameManager", [](SceneObject& o, const Fields& f, SceneLoader& loader) {
        auto* gm = o.AddComponent<GameManager>();
        loader.RefList(f, "AllMapList", gm->AllMapList);
        gm->MapTargetLevelList = f.IntList("MapTargetLevelList");
        gm->RatingValues_ = f.DoubleList("RatingValues_");
        // A short list fails the load here, so later code can count on indexes 0 to 4.
        if (gm->RatingValues_.size() < 5) f.Fail("RatingValues_", "at least five rating rates");
        loader.Ref(f, "Coins_PS", gm->Coins_PS);
        loader.Ref(f, "DoubleCoinsEarning_PS", gm->DoubleCoinsEarning_PS);
        loader.Ref(f, "EarningCoins_prefab", gm->EarningCoins_prefab);
        // The path is copied into the deferred check, which therefore holds no reference to the
        // reader's fields.
        const std::string where = f.Where();
        loader.Defer([gm, where] {
            if (gm->AllMapList.empty()) throw ContentError(where + ".AllMapList: expected at least one track");
        });
    });
    SceneLoader::RegisterType("Wecomeback_pnl", [](SceneObject& o, const Fields& f, SceneLoader& loader) {
        auto* w = o.AddComponent<Wecomeback_pnl>();
        loader.Ref(f, "Double_Coins_txt", w->Double_Coins_txt);
        loader.Ref(f, "Coins_txt", w->Coins_txt);
        loader.Ref(f, "slider", w->slider);
        // The only optional field: without it Away_txt is left as the component set it.
        if (f.Has("Away_txt")) loader.Ref(f, "Away_txt", w->Away_txt);
    });
    UiBindings::Register("Wecomeback_pnl.Close", [](const std::string&) {
        if (Wecomeback_pnl* w = WelcomePanel()) w->Close();
    });
    UiBindings::Register("Wecomeback_pnl.WatchVideo", [](const std::string&) {
        if (UiManager::inst) UiManager::inst->ShowRewardedVideo("2xWelcomeBack");
    });
}
