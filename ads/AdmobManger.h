// The advertising service: both advert SDKs side by side, the pacing counts, the rewarded-video
// show request with its reward dispatch, interstitials, the banners and the MREC.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/Prefs.h"
#include "platform/AdNetwork.h"
#include "platform/Clock.h"
#include "platform/Component.h"
#include "platform/Routine.h"

class AdmobManger : public ComponentOf<AdmobManger> {
public:
    static inline AdmobManger* inst = nullptr;

    // Callbacks of the rewarded show in progress; replaced by every show request, never cleared.
    std::function<void()> onAdResult;
    std::function<void()> onAdClose;
    std::shared_ptr<AdNetwork::Banner> bannerView;
    std::shared_ptr<AdNetwork::Interstitial> interstitial;
    std::shared_ptr<AdNetwork::Rewarded> rewardedAd;
    std::shared_ptr<AdNetwork::Interstitial> interstitialHigh;
    std::shared_ptr<AdNetwork::Rewarded> rewardedAdHigh;
    // Reward key of the rewarded show in progress; empty until the first show.
    std::string Key;
    // Unit identifiers: the scene's values, else those of the build settings.
    std::string BannerID, IntertitialID, IntertitialHighID, RewardVideoID, RewardVideoHighID;
    static inline int32_t _totalAdsCount = 0;
    LocalDateTime installDateTime;
    std::string maxRewardID, maxInterstitalID, maxBannerID, maxNativeID;
    bool isMaxBannerLoaded = false;
    bool isMRecAdLoaded = false;
    int32_t retryMaxRewardAttempt = 0;
    int32_t retryMaxInterAttempt = 0;
    static inline bool isBannerShow = false;
    bool isBannerLoaded = false;
    static inline int32_t AD_COUNT_LIMIT = 5;

    static inline TextPref launchDateTime{"launchDateTime", ""};
    static inline IntPref sum_count_{"sum_count_", 0};

    // Pacing.
    double GetInstallTimeSeconds() const;
    void OnSaveAdsCount();
    static bool isVideoCountMeet(int param);
    bool isAlphaTime() const;
    void InitMediationSDK();

    // Rewarded videos. k is the reward key; callback runs after the reward is granted, onClose when
    // the video closes; either may be empty. Nothing happens when no video is loaded.
    void ShowRewarded(const std::string& k, std::function<void()> callback, std::function<void()> onClose);
    // Grants the reward of the key of the show in progress, runs its callback, counts the advert.
    void Reward();
    Routine DelayLoadRewardedAd(std::string AdunitId, float delaySecond);
    std::shared_ptr<AdNetwork::Rewarded> RequesRewardedVideo(const std::string& AdunitId);
    void HandleRewardedAdFailedToLoad1(const std::string& message);
    void HandleRewardedAdClosed1();
    void HandleRewardedAdFailedToLoad2(const std::string& message);
    void HandleRewardedAdClosed2();
    void HandleUserEarnedReward(double amount, const std::string& type);
    void InitializeRewardedAds();
    void LoadRewardedAd();
    void OnRewardedAdLoadedEvent(const std::string& adUnitId);
    void OnRewardedAdFailedEvent(const std::string& adUnitId, const std::string& error);
    void OnRewardedAdFailedToDisplayEvent(const std::string& adUnitId, const std::string& error);
    void OnRewardedAdDismissedEvent(const std::string& adUnitId);
    void OnRewardedAdReceivedRewardEvent(const std::string& adUnitId, const std::string& label, int amount);

    // Interstitials, banners and the MREC.
    void ShowIntetrtitial();
    bool IsLoaded() const;
    Routine DelayLoadInterstitialAd(std::string AdunitId, float delaySecond);
    std::shared_ptr<AdNetwork::Interstitial> RequestInterstitial(const std::string& AdunitId);
    void HandleOnAdFailedToLoad1(const std::string& message);
    void HandleOnAdClosed1();
    void HandleOnAdFailedToLoad2(const std::string& message);
    void HandleOnAdClosed2();
    void RequestBanner();
    void BannerHandleOnAdLoaded();
    void BannerHandleOnAdFailedToLoad(const std::string& message);
    void BannerHandleOnAdOpened();
    void BannerHandleOnAdClosed();
    void ShowBanner();
    void HideBanner();
    void ShowMaxBanner();
    void HideMaxBanner();
    void DestroyBanner();
    void ShowMRecAds();
    void HideMRecAds();
    bool isMRecAdsLoaded() const;
    void InitializeInterstitialAds();
    void LoadInterstitial();
    void OnInterstitialLoadedEvent(const std::string& adUnitId);
    void OnInterstitialFailedEvent(const std::string& adUnitId, const std::string& error);
    void InterstitialFailedToDisplayEvent(const std::string& adUnitId, const std::string& error);
    void OnInterstitialDismissedEvent(const std::string& adUnitId);
    void InitializeBannerAds();
    void OnBannerAdLoadedEvent(const std::string& adUnitId);
    void InitializeMRecAds();
    void OnMRecAdLoadedEvent(const std::string& adUnitId);
    void OnMRecAdLoadFailedEvent(const std::string& adUnitId, const std::string& error);

    // False when the build's advert settings are missing or malformed: the service then shows
    // nothing and loads nothing.
    bool AdvertsOn() const { return advertsOn_; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void PauseMusic();
    void ResumeMusic();
    // Delay of the n-th consecutive mediation load failure: 3, 9, 27, 81, then 81 again.
    static float MediationRetryDelay(int32_t failures);
    void LoadInstallStamp();
    void LoadAdsCount();

    bool advertsOn_ = false;
    bool live_ = false;  // the published instance, not a second copy
    std::string mediationSdkKey_;
};
