// Mega-horse card: rows recomputed every frame, and the claim that opens the hand-out panel.
#include "ui/MegaHorseBox.h"

#include <algorithm>

#include "core/PrefCheck.h"
#include "platform/Log.h"
#include "platform/Ui.h"
#include "tracks/MapManagment.h"
#include "ui/MegaHorseUnlock_pnl.h"
#include "ui/TutorialStep.h"
#include "ui/UiManager.h"

// Redraws the rows from the track's data every frame, so a part or claim recorded elsewhere
// appears without a refresh call. A complete horse swaps its parts text for the claim button,
// which stays visible but stops responding once claimed. Pressing it only fills and opens the
// hand-out panel, where the claim itself is made.
void MegaHorseBox::Update() {
    if (!mapManagment) return;
    auto& horses = mapManagment->mapData.MagaHoresList;
    // Rows and horses pair up by index, and the shorter list ends the loop.
    for (size_t i = 0; i < Hores.size() && i < horses.size(); ++i) {
        const HoresRow& row = Hores[i];
        const MagaHores& horse = horses[i];
        const int32_t parts = PrefCheck::Clamped(horse.CurrantValue, 0, std::max(horse.UnloackValue, 0));
        if (row.MapName_txt) row.MapName_txt->text = horse.Name;
        if (row.Hores_ic) row.Hores_ic->sprite = horse.MegaHores_ic;
        if (row.Value_txt) row.Value_txt->text = std::to_string(parts) + "/" + std::to_string(horse.UnloackValue);
        // With a need of 10, a stored 12 shows as 10 and is complete; a need of 0 is complete at
        // once.
        const bool complete = parts >= horse.UnloackValue;
        if (row.Claim_btn) {
            const bool open = !PrefCheck::Flag(horse.IsClailed);
            row.Claim_btn->Object()->SetActive(complete);
            row.Claim_btn->interactable = open;
            row.Claim_btn->SetSprite(open ? GetBtn_Active_Spr : GetBtn_Deactive_Spr);
        }
        if (row.Value_txt) row.Value_txt->Object()->SetActive(!complete);
    }
}

void MegaHorseBox::Claim_btn_press(int32_t no) {
    UiManager* ui = UiManager::inst;
    if (!mapManagment || no < 0 || static_cast<size_t>(no) >= mapManagment->mapData.MagaHoresList.size()) {
        Log::Error("MegaHorseBox " + Object()->name + ": no mega horse " + std::to_string(no));
        return;
    }
    if (!ui || !ui->MegaHoresUnlock_pnl) return;
    const MagaHores& horse = mapManagment->mapData.MagaHoresList[static_cast<size_t>(no)];
    MegaHorseUnlock_pnl& panel = *ui->MegaHoresUnlock_pnl;
    panel.No = no;
    if (panel.Horse_ic) panel.Horse_ic->sprite = horse.MegaHores_ic;
    // Set before the panel is activated, because its OnEnable writes this value into the label.
    panel.Pricevalue = horse.GiftCoins;
    panel.mapManagment = mapManagment;
    if (panel.Object()->ActiveSelf())
        panel.Refresh();  // already on show: its text follows the new horse
    else
        panel.Object()->SetActive(true);
    // Does nothing if opening the panel has already moved the tutorial from 9 to 10.
    TutorialStep::HideAt({9});
}
