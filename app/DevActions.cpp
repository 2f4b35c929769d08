// Play-testing actions: coins, levels and tracks on demand, through the game's own operations.
#include "app/DevActions.h"

#include "core/GameManager.h"
#include "platform/DevTools.h"
#include "tracks/MapManagment.h"
#include "ui/UiManager.h"

void RegisterDevActions() {
    DevTools::Register("Grant $ 1M", [] { GameManager::TotalCoins = GameManager::TotalCoins.Get() + 1000000; });
    DevTools::Register("Fill the experience bar", [] {
        if (GameManager::inst) GameManager::inst->MainLevelPrograssUp(1e9f);
    });
    DevTools::Register("Player level +5", [] {
        GameManager::LevelNo = GameManager::LevelNo + 5;
        if (UiManager::inst) UiManager::inst->UpdateValue_Map_btn();
    });
    // Ten level-ups of the track in view, each paid for first, so the progression runs as in play.
    DevTools::Register("Track level +10", [] {
        GameManager* gm = GameManager::inst;
        if (!gm || !gm->CurrantMap) return;
        for (int i = 0; i < 10; ++i) {
            GameManager::TotalCoins = GameManager::TotalCoins.Get() + gm->CurrantMap->mapData.LevelUpdateValue.Get();
            gm->CurrantMap->LevelUp();
        }
    });
    DevTools::Register("Own every track", [] {
        GameManager* gm = GameManager::inst;
        if (!gm) return;
        for (MapManagment* m : gm->AllMapList) {
            m->mapData.ThisIslocked = false;
            m->Object()->SetActive(true);
        }
        if (UiManager::inst) UiManager::inst->UpdateValue_Map_btn();
    });
}
