// The mediation provider of this machine: it serves the game's own house adverts by unit, with
// fill, latency and failures from the house settings, on the scene's clock.
#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/HouseAdStage.h"
#include "platform/MediationSdk.h"

class HouseMediation : public MediationSdk, public std::enable_shared_from_this<HouseMediation> {
public:
    explicit HouseMediation(std::shared_ptr<HouseAdStage> stage) : stage_(std::move(stage)) {}
    void SetSdkKey(const std::string& key) override { keyGiven_ = !key.empty(); }
    void Initialize() override;
    void LoadRewarded(const std::string& unitId) override;
    bool IsRewardedReady(const std::string& unitId) const override;
    void ShowRewarded(const std::string& unitId) override;
    void LoadInterstitial(const std::string& unitId) override;
    bool IsInterstitialReady(const std::string& unitId) const override;
    void ShowInterstitial(const std::string& unitId) override;
    void CreateBanner(const std::string& unitId) override;
    void SetBannerBackgroundColor(const std::string&, Color) override {}
    void ShowBanner(const std::string& unitId) override;
    void HideBanner(const std::string& unitId) override;
    void CreateMRec(const std::string& unitId) override;
    void ShowMRec(const std::string& unitId) override;
    void HideMRec(const std::string& unitId) override;

private:
    std::shared_ptr<HouseAdStage> stage_;
    bool keyGiven_ = false;
    std::set<std::string> ready_;  // "rewarded:" / "interstitial:" + unit
    std::set<std::string> loaded_;  // banners and MRECs by unit
};
