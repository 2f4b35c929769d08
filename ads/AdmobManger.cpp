// The advertising service's start-up, pacing counts and SDK choice; its rewarded videos with the
// music pause and the reward dispatch; its interstitials, banners and MREC.
#include "ads/AdmobManger.h"

#include <cmath>
#include <sstream>

#include "ads/AdSettings.h"
#include "ads/FirebaseManager.h"
#include "boosts/BootTime_Managment.h"
#include "boosts/Plus_2_Hores_Managment.h"
#include "boosts/TwoX_Experience.h"
#include "core/GameManager.h"
#include "core/TargetTime.h"
#include "core/Wecomeback_pnl.h"
#include "platform/Log.h"
#include "platform/MediationSdk.h"
#include "platform/PrefStore.h"
#include "platform/Scene.h"
#include "ui/AudioManager.h"
#include "ui/LevelUp_pnl.h"
#include "ui/UiManager.h"

namespace {
// Accepts null, so Reward can pass panels that may not be there.
void Hide(SceneObject* o) {
    if (o) o->SetActive(false);
}

// The boost component of a main-screen offer object; its absence is logged with the object's name.
template <class T>
T* OfferOn(SceneObject* offer, const char* what) {
    // A null offer and an offer without the component both end as null; the message tells the two
    // apart, and callers skip the grant.
    T* c = offer ? offer->GetComponent<T>() : nullptr;
    if (!c) Log::Error(std::string("Reward: no ") + what + (offer ? " on " + offer->name : " object on the main screen"));
    return c;
}

std::string NumberText(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}
}  // namespace

// Creation and start-up ---------------------------------------------------------------------------

void AdmobManger::Awake() {
    // The copy leaves before live_ is set, which turns its Start and OnDestroy into no-ops.
    // Without that, destroying the copy would clear inst and the callbacks of the service still
    // running.
    if (inst && inst != this) {
        // A later scene's copy: the first service keeps its adverts, counts and callbacks.
        GetScene()->Destroy(Object());
        GetScene()->DontDestroyOnLoad(Object());
        return;
    }
    inst = this;
    live_ = true;
    GetScene()->DontDestroyOnLoad(Object());
    if (const AdSettings* s = AdSettings::Main()) {
        // Stays false without valid settings; Start then loads nothing and both show requests
        // return early.
        advertsOn_ = true;
        // Values set in the scene win; the build settings fill the empty fields. This has to be
        // finished before Start, which hands these identifiers to the loaders.
        auto fill = [](std::string& field, const std::string& value) {
            if (field.empty()) field = value;
        };
        fill(BannerID, s->BannerID);
        fill(IntertitialID, s->IntertitialID);
        fill(IntertitialHighID, s->IntertitialHighID);
        fill(RewardVideoID, s->RewardVideoID);
        fill(RewardVideoHighID, s->RewardVideoHighID);
        fill(maxRewardID, s->maxRewardID);
        fill(maxInterstitalID, s->maxInterstitalID);
        fill(maxBannerID, s->maxBannerID);
        fill(maxNativeID, s->maxNativeID);
        mediationSdkKey_ = s->mediationSdkKey;
    }
    // The main screen's advert shortcuts reach this service.
    UiManager::RewardedVideoRequest = [](const std::string& key) {
        // Looks up inst at call time instead of capturing this. The null callbacks also replace
        // those of an earlier show, so they cannot run again for this one.
        if (inst) inst->ShowRewarded(key, nullptr, nullptr);
    };
    UiManager::InterstitialRequest = [] {
        if (inst) inst->ShowIntetrtitial();
    };
}

void AdmobManger::Start() {
    if (!live_) return;
    if (advertsOn_) {
        // The mediation SDK starts on its own path, and its loads begin from the initialization
        // callback. The loads below are for the direct network and are staggered: high tiers after
        // 3 seconds, normal tiers after 10.
        InitMediationSDK();
        StartRoutine(DelayLoadInterstitialAd(IntertitialID, 10.0f));
        StartRoutine(DelayLoadInterstitialAd(IntertitialHighID, 3.0f));
        StartRoutine(DelayLoadRewardedAd(RewardVideoHighID, 3.0f));
        StartRoutine(DelayLoadRewardedAd(RewardVideoID, 10.0f));
        RequestBanner();
    }
    // Runs with adverts off as well, because isVideoCountMeet reads the install stamp and the
    // count whatever the state of the settings.
    LoadInstallStamp();
    LoadAdsCount();
}

void AdmobManger::OnDestroy() {
    if (!live_) return;
    inst = nullptr;
    UiManager::RewardedVideoRequest = nullptr;
    UiManager::InterstitialRequest = nullptr;
    // Nothing may call into a service that is gone.
    MediationSdk& m = MediationSdk::Main();
    // These handlers capture this, while the SDK object is a global that outlives the component,
    // so they have to be emptied here.
    m.onInitialized = nullptr;
    m.rewarded = {};
    m.interstitial = {};
    m.banner = {};
    m.mrec = {};
    // The handles are shared, so another owner could keep one alive after this component; clearing
    // its callbacks cuts the link back.
    for (auto* r : {&rewardedAd, &rewardedAdHigh})
        if (*r) (*r)->onFailedToLoad = nullptr, (*r)->onClosed = nullptr, (*r)->onUserEarnedReward = nullptr;
    for (auto* i : {&interstitial, &interstitialHigh})
        if (*i) (*i)->onFailedToLoad = nullptr, (*i)->onClosed = nullptr;
    if (bannerView) bannerView->onLoaded = nullptr, bannerView->onFailedToLoad = nullptr, bannerView->onOpening = nullptr,
                    bannerView->onClosed = nullptr;
}

// Fixes the moment from which GetInstallTimeSeconds counts. A readable stored stamp is used and
// the method ends there; otherwise the present time becomes the stamp and is stored.
void AdmobManger::LoadInstallStamp() {
    const LocalDateTime now = WallClock::Main().Now();
    if (PrefStore::Main().HasKey("launchDateTime")) {
        const std::string text = launchDateTime.Get();
        if (auto stamp = TargetTime::Parse(text)) {
            installDateTime = *stamp;
            return;
        }
        // Unreadable (another kind or form): reported, then taken as a first launch, whose stamp
        // replaces the text.
        Log::Error("launchDateTime: the stored install stamp is not a date; counting this as the first launch");
    }
    installDateTime = now;
    launchDateTime = TargetTime::Format(now);
    // Reached on the first-launch path alone, since a readable stamp has already returned above.
    if (FirebaseManager::instance) FirebaseManager::instance->InitAttributionAnalyticSDK();
}

void AdmobManger::LoadAdsCount() {
    PrefStore& store = PrefStore::Main();
    const auto kind = store.KindOf("sum_count_");
    // An absent key takes this branch too and yields the preference's default of 0.
    if (!kind || *kind == PrefStore::Kind::Int) {
        _totalAdsCount = sum_count_;
        return;
    }
    // Stored as another kind: a whole decimal text still counts; anything else counts as none and
    // stays stored until the next advert writes the count.
    if (*kind == PrefStore::Kind::Text) {
        const auto parsed = Int64TextPref::Parse(store.GetString("sum_count_"));
        // The text is parsed as 64 bits and must fit a non-negative int32_t before the cast: "42"
        // gives 42, while "-3" and "3000000000" fall through to the error and count from 0.
        if (parsed && *parsed >= 0 && *parsed <= INT32_MAX) {
            _totalAdsCount = static_cast<int32_t>(*parsed);
            return;
        }
    }
    Log::Error("sum_count_: the stored advert count is not a whole number; counting from 0");
    _totalAdsCount = 0;
}

// Pacing -----------------------------------------------------------------------------------------

double AdmobManger::GetInstallTimeSeconds() const {
    const WallClock& clock = WallClock::Main();
    // Whole seconds are subtracted as integers and the fraction of the current second is added
    // afterwards. The result follows the wall clock, so setting the clock back before the stamp
    // makes it negative.
    return static_cast<double>(clock.Now().ToSeconds() - installDateTime.ToSeconds()) + clock.NowFraction();
}

// Raises the shared count and writes it out at once. Rewarded videos reach this from Reward,
// interstitials directly after their show call.
void AdmobManger::OnSaveAdsCount() {
    _totalAdsCount += 1;
    sum_count_ = _totalAdsCount;
    try {
        PrefStore::Main().Save();
    } catch (const std::exception& e) {
        // The count stays in the store's memory and goes out with its next write.
        Log::Error(std::string("sum_count_: ") + e.what());
    }
}

bool AdmobManger::isVideoCountMeet(int param) {
    // The count is static, but the install stamp belongs to the instance, so without a service the
    // answer is no.
    if (!inst) return false;
    // Both conditions must hold: param times AD_COUNT_LIMIT adverts, and more than 600 seconds
    // since the install stamp. With the limit of 5, a param of 3 needs 15 adverts. The 64-bit
    // product cannot overflow for large params.
    return static_cast<int64_t>(_totalAdsCount) >= static_cast<int64_t>(param) * AD_COUNT_LIMIT &&
           inst->GetInstallTimeSeconds() > 600.0;
}

// True from 1 to 13 April 2023 by the local clock. In that window the show methods pass over the
// direct network's videos and interstitials and go on to mediation.
bool AdmobManger::isAlphaTime() const {
    const LocalDateTime now = WallClock::Main().Now();
    return now.year == 2023 && now.month == 4 && now.day < 14;
}

void AdmobManger::InitMediationSDK() {
    MediationSdk& m = MediationSdk::Main();
    // Installed before Initialize so that the completion cannot be missed, even if it came during
    // the call. The mediation formats are set up from here, not from Start.
    m.onInitialized = [this] {
        InitializeRewardedAds();
        InitializeInterstitialAds();
        InitializeBannerAds();
        InitializeMRecAds();
    };
    m.SetSdkKey(mediationSdkKey_);
    m.Initialize();
}

float AdmobManger::MediationRetryDelay(int32_t failures) {
    // The exponent is clamped to 1 through 4, so a count of 0 still waits 3 seconds and a sixth
    // failure waits 81, the same as the fourth.
    return static_cast<float>(std::pow(3.0, std::min(4, std::max(1, failures))));
}

// Music around a video -----------------------------------------------------------------------------

void AdmobManger::PauseMusic() {
    // The flag is written before MPlay so that the call runs with the new value; it is also kept
    // when there is no audio manager yet.
    AudioManager::IsMusicPlay = false;
    if (AudioManager::Inst) AudioManager::Inst->MPlay("bg");
}

void AdmobManger::ResumeMusic() {
    AudioManager::IsMusicPlay = true;
    if (AudioManager::Inst) AudioManager::Inst->MPlay("bg");
}

// Rewarded videos --------------------------------------------------------------------------------

Routine AdmobManger::DelayLoadRewardedAd(std::string AdunitId, float delaySecond) {
    // The tier is recognised by comparing identifiers, so if both tiers had the same one it would
    // count as normal.
    const bool normal = AdunitId == RewardVideoID;
    Log::Info(std::string("Rewarded video (") + (normal ? "normal" : "high") + " tier) loads in " + NumberText(delaySecond) +
              " s");
    co_await WaitSeconds{delaySecond};
    // The slot keeps its old handle during the wait and is overwritten once the new request has
    // been made, so it may hold an advert that is still loading; users must check IsLoaded.
    auto handle = RequesRewardedVideo(AdunitId);
    (normal ? rewardedAd : rewardedAdHigh) = std::move(handle);
}

// Builds a handle whose failure and close handlers reload the same tier, which keeps the cycle of
// load, show and reload going without outside calls. The reward handler is common to both tiers.
std::shared_ptr<AdNetwork::Rewarded> AdmobManger::RequesRewardedVideo(const std::string& AdunitId) {
    auto handle = AdNetwork::Main().CreateRewarded(AdunitId);
    if (AdunitId == RewardVideoID) {
        handle->onFailedToLoad = [this](const std::string& m) { HandleRewardedAdFailedToLoad1(m); };
        handle->onClosed = [this] { HandleRewardedAdClosed1(); };
    } else {
        handle->onFailedToLoad = [this](const std::string& m) { HandleRewardedAdFailedToLoad2(m); };
        handle->onClosed = [this] { HandleRewardedAdClosed2(); };
    }
    handle->onUserEarnedReward = [this](double amount, const std::string& type) { HandleUserEarnedReward(amount, type); };
    // Comes after the handlers are attached, so an immediate failure is still handled.
    handle->Load();
    return handle;
}

void AdmobManger::HandleRewardedAdFailedToLoad1(const std::string& message) {
    Log::Info("HandleRewardedAdFailedToLoad event received with message: " + message);
    // Retries at a fixed interval for as long as loading fails: 60 seconds for the normal tier, 45
    // for the high one. Mediation uses growing delays instead.
    StartRoutine(DelayLoadRewardedAd(RewardVideoID, 60.0f));
}

void AdmobManger::HandleRewardedAdFailedToLoad2(const std::string& message) {
    Log::Info("HandleRewardedAdFailedToLoad event received with message: " + message);
    StartRoutine(DelayLoadRewardedAd(RewardVideoHighID, 45.0f));
}

void AdmobManger::HandleRewardedAdClosed1() {
    Log::Info("HandleRewardedAdClosed event received");
    ResumeMusic();
    // A shown handle is replaced by a fresh one. The one-second wait also keeps the slot from
    // being overwritten while that handle's own close callback is running.
    StartRoutine(DelayLoadRewardedAd(RewardVideoID, 1.0f));
    if (onAdClose) onAdClose();
}

void AdmobManger::HandleRewardedAdClosed2() {
    Log::Info("HandleRewardedAdClosed event received");
    ResumeMusic();
    StartRoutine(DelayLoadRewardedAd(RewardVideoHighID, 1.0f));
    if (onAdClose) onAdClose();
}

void AdmobManger::HandleUserEarnedReward(double amount, const std::string& type) {
    // The network's amount and type are logged and nothing more; what is granted depends on Key.
    Log::Info("HandleRewardedAdRewarded event received for " + NumberText(amount) + " " + type);
    Reward();
}

// Runs once the mediation SDK has initialized. The first load is requested last, when the handlers
// that react to its outcome are in place.
void AdmobManger::InitializeRewardedAds() {
    MediationSdk& m = MediationSdk::Main();
    m.rewarded.onLoaded = [this](const std::string& u) { OnRewardedAdLoadedEvent(u); };
    m.rewarded.onLoadFailed = [this](const std::string& u, const std::string& e) { OnRewardedAdFailedEvent(u, e); };
    m.rewarded.onDisplayFailed = [this](const std::string& u, const std::string& e) { OnRewardedAdFailedToDisplayEvent(u, e); };
    m.rewarded.onHidden = [this](const std::string& u) { OnRewardedAdDismissedEvent(u); };
    m.rewarded.onReceivedReward = [this](const std::string& u, const std::string& l, int a) { OnRewardedAdReceivedRewardEvent(u, l, a); };
    LoadRewardedAd();
}

void AdmobManger::LoadRewardedAd() { MediationSdk::Main().LoadRewarded(maxRewardID); }

// Ends the run of failures, so the next one starts again at the shortest delay.
void AdmobManger::OnRewardedAdLoadedEvent(const std::string&) { retryMaxRewardAttempt = 0; }

void AdmobManger::OnRewardedAdFailedEvent(const std::string&, const std::string&) {
    // Counted before the delay is computed, so the first failure waits 3 seconds and the second 9.
    retryMaxRewardAttempt += 1;
    const float delay = MediationRetryDelay(retryMaxRewardAttempt);
    Log::Info("LoadRewardedAd retry in " + NumberText(delay) + " s");
    Invoke("LoadRewardedAd", delay, [this] { LoadRewardedAd(); });
}

void AdmobManger::OnRewardedAdFailedToDisplayEvent(const std::string&, const std::string&) {
    // The music stays paused until the next close of a rewarded video.
    LoadRewardedAd();
}

void AdmobManger::OnRewardedAdDismissedEvent(const std::string&) {
    ResumeMusic();
    LoadRewardedAd();
    if (onAdClose) onAdClose();
}

void AdmobManger::OnRewardedAdReceivedRewardEvent(const std::string&, const std::string&, int) { Reward(); }

// Tries the direct network's high tier, then its normal tier, then mediation, and shows the first
// advert that is ready. The reward arrives later through the SDK events, which call Reward.
void AdmobManger::ShowRewarded(const std::string& k, std::function<void()> callback, std::function<void()> onClose) {
    // Both callbacks are replaced before any check, so a request that finds no video, or adverts
    // turned off, still discards the earlier ones.
    onAdResult = std::move(callback);
    onAdClose = std::move(onClose);
    if (!advertsOn_) return;
    const bool alpha = isAlphaTime();
    for (auto* handle : {&rewardedAdHigh, &rewardedAd}) {
        if (*handle && (*handle)->IsLoaded() && !alpha) {
            PauseMusic();
            (*handle)->Show();
            Key = k;
            return;
        }
    }
    MediationSdk& m = MediationSdk::Main();
    // Key and the music change only when an advert is ready; a request that finds none leaves both
    // as they were.
    if (m.IsRewardedReady(maxRewardID)) {
        Key = k;
        PauseMusic();
        m.ShowRewarded(maxRewardID);
    }
}

// Shared end point of both SDKs' reward events. The grant is chosen by Key; an unknown key grants
// nothing, but the callback and the count still follow.
void AdmobManger::Reward() {
    UiManager* ui = UiManager::inst;
    GameManager* gm = GameManager::inst;
    try {
        if (Key == "DoubleEarning_1Min") {
            if (gm) gm->DoubleEarning_1Min();
        } else if (Key == "2xExperiene") {
            if (auto* c = OfferOn<TwoX_Experience>(ui ? ui->TwoXExperience : nullptr, "TwoX_Experience")) c->Button_press();
        } else if (Key == "GiftBox") {
            GameManager::GiftBoxCounter += 1;
        } else if (Key == "Investment") {
            // The coins need the game manager, while closing the panel needs just the UI, so the
            // two are tested separately.
            if (gm) {
                GameManager::TotalCoins += static_cast<int64_t>(gm->Investment);
                if (gm->Coins_PS) gm->Coins_PS->Play();
            }
            if (ui) Hide(ui->Investment_pnl);
        } else if (Key == "BoostTime") {
            if (auto* c = OfferOn<BootTime_Managment>(ui ? ui->BootTime : nullptr, "BootTime_Managment")) c->Button_press();
        } else if (Key == "2xWelcomeBack") {
            auto* panel = ui && ui->WelComeBack_pnl ? ui->WelComeBack_pnl->GetComponent<Wecomeback_pnl>() : nullptr;
            if (panel) {
                // Paid before hiding, and the sequence matters: offline earnings of 500 give 500
                // here and 500 through the hide. If this line throws, the panel is not hidden and
                // the second payment does not happen.
                GameManager::TotalCoins += panel->Coins;
                // Hiding pays the amount once more: twice the offline earnings in all.
                Hide(panel->Object());
            }
        } else if (Key == "2xLevelUp") {
            // The level-up pays in the same two steps: a bonus of 200 comes to 400 coins and two
            // gift boxes once the panel is hidden.
            if (ui && ui->levelUp_Pnl) {
                GameManager::TotalCoins += static_cast<int64_t>(ui->levelUp_Pnl->Bonus);
                GameManager::GiftBoxCounter += 1;
                // Hiding pays the bonus and a gift box once more.
                Hide(ui->levelUp_Pnl->Object());
            }
        } else if (Key == "+2Hores") {
            if (auto* c = OfferOn<Plus_2_Hores_Managment>(ui ? ui->Plus2Hores : nullptr, "Plus_2_Hores_Managment"))
                c->Button_press();
        }
    } catch (const PrefParseError& e) {
        // The balance cannot be read: the grant is skipped, the stored text left as it is.
        ReportPrefParseError(e);
    }
    // Stands outside the try block, so the caller is also told when the grant was skipped for an
    // unreadable balance.
    if (onAdResult) onAdResult();
    // A rewarded video is counted here and not when shown, so one closed without a reward event
    // does not raise the count.
    OnSaveAdsCount();
}

// Interstitials ----------------------------------------------------------------------------------

void AdmobManger::ShowIntetrtitial() {
    if (!advertsOn_) return;
    const bool alpha = isAlphaTime();
    for (auto* handle : {&interstitialHigh, &interstitial}) {
        if (*handle && (*handle)->IsLoaded() && !alpha) {
            (*handle)->Show();
            OnSaveAdsCount();
            return;
        }
    }
    MediationSdk& m = MediationSdk::Main();
    if (m.IsInterstitialReady(maxInterstitalID)) {
        m.ShowInterstitial(maxInterstitalID);
        OnSaveAdsCount();
    }
}

bool AdmobManger::IsLoaded() const {
    // One ready source is enough; a slot that has not been filled yet counts as not loaded.
    return (interstitialHigh && interstitialHigh->IsLoaded()) || MediationSdk::Main().IsInterstitialReady(maxInterstitalID) ||
           (interstitial && interstitial->IsLoaded());
}

// Interstitial counterpart of DelayLoadRewardedAd, with the same by-value identifier, tier
// comparison and late replacement of the slot.
Routine AdmobManger::DelayLoadInterstitialAd(std::string AdunitId, float delaySecond) {
    const bool normal = AdunitId == IntertitialID;
    Log::Info(std::string("Interstitial (") + (normal ? "normal" : "high") + " tier) loads in " + NumberText(delaySecond) + " s");
    co_await WaitSeconds{delaySecond};
    auto handle = RequestInterstitial(AdunitId);
    (normal ? interstitial : interstitialHigh) = std::move(handle);
}

std::shared_ptr<AdNetwork::Interstitial> AdmobManger::RequestInterstitial(const std::string& AdunitId) {
    auto handle = AdNetwork::Main().CreateInterstitial(AdunitId);
    // Ties the failure and close events to the tier that was requested, so each tier reloads
    // itself independently of the other.
    if (AdunitId == IntertitialID) {
        handle->onFailedToLoad = [this](const std::string& m) { HandleOnAdFailedToLoad1(m); };
        handle->onClosed = [this] { HandleOnAdClosed1(); };
    } else {
        handle->onFailedToLoad = [this](const std::string& m) { HandleOnAdFailedToLoad2(m); };
        handle->onClosed = [this] { HandleOnAdClosed2(); };
    }
    handle->Load();
    return handle;
}

void AdmobManger::HandleOnAdFailedToLoad1(const std::string& message) {
    Log::Info("HandleFailedToReceiveAd event received with message: " + message);
    StartRoutine(DelayLoadInterstitialAd(IntertitialID, 60.0f));
}

void AdmobManger::HandleOnAdFailedToLoad2(const std::string& message) {
    Log::Info("HandleFailedToReceiveAd event received with message: " + message);
    StartRoutine(DelayLoadInterstitialAd(IntertitialHighID, 45.0f));
}

void AdmobManger::HandleOnAdClosed1() {
    // An interstitial can be shown once per handle here, so its close starts the load of the next
    // one.
    StartRoutine(DelayLoadInterstitialAd(IntertitialID, 1.0f));
    Log::Info("HandleAdClosed event received");
}

void AdmobManger::HandleOnAdClosed2() {
    StartRoutine(DelayLoadInterstitialAd(IntertitialHighID, 1.0f));
    Log::Info("HandleAdClosed event received");
}

void AdmobManger::InitializeInterstitialAds() {
    MediationSdk& m = MediationSdk::Main();
    m.interstitial.onLoaded = [this](const std::string& u) { OnInterstitialLoadedEvent(u); };
    m.interstitial.onLoadFailed = [this](const std::string& u, const std::string& e) { OnInterstitialFailedEvent(u, e); };
    m.interstitial.onDisplayFailed = [this](const std::string& u, const std::string& e) { InterstitialFailedToDisplayEvent(u, e); };
    m.interstitial.onHidden = [this](const std::string& u) { OnInterstitialDismissedEvent(u); };
    LoadInterstitial();
}

// Common entry for the first load, the delayed retries and the reloads after a close or a failed
// display.
void AdmobManger::LoadInterstitial() { MediationSdk::Main().LoadInterstitial(maxInterstitalID); }

void AdmobManger::OnInterstitialLoadedEvent(const std::string&) { retryMaxInterAttempt = 0; }

void AdmobManger::OnInterstitialFailedEvent(const std::string&, const std::string& error) {
    // Same growing delay as for rewarded videos, but with a counter of its own, so failures of one
    // format do not slow the other.
    retryMaxInterAttempt += 1;
    const float delay = MediationRetryDelay(retryMaxInterAttempt);
    Invoke("LoadInterstitial", delay, [this] { LoadInterstitial(); });
    Log::Error("OnInterstitialFailedEvent " + error);
    Log::Info("LoadInterstitial retry in " + NumberText(delay) + " s");
}

void AdmobManger::InterstitialFailedToDisplayEvent(const std::string&, const std::string&) { LoadInterstitial(); }

void AdmobManger::OnInterstitialDismissedEvent(const std::string&) { LoadInterstitial(); }

// Banners and the MREC ---------------------------------------------------------------------------

void AdmobManger::RequestBanner() {
    bannerView = AdNetwork::Main().CreateBanner(BannerID);
    bannerView->onLoaded = [this] { BannerHandleOnAdLoaded(); };
    bannerView->onFailedToLoad = [this](const std::string& m) { BannerHandleOnAdFailedToLoad(m); };
    bannerView->onOpening = [this] { BannerHandleOnAdOpened(); };
    bannerView->onClosed = [this] { BannerHandleOnAdClosed(); };
    bannerView->Load();
}

void AdmobManger::BannerHandleOnAdLoaded() {
    Log::Info("Banner HandleAdLoaded event received");
    isBannerLoaded = true;
    // A loaded banner waits hidden until ShowBanner asks for it.
    if (bannerView) bannerView->Hide();
}

void AdmobManger::BannerHandleOnAdFailedToLoad(const std::string& message) {
    Log::Info("Banner HandleFailedToReceiveAd event received with message: " + message);
    // From here on ShowBanner turns to the mediation banner until a load succeeds.
    isBannerLoaded = false;
}

void AdmobManger::BannerHandleOnAdOpened() { Log::Info("Banner HandleAdOpened event received"); }
void AdmobManger::BannerHandleOnAdClosed() { Log::Info("Banner HandleAdClosed event received"); }

void AdmobManger::ShowBanner() {
    if (isBannerLoaded) {
        // Hidden first so that the two networks' banners are not on screen together.
        HideMaxBanner();
        if (!isAlphaTime() && bannerView) bannerView->Show();
    } else {
        ShowMaxBanner();
    }
    // Records that a banner was asked for, not that one is visible; it is set even when neither
    // network has one loaded. DestroyBanner depends on it.
    isBannerShow = true;
}

void AdmobManger::HideBanner() {
    // Both networks are hidden because either may have supplied the visible banner. isBannerShow
    // is left set, so DestroyBanner still works after a hide.
    if (bannerView) bannerView->Hide();
    HideMaxBanner();
}

void AdmobManger::ShowMaxBanner() {
    // Until the first load event the call is skipped, so asking early shows nothing.
    if (isMaxBannerLoaded) MediationSdk::Main().ShowBanner(maxBannerID);
}

void AdmobManger::HideMaxBanner() {
    if (isMaxBannerLoaded) MediationSdk::Main().HideBanner(maxBannerID);
}

void AdmobManger::DestroyBanner() {
    if (!isBannerShow) return;
    if (bannerView) bannerView->Destroy();
    isBannerShow = false;
}

void AdmobManger::InitializeBannerAds() {
    MediationSdk& m = MediationSdk::Main();
    // Attached before the banner is created so that its first load event finds the handler.
    m.banner.onLoaded = [this](const std::string& u) { OnBannerAdLoadedEvent(u); };
    m.CreateBanner(maxBannerID);
    m.SetBannerBackgroundColor(maxBannerID, Color{0, 0, 0, 1});
}

void AdmobManger::OnBannerAdLoadedEvent(const std::string&) {
    // Must precede HideMaxBanner, which does nothing while the flag is false; in the other order
    // the first loaded banner would not be hidden.
    isMaxBannerLoaded = true;
    HideMaxBanner();
}

void AdmobManger::InitializeMRecAds() {
    MediationSdk& m = MediationSdk::Main();
    m.mrec.onLoaded = [this](const std::string& u) { OnMRecAdLoadedEvent(u); };
    m.mrec.onLoadFailed = [this](const std::string& u, const std::string& e) { OnMRecAdLoadFailedEvent(u, e); };
    m.CreateMRec(maxNativeID);
}

void AdmobManger::OnMRecAdLoadedEvent(const std::string&) {
    isMRecAdLoaded = true;
    // The MREC stays hidden after loading until ShowMRecAds is called; callers can ask
    // isMRecAdsLoaded beforehand.
    MediationSdk::Main().HideMRec(maxNativeID);
}

void AdmobManger::OnMRecAdLoadFailedEvent(const std::string&, const std::string&) {
    // Named by its role: unit identifiers are secrets of the build and stay out of the log.
    Log::Error("OnMRecAdLoadFailedEvent MREC unit");
}

void AdmobManger::ShowMRecAds() {
    if (isMRecAdLoaded) MediationSdk::Main().ShowMRec(maxNativeID);
}

void AdmobManger::HideMRecAds() { MediationSdk::Main().HideMRec(maxNativeID); }

bool AdmobManger::isMRecAdsLoaded() const { return isMRecAdLoaded; }
