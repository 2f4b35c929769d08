// The main screen of UiTestScene with what the advertising service reaches (welcome-back and
// investment panels, the offer objects, the audio manager), silent advert providers that the test
// answers, recording attribution services, a simulated wall clock and an advertising object.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/AdSettings.h"
#include "ads/AdmobManger.h"
#include "ads/FirebaseManager.h"
#include "ads/GetDataFromeJson.h"
#include "ads/GoogleNativeManager.h"
#include "core/Wecomeback_pnl.h"
#include "platform/AdNetwork.h"
#include "platform/Audio.h"
#include "platform/AttributionServiceA.h"
#include "platform/AttributionServiceB.h"
#include "platform/Clock.h"
#include "platform/MediationSdk.h"
#include "platform/SdkEvents.h"
#include "platform/SilentAdNetwork.h"
#include "platform/SilentMediation.h"
#include "ui/AudioManager.h"
#include "ui/UiTestScene.h"

// What the attribution services were asked, as "A optIn", "A connect", "A event World_Level10", ...
struct AttributionCalls {
    // Entry i of calls and entry i of times describe the same call. Both recorders push to the two
    // lists together, so a test that empties or filters one must treat the other the same way.
    std::vector<std::string> calls;
    std::vector<double> times;  // scene time of each call
};

// Every GetInstance call hands out a new Recorder, but all of them write to the one shared log.
// The B recorder is given the same log, so the order of calls across both services is kept.
class RecordingAttributionA : public AttributionServiceA {
public:
    explicit RecordingAttributionA(std::shared_ptr<AttributionCalls> log) : log_(std::move(log)) {}
    class Recorder : public Instance {
    public:
        explicit Recorder(std::shared_ptr<AttributionCalls> log) : log_(std::move(log)) {}
        // The names become one comma-separated entry: {"ip_address", "referrer"} is logged as "A
        // optIn ip_address,referrer". Tests compare this text exactly, so the order of the names
        // counts.
        void OptIn(const std::vector<std::string>& names) override {
            std::string joined;
            for (auto& n : names) joined += (joined.empty() ? "" : ",") + n;
            Add("A optIn " + joined);
        }
        void Connect() override { Add("A connect"); }
        void SendEvent(const std::string& name) override { Add("A event " + name); }

    private:
        void Add(const std::string& c) {
            log_->calls.push_back(c);
            log_->times.push_back(SdkEvents::Now());
        }
        std::shared_ptr<AttributionCalls> log_;
    };
    std::shared_ptr<Instance> GetInstance(const std::string& key) override {
        keys.push_back(key);
        return std::make_shared<Recorder>(log_);
    }
    std::vector<std::string> keys;

private:
    std::shared_ptr<AttributionCalls> log_;
};

class RecordingAttributionB : public AttributionServiceB {
public:
    explicit RecordingAttributionB(std::shared_ptr<AttributionCalls> log) : log_(std::move(log)) {}
    void Init(const std::string& key) override { Add("B init " + key); }
    void Start() override { Add("B start"); }
    // The map is walked in key order, so the entry does not depend on how the caller filled it. An
    // event World_Level20 with the value World_Level20 = 1 is logged as "B event World_Level20
    // World_Level20=1".
    void SendEvent(const std::string& name, const std::map<std::string, std::string>& values) override {
        std::string v;
        for (auto& [k, x] : values) v += " " + k + "=" + x;
        Add("B event " + name + v);
    }

private:
    void Add(const std::string& c) {
        log_->calls.push_back(c);
        log_->times.push_back(SdkEvents::Now());
    }
    std::shared_ptr<AttributionCalls> log_;
};

// The high and normal tiers share one identifier per format, so a test can't tell them apart by
// unit identifier.
inline AdSettings TestAdSettings() {
    AdSettings a;
    a.BannerID = "test-banner";
    a.IntertitialID = a.IntertitialHighID = "test-interstitial";
    a.RewardVideoID = a.RewardVideoHighID = "test-rewarded";
    a.NativePlacementID = "test-native";
    a.maxRewardID = "maxreward";
    a.maxInterstitalID = "maxinter";
    a.maxBannerID = "maxbanner";
    a.maxNativeID = "maxmrec";
    a.mediationSdkKey = "mediation-key";
    a.attributionApiKey = "KEYA";
    a.appsDevKey = "keyb";
    return a;
}

// The members at the bottom of the class are built before the constructor body runs, so the body
// can install the fakes as the process-wide services. Those installations are static and outlive a
// test, which is why the destructor undoes each of them.
class AdsTest : public testing::Test {
protected:
    // `settings` null: adverts off.
    explicit AdsTest(std::optional<AdSettings> settings = TestAdSettings()) {
        AdSettings::SetMain(std::move(settings));
        SdkEvents::Clear();
        WallClock::SetMain(clock);
        AdNetwork::SetMain(network);
        MediationSdk::SetMain(mediation);
        AttributionServiceA::SetMain(attributionA);
        AttributionServiceB::SetMain(std::make_shared<RecordingAttributionB>(attribution));
        AudioOutput::SetMain(audio);
        SceneObject* am = s.scene.CreateObject("AudioManager");
        // The object stays inactive while its component gets the sound list. Switching it on first
        // would let the component start without the "bg" clip that MusicPlaying() asks about.
        am->SetActive(false);
        audioManager = am->AddComponent<AudioManager>();
        audioManager->sounsManagers = {{"bg", "bg", nullptr, true}};
        am->SetActive(true);

        UiManager& u = *s.ui;
        SceneObject* root = u.Object();
        u.WelComeBack_pnl = s.scene.CreateObject("WelComeBack_pnl", root);
        // Closed before the component is added, so the welcome-back panel does not open merely by
        // being built.
        u.WelComeBack_pnl->SetActive(false);
        welcome = u.WelComeBack_pnl->AddComponent<Wecomeback_pnl>();
        u.Investment_pnl = s.scene.CreateObject("Investment_pnl", root);
        u.Reward_pnl = s.scene.CreateObject("Reward_pnl", root);
        u.BootTime = s.scene.CreateObject("BootTime", root);
        u.Plus2Hores = s.scene.CreateObject("Plus2Hores", root);
        u.TwoXExperience = s.scene.CreateObject("TwoXExperience", root);
    }
    ~AdsTest() override {
        // The scene goes first, while the services and the clock are still installed, because
        // components may use them while they are torn down. Only then are the statics put back.
        s.scene.Clear();
        // These are static members, so they survive the scene. Without the resets an advert count
        // or a request callback from one test would still be there in the next.
        AdmobManger::_totalAdsCount = 0;
        AdmobManger::isBannerShow = false;
        AudioManager::IsMusicPlay = true;
        GetDataFromeJson::DataAlredyGet = false;
        UiManager::RewardedVideoRequest = nullptr;
        UiManager::InterstitialRequest = nullptr;
        UiManager::LevelReport = nullptr;
        AdNetwork::SetMain(nullptr);
        MediationSdk::SetMain(nullptr);
        AttributionServiceA::SetMain(nullptr);
        AttributionServiceB::SetMain(nullptr);
        AudioOutput::SetMain(nullptr);
        WallClock::SetMain(nullptr);
        AdSettings::SetMain(std::nullopt);
        SdkEvents::Clear();
    }

    // The advertising object, switched on the way the start-up switch does it.
    AdmobManger* StartAds() {
        // The component is added to an inactive object and then activated, and the single Frame()
        // lets its start-up run. On return the object has started, so a test may overwrite the
        // values it holds.
        SceneObject* o = s.scene.CreateObject("AdsManager");
        o->SetActive(false);
        ads = o->AddComponent<AdmobManger>();
        o->SetActive(true);
        Frame();
        return ads;
    }
    FirebaseManager* StartAnalytics() {
        SceneObject* o = s.scene.CreateObject("FirebaseManager");
        return o->AddComponent<FirebaseManager>();
    }

    // Wall clock and scene move by the same 1/60 s, clock first, so code that runs inside the
    // frame already sees the new wall time.
    void Frame() {
        constexpr float dt = 1.0f / 60.0f;
        clock->Advance(dt);
        s.scene.Frame(dt);
    }
    // Frames until `seconds` of scene time have passed.
    void Run(double seconds) {
        // Scene time is a sum of many small steps and may end a hair below the target. The 1e-6
        // keeps that rounding from costing an extra frame, so Run(1.0) stops after about 60
        // frames.
        const double end = s.scene.Time() + seconds - 1e-6;
        while (s.scene.Time() < end) Frame();
    }
    double Now() const { return s.scene.Time(); }
    bool MusicPlaying() const { return audio->IsClipPlaying("bg"); }
    // Loads of a format at the advertising network since the start, as scene times.
    std::vector<double> NetworkLoadTimes(const std::string& format) const {
        std::vector<double> t;
        for (auto& r : network->requests)
            if (r.format == format) t.push_back(r.time);
        return t;
    }
    // Answers the first rewarded load and lets the advert fill (both tiers load at 3 s with the
    // test settings, which give both tiers one identifier).
    void LoadNetworkVideo() {
        // Needs StartAds() first, since `ads` is null until then. 3.2 s is just past the load at 3
        // s, so a request is waiting to be answered, and the Frame() after the answer delivers it
        // to the advertising object.
        Run(3.2);
        ASSERT_TRUE(network->Answer("rewarded", true));
        Frame();
        ASSERT_TRUE(ads->rewardedAd && ads->rewardedAd->IsLoaded());
    }

    // Declared first, so the scene is built before the other members and destroyed after them. The
    // destructor empties it by hand before the fakes go away.
    UiTestScene s{{{"Meadow"}}};
    // A fixed start date keeps the date-dependent code repeatable. It lies outside April 2023, so
    // tests of that month set the clock themselves.
    std::shared_ptr<SimulatedWallClock> clock =
        std::make_shared<SimulatedWallClock>(*LocalDateTime::ParseIso("2026-12-22T10:00:00"));
    std::shared_ptr<SilentAdNetwork> network = std::make_shared<SilentAdNetwork>();
    std::shared_ptr<SilentMediation> mediation = std::make_shared<SilentMediation>();
    std::shared_ptr<AttributionCalls> attribution = std::make_shared<AttributionCalls>();
    std::shared_ptr<RecordingAttributionA> attributionA = std::make_shared<RecordingAttributionA>(attribution);
    std::shared_ptr<RecordingAudioOutput> audio = std::make_shared<RecordingAudioOutput>();
    // These three are plain pointers to components that belong to scene objects, so they must not
    // be used once the scene has been cleared. `ads` stays null in tests that never call
    // StartAds().
    AudioManager* audioManager = nullptr;
    Wecomeback_pnl* welcome = nullptr;
    AdmobManger* ads = nullptr;
};
