// A mediation provider that shows nothing and answers only when told: it records every request,
// and tests fill, fail and finish adverts through it (the answers still go through SdkEvents).
#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/MediationSdk.h"

class SilentMediation : public MediationSdk {
public:
    struct Request {
        std::string format;  // "rewarded", "interstitial", "banner", "mrec"
        std::string unitId;
        double time;
    };

    void SetSdkKey(const std::string& key) override { sdkKey = key; }
    void Initialize() override { initializeCalls++; }
    void LoadRewarded(const std::string& unitId) override;
    bool IsRewardedReady(const std::string& unitId) const override;
    void ShowRewarded(const std::string& unitId) override;
    void LoadInterstitial(const std::string& unitId) override;
    bool IsInterstitialReady(const std::string& unitId) const override;
    void ShowInterstitial(const std::string& unitId) override;
    void CreateBanner(const std::string& unitId) override;
    void SetBannerBackgroundColor(const std::string&, Color color) override { bannerColor = color; }
    void ShowBanner(const std::string&) override { bannerShown = true; }
    void HideBanner(const std::string&) override { bannerShown = false; }
    void CreateMRec(const std::string& unitId) override;
    void ShowMRec(const std::string&) override { mrecShown = true; }
    void HideMRec(const std::string&) override { mrecShown = false; }

    // Sends the initialised notification.
    void CompleteInitialize();
    // Answers the oldest unanswered load of `format`. False when there is none.
    bool Answer(const std::string& format, bool filled, const std::string& error = "No fill");
    // The advert on show ends (`earned` pays the reward first) or fails to display.
    bool Finish(bool earned);
    bool FailDisplay();
    int Loads(const std::string& format) const;

    std::vector<Request> requests;
    std::string sdkKey;
    int initializeCalls = 0;
    int shows = 0;
    bool bannerShown = false, mrecShown = false;
    Color bannerColor;

private:
    std::map<std::string, bool> ready_;  // by format
    std::vector<Request> pending_;
    std::string showing_;  // format on show
    std::string showingUnit_;
};
