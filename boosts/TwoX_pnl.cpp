// Double-earnings perk: once owned, its panel and the main screen's button for it go.
#include "boosts/TwoX_pnl.h"

#include "platform/Ui.h"
#include "ui/UiManager.h"

void TwoX_pnl::OnOwned() {
    Object()->SetActive(false);
    if (UiManager::inst && UiManager::inst->Twox_IAP_btn) UiManager::inst->Twox_IAP_btn->Object()->SetActive(false);
}
