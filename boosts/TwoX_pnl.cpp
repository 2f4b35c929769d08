// Double-earnings perk: videos counted across runs, the perk and the main screen's button.
#include "boosts/TwoX_pnl.h"

#include <string>

#include "ads/AdmobManger.h"
#include "core/PrefCheck.h"
#include "platform/Log.h"
#include "platform/Ui.h"
#include "ui/UiManager.h"

void TwoX_pnl::Load() {
    videoCount_ = PrefCheck::Clamped(AdTwoXEarning, 0, kVideosNeeded);
    loaded_ = true;
    ShowCount();
}

void TwoX_pnl::ShowCount() {
    if (button_txt) button_txt->text = "Watch Ad(" + std::to_string(videoCount_) + "/" + std::to_string(kVideosNeeded) + ")";
}

void TwoX_pnl::Start() { Load(); }

void TwoX_pnl::Hire_btn_press() {
    if (!AdmobManger::inst) {
        Log::Error("TwoX_pnl: no advert service for the \"SpecialOffer\" video");
        return;
    }
    AdmobManger::inst->ShowRewarded("SpecialOffer", [this] { VideoWatched(); }, nullptr);
}

void TwoX_pnl::VideoWatched() {
    if (!loaded_) Load();
    if (videoCount_ < kVideosNeeded) ++videoCount_;
    ShowCount();
    AdTwoXEarning = videoCount_;
    if (videoCount_ < kVideosNeeded) return;
    TwoXEarning = true;
    Object()->SetActive(false);
    if (UiManager::inst && UiManager::inst->Twox_IAP_btn) UiManager::inst->Twox_IAP_btn->Object()->SetActive(false);
}
