// The silent ad network: handles that remember their state and wait for a test's answer.
#include "platform/SilentAdNetwork.h"

#include <type_traits>
#include <utility>

#include "platform/SdkEvents.h"

namespace {
class SilentNativeAd : public AdNetwork::NativeAd {
public:
    // The values are taken when the advert is made, so changing the network's native fields later
    // does not alter an advert already handed out.
    SilentNativeAd(double rating, std::vector<std::string> images, std::string icon, bool registers)
        : rating_(rating), images_(std::move(images)), icon_(std::move(icon)), registers_(registers) {}
    std::string GetHeadlineText() const override { return "Headline"; }
    std::string GetBodyText() const override { return "Body"; }
    std::string GetCallToActionText() const override { return "INSTALL"; }
    std::string GetAdvertiserText() const override { return "Advertiser"; }
    std::string GetPrice() const override { return "FREE"; }
    std::string GetStore() const override { return "Store"; }
    double GetStarRating() const override { return rating_; }
    std::string GetIconTexture() const override { return icon_; }
    std::vector<std::string> GetImageTextures() const override { return images_; }
    // Ignores the object and returns the preset result, which lets a test play a failed
    // registration.
    bool RegisterIconImageGameObject(SceneObject*) override { return registers_; }

private:
    double rating_;
    std::vector<std::string> images_;
    std::string icon_;
    bool registers_;
};
}  // namespace

// A full-screen format: loaded when a test fills it, shown once per load.
template <class Base>
class SilentFullScreen : public Base, public std::enable_shared_from_this<SilentFullScreen<Base>> {
public:
    // Keeps a reference to the network, which must therefore outlive the handle.
    SilentFullScreen(SilentAdNetwork& owner, std::string format, std::string unit)
        : owner_(owner), format_(std::move(format)), unit_(std::move(unit)) {}
    // Only records the request and parks an answer; nothing changes until Answer picks it and
    // SdkEvents delivers it. Each call parks another entry, even if one is already waiting.
    void Load() override {
        owner_.requests.push_back({format_, unit_, SdkEvents::Now()});
        // Weak, so that a parked answer does not keep the handle alive; if the owner drops the
        // handle first, the answer does nothing.
        std::weak_ptr<SilentFullScreen> self = this->shared_from_this();
        owner_.pending_.push_back({format_, self, [self](bool filled, const std::string& error) {
                                       auto h = self.lock();
                                       if (!h) return;
                                       // Success is not announced, it only shows in IsLoaded. A
                                       // failure leaves the flag as it was, so an earlier fill can
                                       // still be shown.
                                       if (filled) h->loaded_ = true;
                                       else if (h->onFailedToLoad) h->onFailedToLoad(error);
                                   }});
    }
    bool IsLoaded() const override { return loaded_; }
    void Show() override {
        if (!loaded_) return;
        // Uses up the fill: a second Show returns above until another load has been filled.
        loaded_ = false;
        ++owner_.shows;
        std::weak_ptr<SilentFullScreen> self = this->shared_from_this();
        // Drops a reward left from an earlier show, so that finishing an interstitial cannot pay
        // it.
        owner_.earn_ = nullptr;
        // Decided at compile time, so a Base other than Rewarded needs no onUserEarnedReward
        // member.
        if constexpr (std::is_same_v<Base, AdNetwork::Rewarded>) {
            owner_.earn_ = [self] {
                if (auto h = self.lock(); h && h->onUserEarnedReward) h->onUserEarnedReward(1.0, "coins");
            };
        }
        // There is one slot for the whole network: showing another advert before Finish replaces
        // this closer, and only the newer advert gets onClosed.
        owner_.showing_ = [self] {
            if (auto h = self.lock(); h && h->onClosed) h->onClosed();
        };
    }

private:
    SilentAdNetwork& owner_;
    std::string format_, unit_;
    bool loaded_ = false;
};

class SilentBanner : public AdNetwork::Banner, public std::enable_shared_from_this<SilentBanner> {
public:
    SilentBanner(SilentAdNetwork& owner, std::string unit) : owner_(owner), unit_(std::move(unit)) {}
    // Parks an answer as the full-screen formats do, but a fill is reported through onLoaded and
    // no loaded state is kept.
    void Load() override {
        owner_.requests.push_back({"banner", unit_, SdkEvents::Now()});
        std::weak_ptr<SilentBanner> self = shared_from_this();
        owner_.pending_.push_back({"banner", self, [self](bool filled, const std::string& error) {
                                       auto h = self.lock();
                                       if (!h) return;
                                       if (filled) {
                                           if (h->onLoaded) h->onLoaded();
                                       } else if (h->onFailedToLoad) {
                                           h->onFailedToLoad(error);
                                       }
                                   }});
    }
    // Does not depend on a fill. The counter counts calls, so two in a row add 2 although the
    // banner was already shown.
    void Show() override {
        owner_.bannerShown = true;
        ++owner_.bannerShows;
    }
    void Hide() override { owner_.bannerShown = false; }
    // A parked load stays in place, so its answer still reaches the handle if something keeps it
    // alive.
    void Destroy() override {
        owner_.bannerShown = false;
        ++owner_.bannerDestroys;
    }

private:
    SilentAdNetwork& owner_;
    std::string unit_;
};

class SilentNativeLoader : public AdNetwork::NativeLoader, public std::enable_shared_from_this<SilentNativeLoader> {
public:
    SilentNativeLoader(SilentAdNetwork& owner, std::string unit) : owner_(owner), unit_(std::move(unit)) {}
    void Load() override {
        owner_.requests.push_back({"native", unit_, SdkEvents::Now()});
        std::weak_ptr<SilentNativeLoader> self = shared_from_this();
        // The native fields are read through this pointer when the answer is delivered, not when
        // it is requested, so a test may set them up to that moment.
        SilentAdNetwork* owner = &owner_;
        owner_.pending_.push_back({"native", self, [self, owner](bool filled, const std::string& error) {
                                       auto h = self.lock();
                                       if (!h) return;
                                       if (filled) {
                                           if (h->onLoaded)
                                               h->onLoaded(std::make_shared<SilentNativeAd>(owner->nativeRating, owner->nativeImages,
                                                                                            owner->nativeIcon, owner->registerSucceeds));
                                       } else if (h->onFailedToLoad) {
                                           h->onFailedToLoad(error);
                                       }
                                   }});
    }

private:
    SilentAdNetwork& owner_;
    std::string unit_;
};

// Only stores the callback; a second call before CompleteInitialize replaces the first one.
void SilentAdNetwork::Initialize(std::function<void()> onComplete) { initDone_ = std::move(onComplete); }

void SilentAdNetwork::CompleteInitialize() {
    // Empties the slot while taking the callback, so it is posted once and a repeated call does
    // nothing.
    if (auto done = std::exchange(initDone_, nullptr)) SdkEvents::Post(std::move(done));
}

std::shared_ptr<AdNetwork::Rewarded> SilentAdNetwork::CreateRewarded(const std::string& unitId) {
    // The handle must be owned by a shared_ptr, because Load and Show call shared_from_this, which
    // throws otherwise.
    return std::make_shared<SilentFullScreen<Rewarded>>(*this, "rewarded", unitId);
}
std::shared_ptr<AdNetwork::Interstitial> SilentAdNetwork::CreateInterstitial(const std::string& unitId) {
    return std::make_shared<SilentFullScreen<Interstitial>>(*this, "interstitial", unitId);
}
std::shared_ptr<AdNetwork::Banner> SilentAdNetwork::CreateBanner(const std::string& unitId) {
    return std::make_shared<SilentBanner>(*this, unitId);
}
std::shared_ptr<AdNetwork::NativeLoader> SilentAdNetwork::CreateNativeLoader(const std::string& unitId) {
    return std::make_shared<SilentNativeLoader>(*this, unitId);
}

bool SilentAdNetwork::Answer(const std::string& format, bool filled, const std::string& error) {
    for (auto it = pending_.rbegin(); it != pending_.rend(); ++it) {
        // Entries whose handle is gone are passed over, so an older load with a live handle can
        // still be answered.
        if (it->format != format || it->handle.expired()) continue;
        auto answer = std::move(it->answer);
        // A reverse iterator's base() lies one element further on: for the entry at index 2,
        // it.base() is index 3 and std::next(it).base() is index 2, the one to erase.
        pending_.erase(std::next(it).base());
        // True therefore means that the answer is queued; the handle learns of it at a later
        // delivery.
        SdkEvents::Post([answer, filled, error] { answer(filled, error); });
        return true;
    }
    return false;
}

bool SilentAdNetwork::Finish(bool earned) {
    if (!showing_) return false;
    // Posted before the closer. Both get the same due time unless a delivery comes between, and
    // the queue keeps posting order, so the reward arrives first. An interstitial has no earn_, so
    // only its closing is sent.
    if (earned && earn_) SdkEvents::Post(std::exchange(earn_, nullptr));
    // An unearned reward is dropped here, so a later Finish cannot pay it.
    earn_ = nullptr;
    SdkEvents::Post(std::exchange(showing_, nullptr));
    return true;
}
