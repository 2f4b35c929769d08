// The advertising service: start-up loads, the install stamp and advert count, the video-count and
// calendar tests, the rewarded flows with their retries and the music, and the reward dispatch.
#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "AdsTestScene.h"
#include "TempFolder.h"
#include "boosts/BootTime_Managment.h"
#include "boosts/Plus_2_Hores_Managment.h"
#include "boosts/TwoX_Experience.h"
#include "platform/Log.h"
#include "platform/SceneLoader.h"

namespace {
// Adds nothing to AdsTest; it gives these tests a suite name of their own.
class AdmobMangerTest : public AdsTest {};

// Both tiers share one identifier here, so two requests go out for each format but the high slots
// stay empty and the normal ones are filled.
TEST_F(AdmobMangerTest, StartUpLoadsAt3And10SecondsAndBothTiersOfOneIdentifierFillTheNormalSlot) {
    StartAds();
    EXPECT_EQ(mediation->initializeCalls, 1);
    EXPECT_EQ(mediation->sdkKey, "mediation-key");
    EXPECT_EQ(NetworkLoadTimes("banner").size(), 1u);
    Run(12);
    const auto rewarded = NetworkLoadTimes("rewarded"), inter = NetworkLoadTimes("interstitial");
    ASSERT_EQ(rewarded.size(), 2u);
    ASSERT_EQ(inter.size(), 2u);
    // The two requests are 7 s apart, with a tolerance of 0.05 s because time moves in frames.
    for (const auto* times : {&rewarded, &inter}) {
        EXPECT_NEAR((*times)[0], 3.0, 0.05);
        EXPECT_NEAR((*times)[1], 10.0, 0.05);
    }
    EXPECT_TRUE(ads->rewardedAd);
    EXPECT_FALSE(ads->rewardedAdHigh);
    EXPECT_TRUE(ads->interstitial);
    EXPECT_FALSE(ads->interstitialHigh);
    // Failed loads of the normal tier come back 60 s later.
    ASSERT_TRUE(network->Answer("rewarded", false));
    // The first short run lets the failure be handled. Then 59.8 s more leaves the clock at 59.9
    // s, just short of the retry, and the last 0.2 s carries it past 60.
    Run(0.1);
    Run(59.8);
    EXPECT_EQ(NetworkLoadTimes("rewarded").size(), 2u);
    Run(0.2);
    EXPECT_EQ(NetworkLoadTimes("rewarded").size(), 3u);
}

TEST_F(AdmobMangerTest, DistinctTiersFillTheirOwnSlotsAndTheHighTierRetriesAfter45Seconds) {
    AdSettings settings = TestAdSettings();
    settings.RewardVideoHighID = "test-rewarded-high";
    // The settings have to be in place before StartAds, which starts the service that uses them.
    AdSettings::SetMain(settings);
    StartAds();
    // At 3.1 s the high tier has been asked for and the normal one, due at 10 s, has not, so the
    // failure below can only belong to the high tier.
    Run(3.1);
    ASSERT_TRUE(ads->rewardedAdHigh);
    EXPECT_FALSE(ads->rewardedAd);
    ASSERT_TRUE(network->Answer("rewarded", false));
    const double failed = Now();
    // Covers the normal tier's first request at 10 s as well as the retry, which falls due at
    // about 48 s. That makes three requests, the last of them for the high unit.
    Run(45.2);
    const auto times = NetworkLoadTimes("rewarded");
    ASSERT_EQ(times.size(), 3u);  // 3 s, 10 s, and the retry
    EXPECT_EQ(network->requests.back().unitId, "test-rewarded-high");
    EXPECT_NEAR(times[2] - failed, 45.0, 0.05);
}

TEST_F(AdmobMangerTest, FirstLaunchStampsTheInstallAndStartsAttributionOnceOnly) {
    StartAnalytics();
    StartAds();
    EXPECT_EQ(AdmobManger::launchDateTime.Get(), "12/22/2026 10:00:00 AM");
    EXPECT_EQ(attribution->calls, (std::vector<std::string>{
                                      "A optIn ip_address,advertising_id,developer_device_id,limit_ad_tracking,referrer",
                                      "A connect"}));
    EXPECT_EQ(attributionA->keys, std::vector<std::string>{"KEYA"});
    // The next launch reads the stamp back and leaves attribution alone.
    s.scene.Clear();
    attribution->calls.clear();
    clock->Set(*LocalDateTime::ParseIso("2026-12-23T09:00:00"));
    StartAnalytics();
    StartAds();
    EXPECT_TRUE(attribution->calls.empty());
    EXPECT_EQ(ads->installDateTime, *LocalDateTime::ParseIso("2026-12-22T10:00:00"));
    // From 10:00 on the 22nd to 09:00 on the 23rd is 23 hours, counted from the stored stamp and
    // not from the second start.
    EXPECT_NEAR(ads->GetInstallTimeSeconds(), 23 * 3600.0, 1.0);
}

// The two bad values are treated differently. The stamp is replaced during start-up, because a new
// install writes one, while the count reads as 0 and its old text stays in the store until an
// advert is counted.
TEST_F(AdmobMangerTest, UnreadableStampAndCountAreReportedAndTakenAsAbsentUntilTheGameWritesThem) {
    s.store.SetString("launchDateTime", "sometime last spring");
    s.store.SetString("sum_count_", "seven");
    Log::Capture log;
    StartAnalytics();
    StartAds();
    EXPECT_TRUE(log.Contains("launchDateTime", Log::Level::Error));
    EXPECT_TRUE(log.Contains("sum_count_", Log::Level::Error));
    EXPECT_EQ(ads->installDateTime, clock->Now());
    EXPECT_EQ(AdmobManger::launchDateTime.Get(), "12/22/2026 10:00:00 AM");  // a new install's stamp
    // Attribution starts here too, as on a first launch, because the bad stamp counts as none.
    EXPECT_FALSE(attribution->calls.empty());
    EXPECT_EQ(AdmobManger::_totalAdsCount, 0);
    EXPECT_EQ(s.store.GetString("sum_count_"), "seven") << "kept until the next advert writes the count";
    ads->OnSaveAdsCount();
    EXPECT_EQ(s.store.GetInt("sum_count_"), 1);
}

TEST_F(AdmobMangerTest, ASecondServiceRemovesItselfAndTheFirstKeepsItsAdvertsAndCallbacks) {
    StartAds();
    LoadNetworkVideo();
    bool ran = false;
    // A video is left open while the second service comes and goes, so its result arrives only
    // after the copy has removed itself.
    ads->ShowRewarded("GiftBox", [&] { ran = true; }, nullptr);
    AdmobManger* first = ads;
    SceneObject* copy = s.scene.CreateObject("AdsManager copy");
    copy->AddComponent<AdmobManger>();
    // The copy needs a frame to start, find the first service and leave the scene.
    Frame();
    EXPECT_EQ(AdmobManger::inst, first);
    EXPECT_EQ(s.scene.FindAny("AdsManager copy"), nullptr);
    // The grant and the callback both have to arrive, which they would not if the copy had taken
    // over or cleared the first service's handlers.
    network->Finish(true);
    Frame();
    EXPECT_TRUE(ran);
    EXPECT_EQ(GameManager::GiftBoxCounter.Get(), 1);
    s.ui->ShowRewardedVideo("GiftBox");  // the shortcuts still reach the first service
    EXPECT_EQ(first->Key, "GiftBox");
}

// Starting from a stored 7, two increments must leave 9 in the store without any separate save.
TEST_F(AdmobMangerTest, AStoredCountIsLoadedAndEveryIncrementIsWrittenThrough) {
    s.store.SetInt("sum_count_", 7);
    StartAds();
    EXPECT_EQ(AdmobManger::_totalAdsCount, 7);
    ads->OnSaveAdsCount();
    ads->OnSaveAdsCount();
    EXPECT_EQ(s.store.GetInt("sum_count_"), 9);
}

TEST_F(AdmobMangerTest, VideoCountTestNeedsTheCountAndMoreThanTenMinutes) {
    StartAds();
    struct Case {
        int count, param;
        double age;
        bool met;
    } cases[] = {{5, 1, 600.0, false}, {5, 1, 600.5, true}, {4, 1, 100000.0, false},
                 {9, 2, 1000.0, false}, {10, 2, 1000.0, true}, {0, 0, 601.0, true}};
    for (const Case& c : cases) {
        AdmobManger::_totalAdsCount = c.count;
        // The install time takes the whole seconds of the age and the clock supplies the fraction.
        // For 600.5 the install is set 600 s back and the clock moved to half past a second. The
        // step can be negative when the previous case left a larger fraction.
        ads->installDateTime = clock->Now().AddSeconds(-static_cast<int64_t>(std::floor(c.age)));
        clock->Advance(c.age - std::floor(c.age) - clock->NowFraction());
        EXPECT_EQ(AdmobManger::isVideoCountMeet(c.param), c.met) << c.count << " adverts, " << c.age << " s, param " << c.param;
    }
}

// The dates sit on the edges of the window: the last second of the 13th is inside and midnight on
// the 14th is outside. A date in April 2024 shows that the year counts as well.
TEST_F(AdmobMangerTest, AlphaWindowIsTheFirstThirteenDaysOfApril2023) {
    StartAds();
    for (auto [date, on] : {std::pair{"2023-04-01T00:00:00", true}, {"2023-04-13T23:59:59", true},
                            {"2023-04-14T00:00:00", false}, {"2023-03-31T12:00:00", false},
                            {"2024-04-05T12:00:00", false}}) {
        clock->Set(*LocalDateTime::ParseIso(date));
        EXPECT_EQ(ads->isAlphaTime(), on) << date;
    }
}

TEST_F(AdmobMangerTest, NothingLoadedShowsNothingButTheCallbacksAreReplaced) {
    StartAds();
    // Taken after start-up, so that only music changes caused by the request would raise it.
    const size_t audioEvents = audio->Events().size();
    bool ran = false;
    ads->ShowRewarded("GiftBox", [&] { ran = true; }, nullptr);
    Run(1);
    EXPECT_EQ(network->shows + mediation->shows, 0);
    EXPECT_EQ(audio->Events().size(), audioEvents) << "no music change";
    // The key stays empty although the callbacks were stored, so it is set only when a video is
    // really shown.
    EXPECT_EQ(ads->Key, "");
    EXPECT_FALSE(ran);
    ASSERT_TRUE(ads->onAdResult);
    // Called by hand to prove that the stored callback is the one just passed in.
    ads->onAdResult();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(ads->onAdClose);
}

TEST_F(AdmobMangerTest, AWatchedVideoGrantsThenRunsTheCallbackThenCountsAndTheMusicComesBack) {
    StartAds();
    LoadNetworkVideo();
    ASSERT_TRUE(MusicPlaying());
    int giftsSeenByCallback = -1, closes = 0;
    // The callback copies the counter at the moment it runs. Seeing 1 there proves that the grant
    // came before it; reading the counter afterwards could not tell the order.
    ads->ShowRewarded("GiftBox", [&] { giftsSeenByCallback = GameManager::GiftBoxCounter; }, [&] { ++closes; });
    EXPECT_EQ(ads->Key, "GiftBox");
    EXPECT_FALSE(MusicPlaying());
    // Finish(true) ends a video that was watched through, and Finish(false) one that was closed
    // early. The results are checked after a frame.
    ASSERT_TRUE(network->Finish(true));
    Frame();
    EXPECT_EQ(giftsSeenByCallback, 1);
    EXPECT_EQ(GameManager::GiftBoxCounter.Get(), 1);
    EXPECT_EQ(s.store.GetInt("sum_count_"), 1);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(MusicPlaying());
    // The next video of the tier is asked for 1 s after the close.
    const size_t loads = NetworkLoadTimes("rewarded").size();
    // The extra 0.1 s carries the clock past the 1 s delay.
    Run(1.1);
    EXPECT_EQ(NetworkLoadTimes("rewarded").size(), loads + 1);
}

// The close callback runs and the music returns whether or not a reward was earned; the grant, the
// result callback and the count need a full watch.
TEST_F(AdmobMangerTest, AVideoClosedEarlyGrantsAndCountsNothingAndTheMusicComesBack) {
    StartAds();
    LoadNetworkVideo();
    bool granted = false, closed = false;
    ads->ShowRewarded("GiftBox", [&] { granted = true; }, [&] { closed = true; });
    ASSERT_TRUE(network->Finish(false));
    Frame();
    EXPECT_FALSE(granted);
    EXPECT_TRUE(closed);
    EXPECT_EQ(GameManager::GiftBoxCounter.Get(), 0);
    EXPECT_EQ(AdmobManger::_totalAdsCount, 0);
    // The key must be absent, which also rules out a count of 0 having been written.
    EXPECT_FALSE(s.store.HasKey("sum_count_"));
    EXPECT_TRUE(MusicPlaying());
}

TEST_F(AdmobMangerTest, MediationServesWhenTheNetworkHasNothingAndADisplayFailureKeepsTheMusicPaused) {
    StartAds();
    // Mediation asks for its adverts once its set-up is complete, so there is no rewarded request
    // to answer before this.
    mediation->CompleteInitialize();
    Frame();
    ASSERT_TRUE(mediation->Answer("rewarded", true));
    Frame();
    bool ran = false;
    // Both callbacks set the same flag, so one check proves that a display failure runs neither of
    // them.
    ads->ShowRewarded("BoostTime", [&] { ran = true; }, [&] { ran = true; });
    EXPECT_EQ(mediation->shows, 1);
    EXPECT_FALSE(MusicPlaying());
    const int loads = mediation->Loads("rewarded");
    ASSERT_TRUE(mediation->FailDisplay());
    Frame();
    EXPECT_EQ(mediation->Loads("rewarded"), loads + 1) << "reloaded at once";
    EXPECT_FALSE(ran);
    EXPECT_FALSE(MusicPlaying()) << "paused until the next close";
    // The next video that closes brings it back.
    ASSERT_TRUE(mediation->Answer("rewarded", true));
    Frame();
    ads->ShowRewarded("BoostTime", nullptr, nullptr);
    // Even a video closed early counts as a close, which is what brings back music paused by the
    // failed one.
    ASSERT_TRUE(mediation->Finish(false));
    Frame();
    EXPECT_TRUE(MusicPlaying());
}

// The wait grows threefold with each failure in a row and stops growing at 81 s. Five failures are
// needed to see the limit hold, and each format keeps its own run of failures.
TEST_F(AdmobMangerTest, MediationLoadFailuresRetryAfter3_9_27_81_81SecondsAndASuccessResets) {
    StartAds();
    mediation->CompleteInitialize();
    Frame();
    // Set up in order: rewarded, interstitial, banner, MREC.
    std::vector<std::string> formats;
    for (auto& r : mediation->requests) formats.push_back(r.format);
    EXPECT_EQ(formats, (std::vector<std::string>{"rewarded", "interstitial", "banner", "mrec"}));
    for (const char* format : {"rewarded", "interstitial"}) {
        std::vector<double> gaps;
        for (int i = 0; i < 5; ++i) {
            ASSERT_TRUE(mediation->Answer(format, false));
            Frame();
            const double failedAt = Now();
            // The count is taken before time moves, and frames then run until it changes, so the
            // gap is measured without assuming when the retry comes.
            const int before = mediation->Loads(format);
            while (mediation->Loads(format) == before) Frame();
            // Rounded to whole seconds, because the retry lands on a frame slightly after its due
            // time.
            gaps.push_back(std::round(Now() - failedAt));
        }
        EXPECT_EQ(gaps, (std::vector<double>{3, 9, 27, 81, 81})) << format;
        // A success starts the sequence again: the next failure waits 3 s. A display failure
        // brings the next load at once.
        ASSERT_TRUE(mediation->Answer(format, true));
        Frame();
        // The loaded advert has to be shown and made to fail, because that brings the new request
        // which the next failed answer needs. Had the success not reset the sequence, the wait
        // would be 81 s again.
        if (std::string(format) == "rewarded") ads->ShowRewarded("GiftBox", nullptr, nullptr);
        else ads->ShowIntetrtitial();
        ASSERT_TRUE(mediation->FailDisplay());
        Frame();
        ASSERT_TRUE(mediation->Answer(format, false));
        Frame();
        const double failedAt = Now();
        const int before = mediation->Loads(format);
        while (mediation->Loads(format) == before) Frame();
        EXPECT_NEAR(Now() - failedAt, 3.0, 0.05) << format;
    }
}

TEST_F(AdmobMangerTest, InsideTheAlphaWindowALoadedNetworkVideoIsSkippedForTheMediationOne) {
    StartAds();
    LoadNetworkVideo();
    mediation->CompleteInitialize();
    Frame();
    ASSERT_TRUE(mediation->Answer("rewarded", true));
    Frame();
    // The date changes only after both videos are loaded, so the network's video is passed over
    // because of the window and not for want of an advert.
    clock->Set(*LocalDateTime::ParseIso("2023-04-05T12:00:00"));
    ads->ShowRewarded("GiftBox", nullptr, nullptr);
    EXPECT_EQ(network->shows, 0);
    EXPECT_EQ(mediation->shows, 1);
    EXPECT_EQ(ads->Key, "GiftBox");
}

// Each key's grant, seen from the game state; every reward also counts one advert.
TEST_F(AdmobMangerTest, RewardDispatchGrantsEachKeyThenRunsTheCallbackAndCounts) {
    StartAds();
    GameManager& gm = *s.gm;
    // `arrange` sets the state a key acts on and `check` reads the outcome right after Reward, so
    // the cases do not depend on each other's balances.
    struct Case {
        const char* key;
        std::function<void()> arrange;
        std::function<void()> check;
    } cases[] = {
        {"DoubleEarning_1Min", [&] { gm.DoubleEarningTime = 5; },
         [&] {
             // One minute is added to the 5 s already running, not put in their place.
             EXPECT_FLOAT_EQ(gm.DoubleEarningTime, 65);
             EXPECT_FALSE(s.ui->Reward_pnl->ActiveSelf());
         }},
        {"GiftBox", [] { GameManager::GiftBoxCounter = 2; }, [] { EXPECT_EQ(GameManager::GiftBoxCounter.Get(), 3); }},
        {"Investment",
         [&] {
             GameManager::TotalCoins = 100;
             gm.Investment = 250;
         },
         [&] {
             EXPECT_EQ(GameManager::TotalCoins.Get(), 350);
             EXPECT_FALSE(s.ui->Investment_pnl->ActiveSelf());
         }},
        {"2xWelcomeBack",
         [&] {
             GameManager::TotalCoins = 0;
             welcome->Object()->SetActive(true);
             welcome->Coins = 1000;
         },
         [&] {
             EXPECT_FALSE(welcome->Object()->ActiveSelf());
             EXPECT_EQ(GameManager::TotalCoins.Get(), 2000) << "the reward pays once, the panel's close once more";
         }},
        {"2xLevelUp",
         [&] {
             GameManager::TotalCoins = 0;
             GameManager::GiftBoxCounter = 0;
             s.levelUp->Object()->SetActive(true);
             s.levelUp->Bonus = 300;
         },
         [&] {
             EXPECT_FALSE(s.levelUp->Object()->ActiveSelf());
             // The bonus of 300 is paid twice and two gift boxes are given, since closing the
             // panel belongs to the outcome here as well.
             EXPECT_EQ(GameManager::TotalCoins.Get(), 600);
             EXPECT_EQ(GameManager::GiftBoxCounter.Get(), 2);
         }},
        {"PersonalManager", [] { GameManager::TotalCoins = 5; }, [] { EXPECT_EQ(GameManager::TotalCoins.Get(), 5); }},
        {"SpecialOffer", [] { GameManager::GiftBoxCounter = 0; }, [] { EXPECT_EQ(GameManager::GiftBoxCounter.Get(), 0); }},
        {"giftbox", [] { GameManager::GiftBoxCounter = 0; }, [] { EXPECT_EQ(GameManager::GiftBoxCounter.Get(), 0); }},
    };
    // The advert count carries over from case to case, so the expected number rises by one each
    // time. Keys that change nothing in these checks, such as "SpecialOffer" or "giftbox" in small
    // letters, still run the callback and are counted.
    int count = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        c.arrange();
        // The key and callback are set by hand and Reward is called directly, which tests the
        // dispatch without loading or showing a video.
        ads->Key = c.key;
        int calls = 0;
        ads->onAdResult = [&] { ++calls; };
        ads->Reward();
        c.check();
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(s.store.GetInt("sum_count_"), ++count);
    }
}

TEST_F(AdmobMangerTest, BoostRewardsPressTheOfferOfTheirObjectOrSayWhichIsMissing) {
    StartAds();
    // The first round runs before the boost components exist, so each key must report what is
    // missing and carry on without stopping the reward.
    for (const char* key : {"BoostTime", "2xExperiene", "+2Hores"}) {
        Log::Capture log;
        ads->Key = key;
        ads->Reward();
        EXPECT_TRUE(log.Contains("Reward: no ", Log::Level::Error)) << key;
    }
    s.ui->BootTime->AddComponent<BootTime_Managment>();
    s.ui->TwoXExperience->AddComponent<TwoX_Experience>();
    s.ui->Plus2Hores->AddComponent<Plus_2_Hores_Managment>();
    for (const char* key : {"BoostTime", "2xExperiene", "+2Hores"}) {
        // A new capture for each key keeps one key's message from being taken for another's.
        Log::Capture log;
        ads->Key = key;
        ads->Reward();
        EXPECT_FALSE(log.Contains("Reward: no ")) << key;
    }
    // Three rewards without their component and three with it: the failed ones are counted too.
    EXPECT_EQ(AdmobManger::_totalAdsCount, 6);
}

// An unreadable balance counts on from the default (its text kept aside), so the grant is not lost.
TEST_F(AdmobMangerTest, AnUnreadableBalanceStillPaysTheGrantTheCallbackAndTheCount) {
    StartAds();
    s.store.SetString("TotalCoins", "lots");
    // With a default balance of 8 the grant of 40 gives the 48 expected below, and the unreadable
    // text moves to its own key.
    s.gm->Investment = 40;
    Log::Capture log;
    bool ran = false;
    ads->Key = "Investment";
    ads->onAdResult = [&] { ran = true; };
    ads->Reward();
    EXPECT_TRUE(ran);
    EXPECT_EQ(AdmobManger::_totalAdsCount, 1);
    EXPECT_EQ(s.store.GetString("TotalCoins"), "48");
    EXPECT_EQ(s.store.GetString("TotalCoins.unreadable"), "lots");
    EXPECT_TRUE(log.Contains("TotalCoins", Log::Level::Error));
}

TEST_F(AdmobMangerTest, TheMainScreenShortcutsReachTheService) {
    StartAds();
    LoadNetworkVideo();
    s.ui->ShowRewardedVideo("GiftBox");
    EXPECT_EQ(network->shows, 1);
    EXPECT_EQ(ads->Key, "GiftBox");
    // The shortcut passes no callback, so none may be left over from elsewhere.
    EXPECT_FALSE(ads->onAdResult);
    network->Finish(true);
    // Long enough for the start-up requests at 3 s and 10 s, so that an interstitial request is
    // there to answer.
    Run(10.5);  // the interstitials of the start-up
    ASSERT_TRUE(network->Answer("interstitial", true));
    Frame();
    // The rewarded video already accounts for one show. At level 2 the shortcut adds none, and at
    // level 3 it adds one.
    GameManager::LevelNo = 2;
    s.ui->ShowInterstitial();
    EXPECT_EQ(network->shows, 1);
    GameManager::LevelNo = 3;
    s.ui->ShowInterstitial();
    EXPECT_EQ(network->shows, 2);
}

// Interstitials, banners and the MREC ---------------------------------------------------------

TEST_F(AdmobMangerTest, InterstitialsShowTheFirstAvailableAndCountOnlyWhatWasShown) {
    // Separate identifiers give each tier its own slot, so the order in which they are used can be
    // seen.
    AdSettings settings = TestAdSettings();
    settings.IntertitialHighID = "test-interstitial-high";
    AdSettings::SetMain(settings);
    StartAds();
    ads->ShowIntetrtitial();
    EXPECT_EQ(AdmobManger::_totalAdsCount, 0) << "nothing loaded, nothing counted";
    EXPECT_FALSE(ads->IsLoaded());
    Run(10.2);
    ASSERT_TRUE(network->Answer("interstitial", true));  // the normal tier, asked for at 10 s
    Frame();
    ASSERT_TRUE(ads->interstitial && ads->interstitial->IsLoaded());
    ASSERT_TRUE(network->Answer("interstitial", true));  // the high tier, asked for at 3 s
    Frame();
    EXPECT_TRUE(ads->IsLoaded());
    // Inside the alpha window the network's tiers are skipped; only the mediation unit may serve.
    clock->Set(*LocalDateTime::ParseIso("2023-04-02T10:00:00"));
    ads->ShowIntetrtitial();
    // Two loaded network adverts do not help inside the window, and mediation is not set up yet,
    // so nothing is shown or counted.
    EXPECT_EQ(AdmobManger::_totalAdsCount, 0);
    mediation->CompleteInitialize();
    Frame();
    ASSERT_TRUE(mediation->Answer("interstitial", true));
    Frame();
    ads->ShowIntetrtitial();
    EXPECT_EQ(mediation->shows, 1);
    EXPECT_EQ(AdmobManger::_totalAdsCount, 1);
    // Both network adverts must have been left unused, ready for the next part.
    EXPECT_TRUE(ads->interstitialHigh->IsLoaded() && ads->interstitial->IsLoaded());
    // Outside it the high tier comes first, and two requests show two adverts.
    clock->Set(*LocalDateTime::ParseIso("2026-12-22T10:00:00"));
    ads->ShowIntetrtitial();
    EXPECT_FALSE(ads->interstitialHigh->IsLoaded());
    EXPECT_TRUE(ads->interstitial->IsLoaded());
    ads->ShowIntetrtitial();
    EXPECT_FALSE(ads->interstitial->IsLoaded());
    // One from mediation inside the window and two from the network outside it.
    EXPECT_EQ(AdmobManger::_totalAdsCount, 3);
    // Closing asks for the next one of the tier 1 s later.
    const size_t loads = NetworkLoadTimes("interstitial").size();
    // Two adverts were shown but one close is reported, so exactly one new request may follow.
    network->Finish(false);
    Run(1.1);
    EXPECT_EQ(NetworkLoadTimes("interstitial").size(), loads + 1);
}

TEST_F(AdmobMangerTest, BannerShowFallsBackToMediationAndTheAlphaWindowShowsNone) {
    StartAds();
    ads->ShowBanner();
    EXPECT_FALSE(network->bannerShown);
    EXPECT_FALSE(mediation->bannerShown) << "nothing loaded yet";
    // The flag records that a banner was asked for, not that one is visible: it is set here with
    // nothing loaded and again at the end inside the alpha window.
    EXPECT_TRUE(AdmobManger::isBannerShow);
    mediation->CompleteInitialize();
    Frame();
    ASSERT_TRUE(mediation->Answer("banner", true));
    Frame();
    EXPECT_EQ(mediation->bannerColor, (Color{0, 0, 0, 1}));
    EXPECT_FALSE(mediation->bannerShown) << "a loaded banner hides itself";
    ads->ShowBanner();
    EXPECT_TRUE(mediation->bannerShown);
    ASSERT_TRUE(network->Answer("banner", true));
    Frame();
    EXPECT_TRUE(ads->isBannerLoaded);
    // Once the network has a banner it takes over, and the mediation banner has to be hidden so
    // that the two are not on screen together.
    ads->ShowBanner();
    EXPECT_TRUE(network->bannerShown);
    EXPECT_FALSE(mediation->bannerShown);
    ads->HideBanner();
    EXPECT_FALSE(network->bannerShown);
    clock->Set(*LocalDateTime::ParseIso("2023-04-10T10:00:00"));
    // Cleared by hand so that finding it set below proves this ShowBanner call did it.
    AdmobManger::isBannerShow = false;
    ads->ShowBanner();
    EXPECT_FALSE(network->bannerShown);
    EXPECT_FALSE(mediation->bannerShown);
    EXPECT_TRUE(AdmobManger::isBannerShow);
}

// The destroy call reaches the network only while the shown flag is set. ShowBanner sets it even
// though no banner has loaded, and destroying clears it again.
TEST_F(AdmobMangerTest, DestroyBannerActsOnlyAfterAShow) {
    StartAds();
    ads->DestroyBanner();
    EXPECT_EQ(network->bannerDestroys, 0);
    ads->ShowBanner();
    ads->DestroyBanner();
    EXPECT_EQ(network->bannerDestroys, 1);
    EXPECT_FALSE(AdmobManger::isBannerShow);
}

TEST_F(AdmobMangerTest, TheMRecShowsOnlyOnceLoadedAndAFailedLoadNamesNoUnit) {
    StartAds();
    // This sends the MREC request but leaves it unanswered, so the first show attempt has nothing
    // to display.
    mediation->CompleteInitialize();
    Frame();
    ads->ShowMRecAds();
    EXPECT_FALSE(mediation->mrecShown);
    {
        Log::Capture log;
        ASSERT_TRUE(mediation->Answer("mrec", false));
        Frame();
        EXPECT_TRUE(log.Contains("OnMRecAdLoadFailedEvent", Log::Level::Error));
        // The failure has to be reported without the unit's identifier in the text.
        EXPECT_FALSE(log.Contains("maxmrec"));
    }
    EXPECT_FALSE(ads->isMRecAdsLoaded());
}

TEST_F(AdmobMangerTest, AMissingAdvertSettingIsNamedOnceAndTheServiceLoadsAndShowsNothing) {
    TempFolder content;
    nlohmann::json doc = nlohmann::json::parse(TempFolder::ReadFile(ContentFolder() / "settings.json"));
    // Kept so that the last check can search the whole log for it.
    const std::string secret = doc["ads"]["mediationSdkKey"];
    doc["ads"].erase("maxBannerID");
    TempFolder::WriteFile(content / "settings.json", doc.dump());
    SetContentFolder(content.Path());
    // Drops the settings held in memory, so the service has to read the edited file; otherwise the
    // missing field would go unnoticed.
    AdSettings::SetMain(std::nullopt);
    Log::Capture log;
    StartAds();
    // Reset before the first ASSERT, which may leave the test early and would keep pointing at a
    // folder that is about to be removed.
    SetContentFolder({});
    EXPECT_FALSE(ads->AdvertsOn());
    std::vector<std::string> lines;
    for (auto& line : log.Lines())
        if (line.text.find("ads") != std::string::npos) lines.push_back(line.text);
    // A single line is required, so one missing field must not set off a further message from each
    // advert type.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(log.Contains("adverts and attribution are off", Log::Level::Error));
    EXPECT_NE(lines[0].find("\"ads.maxBannerID\""), std::string::npos) << lines[0];
    mediation->CompleteInitialize();
    // Runs past both start-up times, 3 s and 10 s, so late requests would show up as well.
    Run(15);
    EXPECT_TRUE(network->requests.empty());
    EXPECT_TRUE(mediation->requests.empty());
    EXPECT_EQ(mediation->initializeCalls, 0);
    ads->ShowRewarded("GiftBox", nullptr, nullptr);
    ads->ShowIntetrtitial();
    EXPECT_EQ(AdmobManger::_totalAdsCount, 0);
    for (auto& line : log.Lines()) EXPECT_EQ(line.text.find(secret), std::string::npos);
}
}  // namespace
