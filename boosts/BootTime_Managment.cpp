// The speed boost: its offer panel on the main screen.
#include "boosts/BootTime_Managment.h"

#include "ui/UiManager.h"

SceneObject* BootTime_Managment::OfferPanel() const { return UiManager::inst ? UiManager::inst->BoostTime_pnl : nullptr; }

void BootTime_Managment::Button_press() { StartBoost(); }
