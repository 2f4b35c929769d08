// Manager perk: once owned, its button goes, and a welcome-back amount on show is doubled at once.
#include "boosts/PersonalManager_pnl.h"

#include "core/Wecomeback_pnl.h"
#include "platform/Ui.h"
#include "ui/UiManager.h"

void PersonalManager_pnl::OnOwned() {
    UiManager* ui = UiManager::inst;
    if (!ui) return;
    if (ui->PrasnalManager_Btn) ui->PrasnalManager_Btn->Object()->SetActive(false);
    // Figured again, now doubled; closing the panel then pays the new amount.
    if (ui->WelComeBack_pnl && ui->WelComeBack_pnl->ActiveInHierarchy())
        if (auto* welcome = ui->WelComeBack_pnl->GetComponent<Wecomeback_pnl>()) welcome->Calculate();
    if (ui->PrasnalManager_pnl && ui->PrasnalManager_pnl->ActiveInHierarchy()) ui->PrasnalManager_pnl->SetActive(false);
}
