// Advertising service (the SDK layers and the reward dispatch arrive with the advertising work).
#include "ads/AdmobManger.h"

#include "platform/Log.h"

void AdmobManger::ShowRewarded(const std::string& k, std::function<void()>, std::function<void()>) {
    Log::Info("ShowRewarded " + k + ": no advert service yet");
}

void AdmobManger::Reward() {}
