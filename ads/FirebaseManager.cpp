// Attribution set-up and the level-milestone event "World_Level{0}".
#include "ads/FirebaseManager.h"

#include <string>

#include "ads/AdSettings.h"
#include "ads/AdmobManger.h"
#include "core/GameManager.h"
#include "platform/AttributionServiceA.h"
#include "platform/AttributionServiceB.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "ui/UiManager.h"

// Reports level milestones to two attribution services. Awake claims the single instance and hooks
// UiManager::LevelReport, through which a level-up reaches OnSynWorldLV. That method filters the
// level and passes an event name to two routines, one per service. Each routine initialises its
// service if that is still to do, waits a random moment and sends only if the service's flag is
// set. Start initialises both ahead of any event, but only inside a fixed window of local dates.
const char* const FirebaseManager::kOptInParameters[5] = {"ip_address", "advertising_id", "developer_device_id",
                                                          "limit_ad_tracking", "referrer"};

void FirebaseManager::Awake() {
    if (instance) return;  // a later scene's copy stays inert
    instance = this;
    GetScene()->DontDestroyOnLoad(Object());
    // The hook looks the instance up at call time instead of capturing this, so it does nothing
    // once the instance is gone.
    UiManager::LevelReport = [](int32_t) {
        if (instance) instance->OnSynWorldLV();
    };
}

void FirebaseManager::OnDestroy() {
    // A copy that stayed inert in Awake must not take the hook away from the live instance.
    if (instance != this) return;
    instance = nullptr;
    UiManager::LevelReport = nullptr;
}

void FirebaseManager::Start() {
    const LocalDateTime now = WallClock::Main().Now();
    if (now.year == 2023 && now.month == 4 && now.day <= 30) {
        InitAppsAnalyticSDK();
        InitAttributionAnalyticSDK();
    }
}

void FirebaseManager::InitAppsAnalyticSDK() {
    if (firebaseInitialized) return;
    const AdSettings* settings = AdSettings::Main();
    // Returning before the flag is set lets a later call try again once settings exist.
    if (!settings) return;
    firebaseInitialized = true;
    AttributionServiceB& b = AttributionServiceB::Main();
    b.Init(settings->appsDevKey);
    b.Start();
}

void FirebaseManager::InitAttributionAnalyticSDK() {
    if (attributionInitialized) return;
    const AdSettings* settings = AdSettings::Main();
    if (!settings) return;
    auto a = AttributionServiceA::Main().GetInstance(settings->attributionApiKey);
    // The opt-in list is handed over before Connect, so the service already has it when the
    // connection starts.
    a->OptIn({std::begin(kOptInParameters), std::end(kOptInParameters)});
    a->Connect();
    attributionInitialized = true;
}

void FirebaseManager::OnSynWorldLV() {
    const int32_t level = GameManager::LevelNo;
    // Level 5 only initialises the first service; the next check then returns, so no event goes
    // out for it.
    if (level == 5) InitAttributionAnalyticSDK();
    // Levels 10, 20 and 30 pass; 25 leaves a remainder of 5 and returns.
    if (level < 10 || level % 10 != 0) return;
    const std::string name = "World_Level" + std::to_string(level);
    // A milestone reached before enough adverts were seen is dropped for good.
    if (AdmobManger::isVideoCountMeet(1)) OnSendEvent(name);
}

void FirebaseManager::OnSendEvent(const std::string& level) {
    // Two separate routines, so neither service waits for the other's delay.
    StartRoutine(OnDelaySendAppsEvent(level));
    StartRoutine(OnDelaySendAttributionEvent(level));
}

// The name is taken by value because the routine outlives the caller's string across the wait.
// OnSynWorldLV passes on levels from 10 up, so the level check matters for direct calls of
// OnSendEvent.
Routine FirebaseManager::OnDelaySendAppsEvent(std::string _event) {
    if (GameManager::LevelNo <= 9) co_return;
    InitAppsAnalyticSDK();
    co_await WaitSeconds{Random::Range(1.0f, 2.0f)};
    if (!firebaseInitialized) co_return;  // no settings: attribution is off
    // The event name doubles as the key of its single parameter, whose value is "1".
    AttributionServiceB::Main().SendEvent(_event, {{_event, "1"}});
    Log::Error("Attribution B event sent: " + _event);
}

Routine FirebaseManager::OnDelaySendAttributionEvent(std::string eventName) {
    InitAttributionAnalyticSDK();
    co_await WaitSeconds{Random::Range(2.0f, 3.0f)};
    const AdSettings* settings = AdSettings::Main();
    if (!settings || !attributionInitialized) co_return;
    AttributionServiceA::Main().GetInstance(settings->attributionApiKey)->SendEvent(eventName);
    Log::Error("Attribution A event sent: " + eventName);
}
