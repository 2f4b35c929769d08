// Gift-box page: the open button's two faces, the part scan and the redemption for coins.
#include "ui/GiftBox_pnl.h"

#include <algorithm>
#include <limits>
#include <string>

#include "ads/AdmobManger.h"
#include "core/GameManager.h"
#include "core/PrefCheck.h"
#include "platform/Log.h"
#include "platform/Ui.h"
#include "tracks/MapManagment.h"
#include "ui/MegaHores_pnl.h"
#include "ui/TutorialStep.h"
#include "ui/UiManager.h"

namespace {
// Shows the page in one of two states, depending on whether a box is left, and spends a box when
// the open button is pressed. A press looks for a horse still short of parts: if one is found, its
// count goes up and the horse panel replaces this page, otherwise coins are paid and the page is
// redrawn. With no box left, the press asks for a rewarded video instead.
constexpr int32_t kMaxInt = std::numeric_limits<int32_t>::max();

// Parts stored beyond a horse's need count as complete; below zero as none.
int32_t Parts(const MagaHores& horse) { return PrefCheck::Clamped(horse.CurrantValue, 0, std::max(horse.UnloackValue, 0)); }

SceneObject* Caption(Button* button) {
    if (!button) return nullptr;
    Text* t = button->Object()->GetComponentInChildren<Text>(true);
    return t ? t->Object() : nullptr;
}
}  // namespace

void GiftBox_pnl::OnEnable() { OnRefresh(); }

void GiftBox_pnl::OnRefresh() {
    if (Parts_txt) Parts_txt->text = "Parts: +1";
    if (msg_txt) msg_txt->text = kMessage;
    const bool noBox = PrefCheck::Clamped(GameManager::GiftBoxCounter, 0, kMaxInt) <= 0;
    if (Price_txt) Price_txt->Object()->SetActive(noBox);
    if (SceneObject* caption = Caption(Opan_btn)) caption->SetActive(!noBox);
    if (openButtonImg) openButtonImg->sprite = noBox ? _videoSprite : normalSprite;
    // Takes effect only at step 3, so the redraw after a video or a coin payout leaves other steps
    // alone.
    TutorialStep::Advance(3, 4);
}

// The slot loop is the outer one, so parts spread across tracks: with track A at 5/5 and 2/10 and
// track B at 3/5 and 0/10, B's first horse is returned.
MagaHores* GiftBox_pnl::NextPartSlot(const std::vector<MapManagment*>& tracks) {
    const size_t n = tracks.size();
    for (size_t slot = 0; slot < n; ++slot)
        for (MapManagment* track : tracks) {
            if (!track || track->mapData.ThisIslocked) continue;
            auto& list = track->mapData.MagaHoresList;
            // Tracks may hold different numbers of horses, so a short list is passed over instead
            // of ending the scan.
            if (slot >= list.size()) continue;
            MagaHores& horse = list[slot];
            if (Parts(horse) < horse.UnloackValue) return &horse;
        }
    return nullptr;
}

void GiftBox_pnl::HandOutPart(MagaHores& horse) {
    // Counting from the clamped value mends a bad stored one: -3 becomes 1.
    const int32_t parts = Parts(horse) + 1;
    horse.CurrantValue = parts;
    if (megaHores_Pnl) {
        MegaHores_pnl& shown = *megaHores_Pnl;
        if (shown.Hores_ic) shown.Hores_ic->sprite = horse.MegaHores_ic;
        if (shown.Value_txt) shown.Value_txt->text = std::to_string(parts) + "/" + std::to_string(horse.UnloackValue);
        if (shown.Value_slider) {
            // The range goes in before the value, so the value is set against this horse's need.
            shown.Value_slider->maxValue = static_cast<float>(horse.UnloackValue);
            shown.Value_slider->SetValue(static_cast<float>(parts));
        }
        shown.Object()->SetActive(true);
    }
    Object()->SetActive(false);
}

void GiftBox_pnl::Opan_btn_press() {
    const int32_t boxes = PrefCheck::Clamped(GameManager::GiftBoxCounter, 0, kMaxInt);
    if (boxes <= 0) {
        // The reward adds the box before it calls back, so the refresh shows it.
        if (AdmobManger::inst)
            AdmobManger::inst->ShowRewarded("GiftBox", [this] { OnRefresh(); }, nullptr);
        else
            Log::Error("GiftBox_pnl: no advert service for the \"GiftBox\" video");
    } else {
        // The box is spent before the outcome is known, so a part and a coin payout both cost one.
        GameManager::GiftBoxCounter = boxes - 1;
        const std::vector<MapManagment*> none;
        MagaHores* horse = NextPartSlot(GameManager::inst ? GameManager::inst->AllMapList : none);
        if (horse) {
            HandOutPart(*horse);
            // Leaves before HideAt, because showing the horse panel moves step 4 to 5 and the hand
            // must stay visible for it.
            return;
        }
        // Every mega horse the box could reach has all its parts: the part is redeemed for the
        // level's coin bonus, as the page's message promises.
        const int32_t coins = GameManager::inst ? std::max(GameManager::inst->Bonus(), 0) : 0;
        GameManager::TotalCoins += static_cast<int64_t>(coins);
        if (GameManager::inst && GameManager::inst->Coins_PS) GameManager::inst->Coins_PS->Play();
        if (UiManager::inst) UiManager::inst->GetReward(std::to_string(coins), kRedeemedMessage);
        OnRefresh();
    }
    TutorialStep::HideAt({4});
}
