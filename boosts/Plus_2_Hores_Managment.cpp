// The two-extra-horses boost: its offer panel and the temporary horses on every owned track.
#include "boosts/Plus_2_Hores_Managment.h"

#include "core/GameManager.h"
#include "tracks/MapManagment.h"
#include "ui/UiManager.h"

SceneObject* Plus_2_Hores_Managment::OfferPanel() const { return UiManager::inst ? UiManager::inst->Plus2Hores_pnl : nullptr; }

void Plus_2_Hores_Managment::Button_press() {
    StartBoost();
    if (!GameManager::inst) return;
    for (MapManagment* track : GameManager::inst->AllMapList) {
        if (!track || track->mapData.ThisIslocked) continue;
        track->GanaretTempHores(0.0f);
        track->GanaretTempHores(2.0f);
    }
}
