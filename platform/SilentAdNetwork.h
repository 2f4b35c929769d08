// An ad-network provider that shows nothing and answers only when told: it records every request,
// and tests fill, fail and finish adverts through it (the answers still go through SdkEvents).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/AdNetwork.h"

class SilentAdNetwork : public AdNetwork {
public:
    struct Request {
        std::string format;  // "rewarded", "interstitial", "banner", "native"
        std::string unitId;
        double time;         // scene time of the load
    };

    void Initialize(std::function<void()> onComplete) override;
    std::shared_ptr<Rewarded> CreateRewarded(const std::string& unitId) override;
    std::shared_ptr<Interstitial> CreateInterstitial(const std::string& unitId) override;
    std::shared_ptr<Banner> CreateBanner(const std::string& unitId) override;
    std::shared_ptr<NativeLoader> CreateNativeLoader(const std::string& unitId) override;

    // Answers the newest unanswered load of `format`: filled, or failed with `error`. False when
    // there is none.
    bool Answer(const std::string& format, bool filled, const std::string& error = "No fill");
    // The rewarded or interstitial advert on show ends: `earned` pays the reward first.
    bool Finish(bool earned);
    // Completes a pending Initialize.
    void CompleteInitialize();

    std::vector<Request> requests;
    int shows = 0;
    bool bannerShown = false;
    int bannerShows = 0, bannerDestroys = 0;
    // The advert the next native answer carries.
    double nativeRating = 4.5;
    std::vector<std::string> nativeImages{"track_1"};
    std::string nativeIcon = "horse";
    bool registerSucceeds = true;

private:
    struct Loadable;
    struct Pending {
        std::string format;
        std::weak_ptr<void> handle;
        std::function<void(bool filled, const std::string& error)> answer;
    };
    std::vector<Pending> pending_;
    std::function<void()> showing_;  // closes the advert on show
    std::function<void()> earn_;     // pays its reward
    std::function<void()> initDone_;
    template <class Base>
    friend class SilentFullScreen;
    friend class SilentBanner;
    friend class SilentNativeLoader;
};
