// House adverts behind the ad-network layer: full-screen cards, a banner strip and native adverts
// made from the game's own creatives.
#include "platform/HouseAdNetwork.h"

#include "platform/SceneObject.h"
#include "platform/SdkEvents.h"
#include "platform/Ui.h"

namespace {
// A full-screen format: loads once, shows once.
template <class Base>
class HouseFullScreen : public Base, public std::enable_shared_from_this<HouseFullScreen<Base>> {
public:
    // The stage is shared with the other formats, so their loads draw on the same random sequence
    // and their shows on the same rotation of creatives.
    HouseFullScreen(std::shared_ptr<HouseAdStage> stage, HouseAdCard::Kind kind) : stage_(std::move(stage)), kind_(kind) {}
    void Load() override {
        // A weak reference lets the advert go while its answer is still pending. shared_from_this
        // needs an object owned by a shared_ptr, which the Create methods of HouseAdNetwork
        // provide.
        std::weak_ptr<HouseFullScreen> self = this->shared_from_this();
        stage_->AnswerLoad(stage_->Settings().fill, [self](bool filled, const std::string& error) {
            auto h = self.lock();
            if (!h) return;
            // Success calls no handler, so the caller has to ask IsLoaded. A failed load leaves an
            // earlier, unused one in place.
            if (filled) h->loaded_ = true;
            else if (h->onFailedToLoad) h->onFailedToLoad(error);
        });
    }
    bool IsLoaded() const override { return loaded_; }
    void Show() override {
        if (!loaded_) return;
        // The load is spent before the stage is asked. If the card cannot be shown, the advert
        // still needs a new Load.
        loaded_ = false;
        std::weak_ptr<HouseFullScreen> self = this->shared_from_this();
        HouseAdCard::Calls calls;
        // The handler is looked up when the event runs, not when Show is called, so one assigned
        // in between is used.
        calls.closed = [self] {
            if (auto h = self.lock(); h && h->onClosed) h->onClosed();
        };
        // Decided at compile time: for an interstitial the branch is discarded, so its base needs
        // no onUserEarnedReward.
        if constexpr (std::is_same_v<Base, AdNetwork::Rewarded>) {
            calls.earned = [self] {
                if (auto h = self.lock(); h && h->onUserEarnedReward) h->onUserEarnedReward(10.0, "coins");
            };
        }
        // This network's failures to show are reported to nobody: the game does not subscribe.
        stage_->ShowCard(kind_, std::move(calls), nullptr);
    }

private:
    std::shared_ptr<HouseAdStage> stage_;
    HouseAdCard::Kind kind_;
    bool loaded_ = false;
};

// Unlike a full-screen advert, a banner does not use up its load when shown: it can be hidden and
// shown again until it is destroyed or a later load fails.
class HouseBanner : public AdNetwork::Banner, public std::enable_shared_from_this<HouseBanner> {
public:
    explicit HouseBanner(std::shared_ptr<HouseAdStage> stage) : stage_(std::move(stage)) {}
    void Load() override {
        std::weak_ptr<HouseBanner> self = shared_from_this();
        stage_->AnswerLoad(stage_->Settings().fill, [self](bool filled, const std::string& error) {
            auto h = self.lock();
            // The answer arrives after the latency, possibly after Destroy; without this check it
            // would mark a destroyed banner as loaded.
            if (!h || h->destroyed_) return;
            h->loaded_ = filled;
            if (filled && h->onLoaded) h->onLoaded();
            if (!filled && h->onFailedToLoad) h->onFailedToLoad(error);
        });
    }
    void Show() override {
        if (!loaded_ || destroyed_) return;
        std::weak_ptr<HouseBanner> self = shared_from_this();
        // The stage finds strips by name, so banners with this name share one strip on the canvas.
        stage_->ShowStrip(kStrip, "banner", [self] {
            auto h = self.lock();
            if (!h) return;
            // A press opens the advert's page, which is our own game: it opens and closes at once.
            if (h->onOpening) SdkEvents::Post(h->onOpening);
            if (h->onClosed) SdkEvents::Post(h->onClosed);
        });
    }
    void Hide() override { stage_->HideStrip(kStrip); }
    void Destroy() override {
        // Final for this object: later answers are ignored and Show does nothing. The strip itself
        // is only hidden.
        destroyed_ = true;
        loaded_ = false;
        stage_->HideStrip(kStrip);
    }

private:
    static constexpr const char* kStrip = "HouseAd_Banner";
    std::shared_ptr<HouseAdStage> stage_;
    bool loaded_ = false, destroyed_ = false;
};

// Owns a copy of its creative, so it depends on neither the loader nor the stage. Headline, body,
// action and picture come from that creative; the other texts, the rating and the icon are fixed.
class HouseNativeAd : public AdNetwork::NativeAd {
public:
    explicit HouseNativeAd(const HouseCreative& c) : creative_(c) {}
    std::string GetHeadlineText() const override { return creative_.headline; }
    std::string GetBodyText() const override { return creative_.body; }
    std::string GetCallToActionText() const override { return creative_.action; }
    std::string GetAdvertiserText() const override { return "Furlong Stables"; }
    std::string GetPrice() const override { return "FREE"; }
    std::string GetStore() const override { return "Furlong"; }
    double GetStarRating() const override { return 4.5; }
    std::string GetIconTexture() const override { return "horse_gold"; }
    std::vector<std::string> GetImageTextures() const override { return {creative_.picture}; }
    bool RegisterIconImageGameObject(SceneObject* object) override { return object != nullptr; }

private:
    HouseCreative creative_;
};

class HouseNativeLoader : public AdNetwork::NativeLoader, public std::enable_shared_from_this<HouseNativeLoader> {
public:
    explicit HouseNativeLoader(std::shared_ptr<HouseAdStage> stage) : stage_(std::move(stage)) {}
    void Load() override {
        std::weak_ptr<HouseNativeLoader> self = shared_from_this();
        // Chosen at the time of the load, so the rotation moves on even if the load then fails.
        // The copy travels with the callback until the answer comes.
        const HouseCreative creative = stage_->NextCreative();
        stage_->AnswerLoad(stage_->Settings().fill, [self, creative](bool filled, const std::string& error) {
            auto h = self.lock();
            if (!h) return;
            // Each filled load hands over a new advert object; the loader keeps no reference to
            // it.
            if (filled && h->onLoaded) h->onLoaded(std::make_shared<HouseNativeAd>(creative));
            if (!filled && h->onFailedToLoad) h->onFailedToLoad(error);
        });
    }

private:
    std::shared_ptr<HouseAdStage> stage_;
};
}  // namespace

void HouseAdNetwork::Initialize(std::function<void()> onComplete) {
    // Completion is posted with the same latency as a load's answer, so it does not run inside
    // this call. An empty callback posts nothing.
    if (onComplete) SdkEvents::Post(std::move(onComplete), stage_->Settings().latency);
}

// The unit id plays no part in the choice of advert. Each call gives a separate object with its
// own loaded state on the shared stage.
std::shared_ptr<AdNetwork::Rewarded> HouseAdNetwork::CreateRewarded(const std::string&) {
    return std::make_shared<HouseFullScreen<Rewarded>>(stage_, HouseAdCard::Kind::Rewarded);
}
std::shared_ptr<AdNetwork::Interstitial> HouseAdNetwork::CreateInterstitial(const std::string&) {
    return std::make_shared<HouseFullScreen<Interstitial>>(stage_, HouseAdCard::Kind::Interstitial);
}
std::shared_ptr<AdNetwork::Banner> HouseAdNetwork::CreateBanner(const std::string&) {
    return std::make_shared<HouseBanner>(stage_);
}
std::shared_ptr<AdNetwork::NativeLoader> HouseAdNetwork::CreateNativeLoader(const std::string&) {
    return std::make_shared<HouseNativeLoader>(stage_);
}
