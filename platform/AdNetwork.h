// The ad-network SDK layer: banner, interstitial, rewarded and native formats. The game subscribes
// by setting a handle's notification members; providers deliver every notification through
// SdkEvents, so they always arrive on the main loop.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

class SceneObject;

class AdNetwork {
public:
    // A full-screen video that pays a reward when watched to its end.
    class Rewarded {
    public:
        virtual ~Rewarded() = default;
        std::function<void(const std::string& error)> onFailedToLoad;
        std::function<void()> onClosed;
        std::function<void(double amount, const std::string& type)> onUserEarnedReward;
        virtual void Load() = 0;
        virtual bool IsLoaded() const = 0;
        virtual void Show() = 0;
    };

    class Interstitial {
    public:
        virtual ~Interstitial() = default;
        std::function<void(const std::string& error)> onFailedToLoad;
        std::function<void()> onClosed;
        virtual void Load() = 0;
        virtual bool IsLoaded() const = 0;
        virtual void Show() = 0;
    };

    // A full-width banner at the bottom of the screen; hidden or shown once loaded.
    class Banner {
    public:
        virtual ~Banner() = default;
        std::function<void()> onLoaded;
        std::function<void(const std::string& error)> onFailedToLoad;
        std::function<void()> onOpening;
        std::function<void()> onClosed;
        virtual void Load() = 0;
        virtual void Show() = 0;
        virtual void Hide() = 0;
        virtual void Destroy() = 0;
    };

    // The parts of a loaded native advert, which the game lays out itself. Textures are picture
    // names of the content; empty when the advert has none.
    class NativeAd {
    public:
        virtual ~NativeAd() = default;
        virtual std::string GetHeadlineText() const = 0;
        virtual std::string GetBodyText() const = 0;
        virtual std::string GetCallToActionText() const = 0;
        virtual std::string GetAdvertiserText() const = 0;
        virtual std::string GetPrice() const = 0;
        virtual std::string GetStore() const = 0;
        virtual double GetStarRating() const = 0;
        virtual std::string GetIconTexture() const = 0;
        virtual std::vector<std::string> GetImageTextures() const = 0;
        // Makes `object` the advert's icon asset: presses on it count as clicks of the advert.
        virtual bool RegisterIconImageGameObject(SceneObject* object) = 0;
    };

    class NativeLoader {
    public:
        virtual ~NativeLoader() = default;
        std::function<void(std::shared_ptr<NativeAd> ad)> onLoaded;
        std::function<void(const std::string& error)> onFailedToLoad;
        virtual void Load() = 0;
    };

    virtual ~AdNetwork() = default;
    // Starts the SDK; `onComplete` runs once it is ready.
    virtual void Initialize(std::function<void()> onComplete) = 0;
    virtual std::shared_ptr<Rewarded> CreateRewarded(const std::string& unitId) = 0;
    virtual std::shared_ptr<Interstitial> CreateInterstitial(const std::string& unitId) = 0;
    virtual std::shared_ptr<Banner> CreateBanner(const std::string& unitId) = 0;
    virtual std::shared_ptr<NativeLoader> CreateNativeLoader(const std::string& unitId) = 0;

    // The provider the game uses; without one set, a silent provider that never fills.
    static AdNetwork& Main();
    static void SetMain(std::shared_ptr<AdNetwork> network);
};
