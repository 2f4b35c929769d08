// Manager perk: videos counted across runs; the welcome-back amount doubles as soon as it is owned.
#include "boosts/PersonalManager_pnl.h"

#include <string>

#include "ads/AdmobManger.h"
#include "core/PrefCheck.h"
#include "core/Wecomeback_pnl.h"
#include "platform/Log.h"
#include "platform/Ui.h"
#include "ui/UiManager.h"

void PersonalManager_pnl::Load() {
    videoCount_ = PrefCheck::Clamped(ADPersonalManager, 0, kVideosNeeded);
    loaded_ = true;
    ShowCount();
}

void PersonalManager_pnl::ShowCount() {
    if (Hire_txt) Hire_txt->text = "Watch Ad(" + std::to_string(videoCount_) + "/" + std::to_string(kVideosNeeded) + ")";
}

void PersonalManager_pnl::Start() { Load(); }

void PersonalManager_pnl::Hire_btn_press() {
    if (!AdmobManger::inst) {
        Log::Error("PersonalManager_pnl: no advert service for the \"PersonalManager\" video");
        return;
    }
    AdmobManger::inst->ShowRewarded("PersonalManager", [this] { VideoWatched(); }, nullptr);
}

void PersonalManager_pnl::VideoWatched() {
    if (!loaded_) Load();
    if (videoCount_ < kVideosNeeded) ++videoCount_;
    ShowCount();
    ADPersonalManager = videoCount_;
    if (videoCount_ < kVideosNeeded) return;
    PersonalManager = true;
    UiManager* ui = UiManager::inst;
    if (!ui) return;
    if (ui->PrasnalManager_Btn) ui->PrasnalManager_Btn->Object()->SetActive(false);
    // The welcome-back amount on show is figured again, now doubled; closing pays the new amount.
    if (ui->WelComeBack_pnl && ui->WelComeBack_pnl->ActiveInHierarchy())
        if (auto* welcome = ui->WelComeBack_pnl->GetComponent<Wecomeback_pnl>()) welcome->Calculate();
    if (ui->PrasnalManager_pnl && ui->PrasnalManager_pnl->ActiveInHierarchy()) ui->PrasnalManager_pnl->SetActive(false);
}
