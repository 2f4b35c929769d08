// Content readers for the game-state components.
#include "core/CoreComponents.h"

#include "core/GameManager.h"
#include "platform/SceneLoader.h"
#include "tracks/MapManagment.h"

void RegisterCoreComponents() {
    SceneLoader::RegisterType("GameManager", [](SceneObject& o, const Fields& f, SceneLoader& loader) {
        auto* gm = o.AddComponent<GameManager>();
        loader.RefList(f, "AllMapList", gm->AllMapList);
        gm->MapTargetLevelList = f.IntList("MapTargetLevelList");
        gm->RatingValues_ = f.DoubleList("RatingValues_");
        if (gm->RatingValues_.size() < 5) f.Fail("RatingValues_", "at least five rating rates");
        loader.Ref(f, "Coins_PS", gm->Coins_PS);
        loader.Ref(f, "DoubleCoinsEarning_PS", gm->DoubleCoinsEarning_PS);
        loader.Ref(f, "EarningCoins_prefab", gm->EarningCoins_prefab);
        const std::string where = f.Where();
        loader.Defer([gm, where] {
            if (gm->AllMapList.empty()) throw ContentError(where + ".AllMapList: expected at least one track");
        });
    });
}
