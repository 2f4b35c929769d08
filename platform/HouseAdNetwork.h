// The ad-network provider of this machine: it serves the game's own house adverts, with fill,
// latency and failures from the house settings, on the scene's clock.
#pragma once
#include <memory>

#include "platform/AdNetwork.h"
#include "platform/HouseAdStage.h"

class HouseAdNetwork : public AdNetwork {
public:
    explicit HouseAdNetwork(std::shared_ptr<HouseAdStage> stage) : stage_(std::move(stage)) {}
    void Initialize(std::function<void()> onComplete) override;
    std::shared_ptr<Rewarded> CreateRewarded(const std::string& unitId) override;
    std::shared_ptr<Interstitial> CreateInterstitial(const std::string& unitId) override;
    std::shared_ptr<Banner> CreateBanner(const std::string& unitId) override;
    std::shared_ptr<NativeLoader> CreateNativeLoader(const std::string& unitId) override;

private:
    std::shared_ptr<HouseAdStage> stage_;
};
