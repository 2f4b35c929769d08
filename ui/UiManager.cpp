// Main screen controller (the full screen arrives with the interface work).
#include "ui/UiManager.h"

void UiManager::Awake() { inst = this; }
void UiManager::OnDestroy() {
    if (inst == this) inst = nullptr;
}
void UiManager::Start() {}
void UiManager::Update() {}
void UiManager::UpdateTop() {}
void UiManager::UpdateBottom() {}
void UiManager::Active_TwoX1Min() {}
void UiManager::LevelUp_btn_press() {}
void UiManager::MainLevelUp_btn_press() {}
void UiManager::GetReward(const std::string&, const std::string&) {}
void UiManager::CameraAngleChange() {}
void UiManager::RateUS_btn_press() {}
void UiManager::UpdateGame() {}
void UiManager::Privacy_btn_press() {}
void UiManager::TOs_btn_press() {}
void UiManager::ShowRewardedVideo(const std::string&) {}
void UiManager::ShowInterstitial() {}
void UiManager::UpdateValue_Map_btn() {}
void UiManager::MapUnlock_btn_press(int32_t) {}
void UiManager::SelectedMap(int32_t) {}
void UiManager::NotEnufeCoinsActive(const std::string&, int64_t, const std::string&) {}
void UiManager::MapRatingIncreseActive(double) {}
void UiManager::OpanLevelUp_Pnl() {}
