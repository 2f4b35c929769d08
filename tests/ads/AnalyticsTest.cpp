// The analytics object's initialisations and the level milestone, the start-up switch of the
// advertising object, and the declared remote record.
#include <gtest/gtest.h>

#include "AdsTestScene.h"
#include "ads/RootObjectAPIJsonResponse.h"
#include "platform/Log.h"

namespace {
class AnalyticsTest : public AdsTest {
protected:
    // A service that has seen `adverts` and was first launched an hour ago.
    void SeenAdverts(int adverts) {
        // The object starts first and the two values are written afterwards, so they replace
        // whatever its start-up set. The frame inside StartAds() also starts the analytics object,
        // which is why tests call Forget() before they count calls.
        StartAds();
        AdmobManger::_totalAdsCount = adverts;
        ads->installDateTime = clock->Now().AddSeconds(-3600);
    }
    void ReachLevel(int level) {
        GameManager::LevelNo = level;
        firebase->OnSynWorldLV();
    }
    // Only entries with " event " between the service letter and the name pass, so "A connect", "B
    // start" and the like are left out.
    std::vector<std::string> Events() const {
        std::vector<std::string> out;
        for (auto& c : attribution->calls)
            if (c.find(" event ") != std::string::npos) out.push_back(c);
        return out;
    }
    // Both lists are emptied together because they are read by the same index.
    void Forget() {
        attribution->calls.clear();
        attribution->times.clear();
    }
    // Initialised after the AdsTest constructor has run, so the scene and the recording services
    // are already in place. No frame has run yet, so the component's start waits for the first
    // Frame().
    FirebaseManager* firebase = StartAnalytics();
};

TEST_F(AnalyticsTest, AMilestoneBeforeFiveAdvertsIsDroppedAndALaterOneReachesBothServices) {
    SeenAdverts(4);
    Forget();
    ReachLevel(10);
    Run(4);
    EXPECT_TRUE(Events().empty());
    // With the fifth advert seen, level 15 still sends nothing, so it is no milestone. It also
    // shows that the level 10 dropped earlier is not sent late once the count is high enough.
    AdmobManger::_totalAdsCount = 5;
    ReachLevel(15);
    Run(4);
    EXPECT_TRUE(Events().empty());
    const double reached = Now();
    ReachLevel(20);
    Run(4);
    // The loop below reads times with an index taken from calls, so unequal lengths must end the
    // test here.
    ASSERT_EQ(attribution->calls.size(), attribution->times.size());
    std::vector<std::string> events;
    for (size_t i = 0; i < attribution->calls.size(); ++i) {
        const std::string& c = attribution->calls[i];
        if (c.find(" event ") == std::string::npos) continue;
        events.push_back(c);
        const double after = attribution->times[i] - reached;
        // Service A gets its event 2 to 3 s after the level and service B after 1 to 2 s. The
        // extra 0.05 s allows for a few frames of 1/60 s.
        if (c[0] == 'A') EXPECT_TRUE(after >= 2.0 && after <= 3.05) << after;
        else EXPECT_TRUE(after >= 1.0 && after <= 2.05) << after;
    }
    // Sorted because the two windows touch near 2 s, so the order of arrival is not part of the
    // rule.
    std::sort(events.begin(), events.end());
    EXPECT_EQ(events, (std::vector<std::string>{"A event World_Level20", "B event World_Level20 World_Level20=1"}));
    // Each service was initialised once for it.
    EXPECT_EQ(std::count(attribution->calls.begin(), attribution->calls.end(), "B start"), 1);
    EXPECT_EQ(std::count(attribution->calls.begin(), attribution->calls.end(), "B init keyb"), 1);
}

TEST_F(AnalyticsTest, LevelFiveInitialisesTheFirstServiceOnly) {
    SeenAdverts(10);
    // Cleared so that level 5 has an initialisation left to do, whatever the start-up already did.
    firebase->attributionInitialized = false;
    Forget();
    ReachLevel(5);
    Run(4);
    // The whole log is compared, not only the events, so a call to service B or a milestone event
    // at level 5 would fail here.
    EXPECT_EQ(attribution->calls, (std::vector<std::string>{
                                      "A optIn ip_address,advertising_id,developer_device_id,limit_ad_tracking,referrer",
                                      "A connect"}));
}

TEST_F(AnalyticsTest, StartsInApril2023InitialiseBothServicesAndOtherDatesNeither) {
    Frame();  // the first analytics object starts in December
    // The two dates sit on either side of the month's end: the evening of 30 April still counts,
    // the morning of 1 May does not.
    for (auto [date, both] : {std::pair{"2023-04-30T20:00:00", true}, {"2023-05-01T08:00:00", false}}) {
        SCOPED_TRACE(date);
        clock->Set(*LocalDateTime::ParseIso(date));
        Forget();
        SceneObject* o = s.scene.CreateObject(std::string("Analytics ") + date);
        auto* second = o->AddComponent<FirebaseManager>();
        Frame();
        EXPECT_EQ(FirebaseManager::instance, firebase) << "a second copy stays inert";
        EXPECT_EQ(second->firebaseInitialized, both);
        EXPECT_EQ(second->attributionInitialized, both);
        // Four calls are two for each service: optIn and connect for A, init and start for B.
        EXPECT_EQ(attribution->calls.size(), both ? 4u : 0u);
    }
}

TEST_F(AnalyticsTest, TheMainScreenReportsEachLevelUp) {
    SeenAdverts(5);
    // One level below the milestone, with far more experience than the step needs, so a single
    // press reaches level 10. Five adverts seen let the event through, one for each service.
    GameManager::LevelNo = 9;
    GameManager::LevelPrograss = 1e6f;
    s.ui->MainLevelUp_btn_press();
    Run(4);
    EXPECT_EQ(Events().size(), 2u);
}

TEST_F(AnalyticsTest, TheSwitchTurnsTheAdvertisingObjectOnOncePerRun) {
    SceneObject* adsObject = s.scene.CreateObject("AdsManager");
    adsObject->SetActive(false);
    adsObject->AddComponent<AdmobManger>();
    // DataAlredyGet is static, so it outlasts the first switch object. The first pass finds it
    // false and turns the adverts on; the second finds it true and leaves the object off, although
    // the loop has just switched it off again.
    for (const char* expected : {"DataAlredyGet = False", "DataAlredyGet = True"}) {
        adsObject->SetActive(false);
        Log::Capture log;
        SceneObject* o = s.scene.CreateObject(expected);
        // The target is assigned before Frame(), because the component acts on it when it starts
        // in that frame.
        o->AddComponent<GetDataFromeJson>()->Adsmanager = adsObject;
        Frame();
        EXPECT_TRUE(log.Contains(expected, Log::Level::Info));
        EXPECT_EQ(adsObject->ActiveSelf(), std::string(expected).ends_with("False"));
    }
    EXPECT_TRUE(GetDataFromeJson::DataAlredyGet);
}

TEST_F(AnalyticsTest, SetDataWithoutKeyStoresTheTextUnderExactlyItsKey) {
    // An older value is stored first, so the test covers overwriting as well as writing.
    s.store.SetString("remote_flag", "old");
    GetDataFromeJson::SetDataWithoutKey("remote_flag", "v2");
    EXPECT_EQ(s.store.GetString("remote_flag"), "v2");
    EXPECT_EQ(s.store.KindOf("remote_flag"), PrefStore::Kind::Text);
}

TEST_F(AnalyticsTest, TheRemoteRecordReadsAndWritesItsDeclaredMemberNames) {
    const auto j = nlohmann::json::parse(R"({"status": true, "message": "ok", "data": [{"KEYWORD": "k", "VALUE": "v"}]})");
    const auto r = j.get<RootObjectAPIJsonResponse>();
    EXPECT_TRUE(r.status);
    EXPECT_EQ(r.message, "ok");
    ASSERT_EQ(r.data.size(), 1u);
    EXPECT_EQ(r.data[0].KEYWORD, "k");
    EXPECT_EQ(r.data[0].VALUE, "v");
    // Writing the record back must give the same JSON, so a renamed, missing or added member fails
    // even if the reads above pass. The order of members does not matter in this comparison.
    EXPECT_EQ(nlohmann::json(r), j);
}
}  // namespace
