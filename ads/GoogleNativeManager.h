// The native-advert loader: starts the ad-network SDK and keeps at most one loaded native advert
// ready for the slots.
#pragma once
#include <memory>
#include <string>

#include "platform/AdNetwork.h"
#include "platform/Component.h"
#include "platform/Routine.h"

class GoogleNativeManager : public ComponentOf<GoogleNativeManager> {
public:
    static inline GoogleNativeManager* instance = nullptr;
    // The scene's value, else the one of the build settings.
    std::string NativePlacementID;
    static inline bool unifiedNativeAdLoaded = false;
    static inline std::shared_ptr<AdNetwork::NativeAd> nativeAd;
    static inline bool isLoading = false;

    // Schedules one load, 3 s ahead when `init`, else 30 s, unless one is pending already.
    static void LoadNewNative(bool init);
    Routine DelayLoad(float time);
    void RequestNativeAd();
    void HandleUnifiedNativeAdLoaded(std::shared_ptr<AdNetwork::NativeAd> ad);
    void HandleNativeAdFailedToLoad(const std::string& error);
    static bool IsNativeReady() { return unifiedNativeAdLoaded; }
    static void SetNativeHasUsed() { unifiedNativeAdLoaded = false; }
    static std::shared_ptr<AdNetwork::NativeAd> GetNativeAdData() { return nativeAd; }
    // A slot closed: a new advert is fetched once the cached one has been used.
    void HideNativeAd();

    void Awake() override;
    void OnDestroy() override;

private:
    std::shared_ptr<AdNetwork::NativeLoader> loader_;
};
