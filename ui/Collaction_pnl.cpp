// Collection panel: cards given their tracks on every show, the badge, and the tutorial checks.
#include "ui/Collaction_pnl.h"

#include <algorithm>
#include <cstdint>

#include "core/GameManager.h"
#include "core/PrefCheck.h"
#include "platform/Ui.h"
#include "tracks/MapManagment.h"
#include "ui/AchivemantBox.h"
#include "ui/GiftBox_pnl.h"
#include "ui/MegaHorseBox.h"
#include "ui/TutorialStep.h"
#include "ui/UiManager.h"

namespace {
bool Shown(const SceneObject* o) { return o && o->ActiveInHierarchy(); }

const std::vector<MapManagment*>& Tracks() {
    static const std::vector<MapManagment*> none;
    return GameManager::inst ? GameManager::inst->AllMapList : none;
}

// A track's speed bonus is ready to claim.
bool BonusReady(const MapManagment* track) { return track && track->mapData.CurrantSpeedBonus_sliderValue >= 100; }

// The first track's first mega horse has all its parts.
bool FirstMegaHorseComplete() {
    const auto& tracks = Tracks();
    if (tracks.empty() || !tracks[0] || tracks[0]->mapData.MagaHoresList.empty()) return false;
    const MagaHores& horse = tracks[0]->mapData.MagaHoresList[0];
    return PrefCheck::Clamped(horse.CurrantValue, 0, std::max(horse.UnloackValue, 0)) >= horse.UnloackValue;
}
}  // namespace

bool Collaction_pnl::PageOpen(const SceneObject* page) const {
    // A page's own flag: while the panel's show handler runs, the pages below it are not yet
    // marked active in the hierarchy.
    return page && page->ActiveSelf() && Object()->ActiveInHierarchy();
}

void Collaction_pnl::AssignCards() {
    const auto& tracks = Tracks();
    const int n = static_cast<int>(tracks.size());
    for (int i = 0; i < n; ++i) {
        SceneObject* achievement = AchivementParent && i < AchivementParent->ChildCount() ? AchivementParent->Child(i) : nullptr;
        if (auto* card = achievement ? achievement->GetComponent<AchivemantBox>() : nullptr) card->mapManagment = tracks[i];
        SceneObject* mega = MegaHoresParent && i < MegaHoresParent->ChildCount() ? MegaHoresParent->Child(i) : nullptr;
        if (auto* card = mega ? mega->GetComponent<MegaHorseBox>() : nullptr) card->mapManagment = tracks[i];
    }
}

void Collaction_pnl::ShowBadge() {
    if (!Achivement_btn || Achivement_btn->Object()->ChildCount() == 0) return;
    bool ready = false;
    for (MapManagment* track : Tracks()) ready = ready || BonusReady(track);
    Achivement_btn->Object()->Child(0)->SetActive(ready && !PageOpen(Achivement_pnl));
}

void Collaction_pnl::OnEnable() {
    if (GiftBox_pnl) GiftBox_pnl->Object()->SetActive(PrefCheck::Clamped(GameManager::GiftBoxCounter, 0, INT32_MAX) > 0);
    AssignCards();
    TutorialStep::HideAt({6});
    ShowBadge();
}

void Collaction_pnl::Update() {
    UiManager* ui = UiManager::inst;
    const auto& tracks = Tracks();
    const bool firstReady = !tracks.empty() && BonusReady(tracks[0]);
    const bool giftPage = GiftBox_pnl && PageOpen(GiftBox_pnl->Object());
    const bool partPanel = ui && Shown(ui->MegaHores_Pnl);
    if (!giftPage && !partPanel && firstReady) {
        TutorialStep::Advance(6, 7);
        if (PageOpen(Achivement_pnl)) TutorialStep::Advance(7, 8);
    }
    if (!giftPage && !partPanel && PageOpen(MegaHores_pnl) && !PageOpen(Achivement_pnl) && FirstMegaHorseComplete())
        TutorialStep::Advance(8, 9);
}

void Collaction_pnl::OnDisable() {
    // The gift-box page closes with the collection; the next show decides it afresh.
    if (GiftBox_pnl) GiftBox_pnl->Object()->SetActive(false);
    TutorialStep::HideAt({9});
}

void Collaction_pnl::Achivment_btn_press() {
    if (Achivement_btn && Achivement_btn->Object()->ChildCount() > 0) Achivement_btn->Object()->Child(0)->SetActive(false);
    TutorialStep::HideAt({7, 9});
}

void Collaction_pnl::Gift_btn_press() {
    if (GiftBox_pnl) GiftBox_pnl->Object()->SetActive(true);
}
