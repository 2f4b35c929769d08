// The double-experience boost: its offer panel on the main screen.
#include "boosts/TwoX_Experience.h"

#include "ui/UiManager.h"

SceneObject* TwoX_Experience::OfferPanel() const { return UiManager::inst ? UiManager::inst->Twox_Experience_pnl : nullptr; }

void TwoX_Experience::Button_press() { StartBoost(); }
