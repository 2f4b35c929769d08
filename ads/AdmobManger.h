// The advertising service: both advert SDKs side by side, the pacing counts and the rewarded-video
// show request with its reward dispatch.
#pragma once
#include <functional>
#include <string>

#include "platform/Component.h"

class AdmobManger : public ComponentOf<AdmobManger> {
public:
    static inline AdmobManger* inst = nullptr;

    // Shows a rewarded video for reward key k. callback runs after the reward is granted, onClose
    // when the video closes; either may be empty. Nothing happens when no video is loaded.
    void ShowRewarded(const std::string& k, std::function<void()> callback, std::function<void()> onClose);
    // Grants the reward of the key of the show in progress, runs its callback, counts the advert.
    void Reward();
};
