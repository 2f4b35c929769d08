// Hand-out panel: the gift's label, the claim with its spawn and coins, claimed once only.
#include "ui/MegaHorseUnlock_pnl.h"

#include <algorithm>

#include "core/AbbrevationUtility.h"
#include "core/GameManager.h"
#include "core/PrefCheck.h"
#include "platform/Effects.h"
#include "platform/Log.h"
#include "platform/Ui.h"
#include "tracks/MapManagment.h"
#include "ui/TutorialStep.h"
#include "ui/UiManager.h"

void MegaHorseUnlock_pnl::Refresh() {
    if (Pricevalue_txt) Pricevalue_txt->text = AbbrevationUtility::AbbreviateNumber(static_cast<float>(Pricevalue));
}

void MegaHorseUnlock_pnl::OnEnable() {
    Refresh();
    TutorialStep::Advance(9, 10);
}

void MegaHorseUnlock_pnl::Get_btn_press() {
    UiManager* ui = UiManager::inst;
    // The closing animation of the collection ends with it hidden.
    if (ui && ui->Collaction_pnl) {
        if (auto* animator = ui->Collaction_pnl->GetComponent<Animator>()) animator->Play("Popup_Close");
        ui->Collaction_pnl->SetActive(false);
    }
    Object()->SetActive(false);
    TutorialStep::HideAt({10});
    auto* horses = mapManagment ? &mapManagment->mapData.MagaHoresList : nullptr;
    if (!horses || No < 0 || static_cast<size_t>(No) >= horses->size()) {
        Log::Error("MegaHorseUnlock_pnl: no mega horse " + std::to_string(No) + " to hand out");
        return;
    }
    const MagaHores& horse = (*horses)[static_cast<size_t>(No)];
    // A second press (or a stale panel) must not spawn the horse or pay its gift twice.
    if (PrefCheck::Flag(horse.IsClailed)) {
        Log::Error("MegaHorseUnlock_pnl: " + horse.Name + " of " + mapManagment->Object()->name + " is already claimed");
        return;
    }
    mapManagment->GanaretMegaHores(No);
    if (!PrefCheck::Flag(horse.IsClailed)) return;  // the spawn failed and logged why; nothing is paid
    GameManager::TotalCoins += static_cast<int64_t>(std::max(Pricevalue, 0));
    if (GameManager::inst && GameManager::inst->Coins_PS) GameManager::inst->Coins_PS->Play();
}
