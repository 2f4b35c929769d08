// Native adverts: the ad network's start, one cached advert, loads 3 s ahead (30 s after a failure).
#include "ads/GoogleNativeManager.h"

#include "ads/AdSettings.h"
#include "platform/Log.h"
#include "platform/Scene.h"

// Keeps the native-advert cache filled through a repeating load cycle. Awake starts the network,
// whose callback schedules a load; DelayLoad waits, RequestNativeAd asks, and a handler either
// stores the advert or schedules a retry. isLoading stays true from scheduling to answer, so loads
// do not overlap. The cache and flags are static, so slots can query them without holding the
// instance.
void GoogleNativeManager::Awake() {
    if (instance && instance != this) {
        GetScene()->Destroy(Object());
        return;
    }
    instance = this;
    GetScene()->DontDestroyOnLoad(Object());
    const AdSettings* settings = AdSettings::Main();
    if (!settings) return;  // adverts are off
    if (NativePlacementID.empty()) NativePlacementID = settings->NativePlacementID;
    // The one start of the ad network in the game; the advertising service loads from it too.
    AdNetwork::Main().Initialize([] { LoadNewNative(true); });
}

void GoogleNativeManager::OnDestroy() {
    if (instance != this) return;
    instance = nullptr;
    // The callbacks capture this, so they are cut in case the loader outlives the object.
    if (loader_) loader_->onLoaded = nullptr, loader_->onFailedToLoad = nullptr;
    unifiedNativeAdLoaded = false;
    nativeAd.reset();
    // Left true, this static flag would make LoadNewNative return at once for a later instance.
    isLoading = false;
}

void GoogleNativeManager::LoadNewNative(bool init) {
    if (isLoading || !instance) return;
    isLoading = true;
    instance->StartRoutine(instance->DelayLoad(init ? 3.0f : 30.0f));
}

Routine GoogleNativeManager::DelayLoad(float time) {
    co_await WaitSeconds{time};
    RequestNativeAd();
}

void GoogleNativeManager::RequestNativeAd() {
    loader_ = AdNetwork::Main().CreateNativeLoader(NativePlacementID);
    // Both handlers are set before Load, so an answer that comes during the call is not missed.
    loader_->onLoaded = [this](std::shared_ptr<AdNetwork::NativeAd> ad) { HandleUnifiedNativeAdLoaded(std::move(ad)); };
    loader_->onFailedToLoad = [this](const std::string& error) { HandleNativeAdFailedToLoad(error); };
    loader_->Load();
}

void GoogleNativeManager::HandleUnifiedNativeAdLoaded(std::shared_ptr<AdNetwork::NativeAd> ad) {
    nativeAd = std::move(ad);
    unifiedNativeAdLoaded = true;
    isLoading = false;
}

void GoogleNativeManager::HandleNativeAdFailedToLoad(const std::string& error) {
    Log::Info("Native ad failed to load: " + error);
    // Must be cleared before LoadNewNative, which would otherwise return at its guard and end the
    // retries.
    isLoading = false;
    LoadNewNative(false);
}

void GoogleNativeManager::HideNativeAd() {
    // An advert that was loaded but not shown stays cached for the next slot.
    if (!unifiedNativeAdLoaded) LoadNewNative(true);
}
