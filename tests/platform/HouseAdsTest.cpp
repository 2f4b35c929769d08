// The SDK mailbox and the house-advert providers: answers after the latency and in order, cards
// that count down on the scene's clock and report their end once, strips, and failures by chance.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/HouseAdNetwork.h"
#include "platform/HouseAdStage.h"
#include "platform/HouseMediation.h"
#include "platform/Model.h"
#include "platform/Scene.h"
#include "platform/SdkEvents.h"
#include "platform/Ui.h"

namespace {
// Runs the house adverts on a real scene with one canvas. Tests drive everything through Run: its
// frames advance the scene's clock, deliver the queued SDK calls and move the cards. Handlers
// write into reports, so a test compares what was told and in which order.
class HouseAdsTest : public testing::Test {
protected:
    // The mailbox is static and outlives a test. Clearing it drops calls that captured an earlier
    // test's objects, and sets its time back to zero to match the new scene's clock.
    HouseAdsTest() {
        SdkEvents::Clear();
        Scene::SetMain(&scene);
        scene.CreateObject("Canvas")->AddComponent<::Canvas>();
    }
    // The scene goes first, while it is still the main one. The mailbox is emptied last, so that
    // anything queued during the teardown is dropped too.
    ~HouseAdsTest() override {
        scene.Clear();
        Scene::SetMain(nullptr);
        SdkEvents::Clear();
    }
    // Network and mediation share one stage, so the same settings and chances govern both. The
    // fixed seed makes the chances repeat. A further call replaces all three, which lets a test go
    // through several settings.
    std::shared_ptr<HouseAdStage> Stage(HouseAdSettings settings = {}) {
        stage = std::make_shared<HouseAdStage>(settings, 7);
        network = std::make_shared<HouseAdNetwork>(stage);
        mediation = std::make_shared<HouseMediation>(stage);
        return stage;
    }
    void Run(double seconds) {
        // The small allowance keeps a rounded sum of frame times that falls just short of the end
        // from costing one more frame: 0.1 s is six frames.
        const double end = scene.Time() + seconds - 1e-6;
        while (scene.Time() < end) scene.Frame(1.0f / 60.0f);
    }
    SceneObject* CanvasObject() { return scene.Find("Canvas"); }
    // An advert that was never built or is already gone counts as not shown, and so does one under
    // an inactive parent.
    bool Shown(const std::string& name) {
        SceneObject* o = scene.Find(name);
        return o && o->ActiveInHierarchy();
    }
    // A loaded rewarded video of the network that notes what it reports.
    std::shared_ptr<AdNetwork::Rewarded> LoadedVideo() {
        auto video = network->CreateRewarded("unit");
        video->onUserEarnedReward = [this](double, const std::string&) { reports.push_back("earned"); };
        video->onClosed = [this] { reports.push_back("closed"); };
        video->onFailedToLoad = [this](const std::string& e) { reports.push_back("failed " + e); };
        video->Load();
        // The extra 0.05 s is three frames of slack for the answer to arrive. Whether the load
        // succeeded is left to the caller: a failure is in reports by now.
        Run(stage->Settings().latency + 0.05);
        return video;
    }

    // Declared before the stage and the providers, so it is destroyed after this fixture has let
    // go of them.
    Scene scene;
    std::shared_ptr<HouseAdStage> stage;
    std::shared_ptr<HouseAdNetwork> network;
    std::shared_ptr<HouseMediation> mediation;
    std::vector<std::string> reports;
};

TEST(SdkEventsTest, CallsRunOnDeliveryInDueOrderAndThoseTheyQueueWaitForTheNext) {
    SdkEvents::Clear();
    std::vector<std::string> order;
    SdkEvents::Post([&] { order.push_back("late"); }, 2.0);
    SdkEvents::Post([&] {
        order.push_back("first");
        SdkEvents::Post([&] { order.push_back("queued by first"); });
    });
    // Joined at once, so this call is certain to be queued after "first" and the expected order is
    // fixed.
    std::thread other([&] { SdkEvents::Post([&] { order.push_back("from another thread"); }); });
    other.join();
    // The exception must stay inside Deliver: if it escaped, the test would end here, and the
    // calls still waiting would never run.
    SdkEvents::Post([] { throw std::runtime_error("a broken handler"); });
    SdkEvents::Deliver(1.0);
    // The call queued by "first" has no delay, yet it is missing: a delivery does not run what is
    // queued during it. Otherwise a handler that queues itself again would never let the delivery
    // end.
    EXPECT_EQ(order, (std::vector<std::string>{"first", "from another thread"}));
    SdkEvents::Deliver(1.5);
    EXPECT_EQ(order.back(), "queued by first");
    SdkEvents::Deliver(1.9);
    EXPECT_EQ(order.size(), 3u);
    // A call is due at its exact time, not only after it: queued at time 0 with a delay of 2.0, it
    // runs at 2.0.
    SdkEvents::Deliver(2.0);
    EXPECT_EQ(order.back(), "late");
    EXPECT_EQ(SdkEvents::Pending(), 0u);
    SdkEvents::Clear();
}

// Most deliveries find nothing queued; each still moves the time that later calls' delays count from,
// and so does a delivery that runs nothing.
TEST(SdkEventsTest, DelaysCountFromTheLatestDeliveryBeforeTheCallWasQueued) {
    SdkEvents::Clear();
    std::vector<std::string> order;
    SdkEvents::Deliver(1.0);
    SdkEvents::Deliver(3.0);
    EXPECT_EQ(SdkEvents::Now(), 3.0);
    SdkEvents::Post([&] { order.push_back("a"); }, 0.5);
    SdkEvents::Deliver(3.4);
    // Counts from the delivery at 3.4, so it is due at 3.45 and overtakes "a", which was queued
    // earlier but is due at 3.0 + 0.5 = 3.5.
    SdkEvents::Post([&] { order.push_back("b"); }, 0.05);
    SdkEvents::Deliver(3.449);
    EXPECT_TRUE(order.empty()) << "a is due at 3.5, b at 3.45";
    SdkEvents::Deliver(3.5);
    EXPECT_EQ(order, (std::vector<std::string>{"b", "a"}));
    SdkEvents::Clear();
    SdkEvents::Post([&] { order.push_back("after clear"); }, 1.0);
    // Clear put the time back to zero, so the call is due at 1.0 and not at 3.5 + 1.0 = 4.5.
    SdkEvents::Deliver(0.9);
    EXPECT_EQ(order.size(), 2u);
    SdkEvents::Deliver(1.0);
    EXPECT_EQ(order.back(), "after clear");
    SdkEvents::Clear();
}

TEST_F(HouseAdsTest, LoadsAnswerAfterTheLatencyFilledOrWithTheReason) {
    struct Case {
        double fill, loadFailure;
        // Chances of 0 and 1 leave nothing to the seed. The last case would fill for certain and
        // still fails, so a load failure takes precedence over the fill.
        std::string expected;
    } cases[] = {{1, 0, "loaded"}, {0, 0, "failed No fill"}, {1, 1, "failed Network error"}};
    for (const Case& c : cases) {
        HouseAdSettings settings;
        settings.fill = c.fill;
        settings.loadFailure = c.loadFailure;
        settings.latency = 2;
        Stage(settings);
        reports.clear();
        auto video = network->CreateRewarded("unit");
        video->onFailedToLoad = [this](const std::string& e) { reports.push_back("failed " + e); };
        video->Load();
        Run(1.9);
        EXPECT_TRUE(reports.empty() && !video->IsLoaded());
        Run(0.2);
        // Success is read from the video and failure comes through the handler, so a load that did
        // both would leave two entries and fail the comparison.
        if (video->IsLoaded()) reports.push_back("loaded");
        EXPECT_EQ(reports, std::vector<std::string>{c.expected});
    }
}

TEST_F(HouseAdsTest, ARewardedCardCountsDownThenReportsTheRewardAndTheClose) {
    HouseAdSettings settings;
    settings.countdown = 5;
    Stage(settings);
    auto video = LoadedVideo();
    ASSERT_TRUE(video->IsLoaded());
    video->Show();
    EXPECT_FALSE(video->IsLoaded()) << "one show per load";
    ASSERT_TRUE(Shown("HouseAd_Rewarded"));
    SceneObject* card = scene.Find("HouseAd_Rewarded");
    EXPECT_TRUE(card->GetComponent<Panel>()) << "the card owns the screen while it is up";
    EXPECT_EQ(card->Parent(), CanvasObject());
    EXPECT_EQ(CanvasObject()->Child(CanvasObject()->ChildCount() - 1), card) << "over everything";
    EXPECT_EQ(scene.Find("HouseAd_Countdown_txt")->GetComponent<Text>()->text, "Reward in 5 s");
    const Vector2 start = scene.Find("HouseAd_Picture")->GetComponent<RectTransform>()->anchoredPosition;
    Run(2.5);
    // Half of the 5 s is gone, and the 2.5 s left are rounded up to 3. The count therefore does
    // not show 0 while time remains.
    EXPECT_EQ(scene.Find("HouseAd_Countdown_txt")->GetComponent<Text>()->text, "Reward in 3 s");
    EXPECT_NE(scene.Find("HouseAd_Picture")->GetComponent<RectTransform>()->anchoredPosition.x, start.x) << "it moves";
    EXPECT_TRUE(reports.empty());
    // Brings the total to 5.1 s, just past the countdown. The reward must be reported before the
    // close, since a listener may settle the outcome when the advert closes.
    Run(2.6);
    EXPECT_EQ(reports, (std::vector<std::string>{"earned", "closed"}));
    EXPECT_FALSE(Shown("HouseAd_Rewarded"));
    Run(10);
    EXPECT_EQ(reports.size(), 2u) << "reported once";
}

TEST_F(HouseAdsTest, TheCloseControlForfeitsTheRewardAndEscapeCountsAsAClose) {
    // Relies on the default settings filling the load and counting down for longer than the one
    // second run below.
    Stage();
    for (bool escape : {false, true}) {
        reports.clear();
        auto video = LoadedVideo();
        video->Show();
        Run(1);
        SceneObject* card = scene.Find("HouseAd_Rewarded");
        ASSERT_TRUE(card);
        // Hiding the card from outside stands for Escape. The stage has to notice that its card
        // went inactive, as no button of the advert was pressed.
        if (escape) card->SetActive(false);
        else ASSERT_TRUE(scene.Find("HouseAd_Close_btn")->GetComponent<Button>()->Press());
        Run(0.1);
        EXPECT_EQ(reports, std::vector<std::string>{"closed"}) << (escape ? "escape" : "close control");
        // Time enough for a countdown left running to show itself: neither a late reward nor a
        // second close may follow.
        Run(6);
        EXPECT_EQ(reports.size(), 1u);
    }
}

TEST_F(HouseAdsTest, AnInterstitialOffersItsCloseControlAfterTwoSeconds) {
    HouseAdSettings settings;
    settings.interstitialCloseAfter = 2;
    Stage(settings);
    auto ad = network->CreateInterstitial("unit");
    ad->onClosed = [this] { reports.push_back("closed"); };
    ad->Load();
    Run(1.1);
    ad->Show();
    std::string why;
    EXPECT_FALSE(Shown("HouseAd_Close_btn"));
    // A refused close leaves the advert up and gives the reason in why.
    EXPECT_FALSE(stage->CloseShowing(why));
    EXPECT_EQ(why, "the advert cannot be closed yet");
    Run(2.1);
    ASSERT_TRUE(Shown("HouseAd_Close_btn"));
    // Unlike a rewarded card, an interstitial does not end by itself, however long it has been
    // closable.
    Run(30);
    EXPECT_TRUE(Shown("HouseAd_Interstitial")) << "it stays until closed";
    EXPECT_TRUE(stage->CloseShowing(why));
    Run(0.1);
    EXPECT_EQ(reports, std::vector<std::string>{"closed"});
}

TEST_F(HouseAdsTest, ADisplayFailureShowsNothingAndOnlyMediationReportsIt) {
    HouseAdSettings settings;
    // Only the show fails; the load before it still succeeds, so LoadedVideo returns a video that
    // is ready.
    settings.displayFailure = 1;
    Stage(settings);
    auto video = LoadedVideo();
    video->Show();
    Run(6);
    EXPECT_FALSE(scene.Find("HouseAd_Rewarded"));
    EXPECT_TRUE(reports.empty()) << "the network's show failures go to nobody";
    mediation->rewarded.onDisplayFailed = [this](const std::string& unit, const std::string& e) {
        reports.push_back(unit + " " + e);
    };
    mediation->LoadRewarded("max");
    Run(1.1);
    ASSERT_TRUE(mediation->IsRewardedReady("max"));
    mediation->ShowRewarded("max");
    Run(0.1);
    EXPECT_EQ(reports, std::vector<std::string>{"max Display failed"});
    // A failed show uses up the loaded advert, so the unit must be loaded again before another
    // try.
    EXPECT_FALSE(mediation->IsRewardedReady("max"));
}

TEST_F(HouseAdsTest, BannerAndMRecAreStripsOnTheCanvasShownAndHiddenOnceLoaded) {
    HouseAdSettings settings;
    // The MRec has a fill chance of its own; 1 makes sure that it loads.
    settings.mrecFill = 1;
    Stage(settings);
    // The interface that fills the screen, and a panel centred on it.
    SceneObject* screen = scene.CreateObject("UiManager", CanvasObject());
    auto* game = screen->AddComponent<RectTransform>();
    // Anchors at opposite corners with a zero sizeDelta make the rectangle equal to the canvas. A
    // change of sizeDelta.y is then the height gained or lost, which is why 0 at the end means
    // full height.
    game->anchorMin = {0, 0};
    game->anchorMax = {1, 1};
    game->sizeDelta = {0, 0};
    auto banner = network->CreateBanner("unit");
    int opened = 0;
    banner->onOpening = [&] { ++opened; };
    banner->Show();
    EXPECT_FALSE(Shown("HouseAd_Banner")) << "not loaded yet";
    banner->Load();
    Run(1.1);
    banner->Show();
    ASSERT_TRUE(Shown("HouseAd_Banner"));
    EXPECT_FALSE(scene.Find("HouseAd_Banner")->GetComponent<Panel>()) << "a strip leaves the game playable";
    const UiRect strip = Canvas::RectOf(*scene.Find("HouseAd_Banner")), rest = Canvas::RectOf(*screen);
    EXPECT_EQ(strip.y, 0);
    // Measured from the bottom edge: on the 960 high canvas, a strip 100 high would leave the
    // interface from 100 to 960, shortened rather than pushed off the top.
    EXPECT_EQ(rest.y, strip.h) << "the interface sits above the banner";
    EXPECT_EQ(rest.y + rest.h, 960) << "and keeps its top";
    // Showing a visible banner again must not add its height a second time, or the interface would
    // start at twice strip.h.
    banner->Show();
    EXPECT_EQ(Canvas::RectOf(*screen).y, strip.h) << "lifted once";
    scene.Find("HouseAd_Banner")->GetComponent<Button>()->Press();
    Run(0.1);
    EXPECT_EQ(opened, 1);
    banner->Hide();
    EXPECT_FALSE(Shown("HouseAd_Banner"));
    EXPECT_EQ(game->sizeDelta.y, 0) << "the interface has the screen again";
    // Creating the MRec also starts its load, so there is only the latency to wait for.
    mediation->CreateMRec("mrec");
    Run(1.1);
    mediation->ShowMRec("mrec");
    EXPECT_TRUE(Shown("HouseAd_MRec"));
    mediation->HideMRec("mrec");
    EXPECT_FALSE(Shown("HouseAd_MRec"));
}

TEST_F(HouseAdsTest, TheSameSeedGivesTheSameFills) {
    auto fills = [&] {
        HouseAdSettings settings;
        settings.fill = 0.5;
        // A new stage starts the seeded sequence afresh. Keeping the old one would continue it,
        // and the second run would draw other numbers.
        Stage(settings);
        std::vector<bool> out;
        for (int i = 0; i < 20; ++i) {
            auto video = network->CreateRewarded("unit");
            video->Load();
            Run(1.05);
            out.push_back(video->IsLoaded());
        }
        return out;
    };
    const auto first = fills();
    EXPECT_EQ(fills(), first);
    // Two runs that always fill, or never do, would be equal whatever the seed. Both outcomes must
    // occur among the 20 loads for the comparison to mean anything.
    EXPECT_NE(std::count(first.begin(), first.end(), true), 0);
    EXPECT_NE(std::count(first.begin(), first.end(), true), 20);
}
}  // namespace
