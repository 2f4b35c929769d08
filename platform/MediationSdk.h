// The advert-mediation SDK layer: banner, MREC, interstitial and rewarded formats addressed by unit
// identifier. The game subscribes by setting the notification members; providers deliver every
// notification through SdkEvents, so they always arrive on the main loop.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/Math.h"

class MediationSdk {
public:
    using UnitCall = std::function<void(const std::string& unitId)>;
    using UnitErrorCall = std::function<void(const std::string& unitId, const std::string& error)>;

    struct RewardedEvents {
        UnitCall onLoaded;
        UnitErrorCall onLoadFailed;
        UnitErrorCall onDisplayFailed;
        UnitCall onHidden;
        std::function<void(const std::string& unitId, const std::string& label, int amount)> onReceivedReward;
    };
    struct InterstitialEvents {
        UnitCall onLoaded;
        UnitErrorCall onLoadFailed;
        UnitErrorCall onDisplayFailed;
        UnitCall onHidden;
    };
    struct BannerEvents {
        UnitCall onLoaded;
    };
    struct MRecEvents {
        UnitCall onLoaded;
        UnitErrorCall onLoadFailed;
    };

    virtual ~MediationSdk() = default;

    std::function<void()> onInitialized;  // once, after Initialize
    RewardedEvents rewarded;
    InterstitialEvents interstitial;
    BannerEvents banner;
    MRecEvents mrec;

    virtual void SetSdkKey(const std::string& key) = 0;
    virtual void Initialize() = 0;

    virtual void LoadRewarded(const std::string& unitId) = 0;
    virtual bool IsRewardedReady(const std::string& unitId) const = 0;
    virtual void ShowRewarded(const std::string& unitId) = 0;

    virtual void LoadInterstitial(const std::string& unitId) = 0;
    virtual bool IsInterstitialReady(const std::string& unitId) const = 0;
    virtual void ShowInterstitial(const std::string& unitId) = 0;

    // The banner sits at the bottom centre; it loads as it is created and stays hidden until shown.
    virtual void CreateBanner(const std::string& unitId) = 0;
    virtual void SetBannerBackgroundColor(const std::string& unitId, Color color) = 0;
    virtual void ShowBanner(const std::string& unitId) = 0;
    virtual void HideBanner(const std::string& unitId) = 0;

    // The medium rectangle sits at the bottom centre; it loads as it is created.
    virtual void CreateMRec(const std::string& unitId) = 0;
    virtual void ShowMRec(const std::string& unitId) = 0;
    virtual void HideMRec(const std::string& unitId) = 0;

    // The provider the game uses; without one set, a silent provider that never fills.
    static MediationSdk& Main();
    static void SetMain(std::shared_ptr<MediationSdk> sdk);
};
