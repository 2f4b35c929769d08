// Native adverts: the loader's schedule, and slots that show the cached advert or the MREC 1.05 s
// after opening and give the banner back when they close.
#include <gtest/gtest.h>

#include "AdsTestScene.h"
#include "ads/NativeAds.h"
#include "platform/Log.h"
#include "platform/Ui.h"

namespace {
class NativeAdsTest : public AdsTest {
protected:
    // The loader exists before any test calls StartAds(), but it asks for nothing until the
    // network reports that it is initialised.
    NativeAdsTest() {
        SceneObject* o = s.scene.CreateObject("GoogleNativeManager");
        loader = o->AddComponent<GoogleNativeManager>();
    }
    ~NativeAdsTest() override { s.scene.Clear(); }

    // Plain pointers into the scene, which owns the objects. Tests open and close `panel`; `root`
    // is the part that the slot itself switches on when it has an advert to show.
    struct Slot {
        SceneObject* panel;
        NativeAds* ads;
        SceneObject* root;
        Image *main, *icon;
        Text *title, *body, *install, *price;
        Slider* rating;
    };
    // A closed panel with a native slot laid out like the game's.
    Slot MakeSlot(const std::string& name) {
        Slot slot{};
        slot.panel = s.scene.CreateObject(name, s.ui->Object());
        // The panel is closed before anything is put in it, so the slot component does not begin
        // its display delay until a test opens the panel, and by then all its fields are assigned.
        slot.panel->SetActive(false);
        SceneObject* o = s.scene.CreateObject(name + "_NativeSlot", slot.panel);
        auto part = [&](const std::string& n, SceneObject* parent) {
            SceneObject* p = s.scene.CreateObject(name + "_" + n, parent);
            p->AddComponent<RectTransform>();
            return p;
        };
        slot.root = part("nativeAds", o);
        slot.main = part("Main", slot.root)->AddComponent<Image>();
        // A known starting picture, so that a test can tell whether the advert replaced it:
        // "track_1" after a normal display, "track" when the advert brings no main image.
        slot.main->sprite = "track";
        slot.icon = part("Icon", slot.root)->AddComponent<Image>();
        slot.title = part("Title", slot.root)->AddComponent<Text>();
        slot.body = part("Body", slot.root)->AddComponent<Text>();
        slot.install = part("Install", slot.root)->AddComponent<Text>();
        slot.price = part("Price", slot.root)->AddComponent<Text>();
        SceneObject* rate = part("Rating", slot.root);
        // Image and slider sit on the same object: the slot is handed only the image, while tests
        // read the rating from the slider.
        auto* rateImage = rate->AddComponent<Image>();
        slot.rating = rate->AddComponent<Slider>();
        slot.ads = o->AddComponent<NativeAds>();
        NativeAds& n = *slot.ads;
        n.rootTrans = slot.root->GetComponent<RectTransform>();
        n.img_mainAds = slot.main;
        n.img_icon = slot.icon;
        n.t_title = slot.title;
        n.t_des = slot.body;
        n.t_install = slot.install;
        n.rateImage = rateImage;
        n.t_price = slot.price;
        return slot;
    }
    // Starts the network and lets the first native advert load.
    void LoadNative() {
        // The three-second wait starts when the network is ready, so 3.1 s later one request is
        // pending. The Frame() after the answer lets the loader take the advert into its cache.
        // Tests call StartAds() before this.
        network->CompleteInitialize();
        Run(3.1);
        ASSERT_TRUE(network->Answer("native", true));
        Frame();
        ASSERT_TRUE(GoogleNativeManager::IsNativeReady());
    }
    std::vector<double> NativeLoads() const { return NetworkLoadTimes("native"); }

    GoogleNativeManager* loader = nullptr;
};

TEST_F(NativeAdsTest, TheLoaderAsksThreeSecondsAfterTheStartAndThirtyAfterAFailure) {
    StartAds();
    // Starting the adverts is not enough: no request goes out until the network has finished
    // initialising.
    EXPECT_TRUE(NativeLoads().empty());
    network->CompleteInitialize();
    Frame();
    const double ready = Now();
    Run(3.1);
    ASSERT_EQ(NativeLoads().size(), 1u);
    // The 0.05 s tolerance is three frames of 1/60 s, since a delay can end only on a frame.
    EXPECT_NEAR(NativeLoads()[0] - ready, 3.0, 0.05);
    EXPECT_EQ(network->requests.back().unitId, "test-native");
    Log::Capture log;
    ASSERT_TRUE(network->Answer("native", false));
    Frame();
    EXPECT_TRUE(log.Contains("Native ad failed to load: No fill"));
    const double failed = Now();
    Run(30.1);
    ASSERT_EQ(NativeLoads().size(), 2u);
    EXPECT_NEAR(NativeLoads()[1] - failed, 30.0, 0.05);
    // One load at a time: asking again while one is pending changes nothing.
    GoogleNativeManager::LoadNewNative(true);
    Run(4);
    EXPECT_EQ(NativeLoads().size(), 2u);
}

TEST_F(NativeAdsTest, AnOpenedSlotShowsTheAdvertAfter1_05SecondsAndItsCloseFetchesTheNext) {
    // The slot is built closed before the advert loads, so the advert is cached by the time the
    // panel opens.
    StartAds();
    Slot slot = MakeSlot("Panel");
    LoadNative();
    // Set by hand, because no banner has been loaded yet and the test needs one to disappear when
    // the slot opens.
    network->bannerShown = true;
    slot.panel->SetActive(true);
    EXPECT_FALSE(network->bannerShown) << "the banner gives way while a slot is open";
    // 1.0 s and then 1.1 s after opening lie on either side of the 1.05 s delay.
    Run(1.0);
    EXPECT_FALSE(slot.root->ActiveSelf());
    Run(0.1);
    ASSERT_TRUE(slot.root->ActiveSelf());
    EXPECT_EQ(slot.title->text, "Headline");
    EXPECT_EQ(slot.body->text, "Body");
    EXPECT_EQ(slot.install->text, "INSTALL");
    EXPECT_EQ(slot.price->text, "FREE");
    EXPECT_EQ(slot.icon->sprite, "horse");
    EXPECT_EQ(slot.main->sprite, "track_1");
    // The rating is shown as a share of five stars: 4.5 / 5 = 0.9.
    EXPECT_FLOAT_EQ(slot.rating->Value(), 0.9f);
    EXPECT_TRUE(NativeAds::IsShowed());
    EXPECT_FALSE(GoogleNativeManager::IsNativeReady()) << "used";
    // The banner load is answered here so that there is a banner to give back when the slot
    // closes.
    ASSERT_TRUE(network->Answer("banner", true));
    Frame();
    // Counted just before the close, so the one extra request 3.1 s later is the one that the
    // closing asked for.
    const size_t loads = NativeLoads().size();
    slot.panel->SetActive(false);
    EXPECT_FALSE(NativeAds::IsShowed());
    EXPECT_TRUE(network->bannerShown) << "the banner is back";
    Run(3.1);
    EXPECT_EQ(NativeLoads().size(), loads + 1);
    // Reopened, the slot keeps the last advert's look while no new one is cached.
    slot.panel->SetActive(true);
    // That request is still unanswered, so nothing new is cached when the display delay ends and
    // the slot falls back on the look it already has.
    Run(1.2);
    EXPECT_TRUE(slot.root->ActiveSelf());
    EXPECT_EQ(slot.title->text, "Headline");
}

TEST_F(NativeAdsTest, WithAnMRecLoadedEverySlotShowsTheMRecAndClosingHidesIt) {
    StartAds();
    Slot slot = MakeSlot("Panel");
    LoadNative();
    // The native advert is already cached when the MREC arrives, so both could be shown and the
    // test proves which one goes first.
    mediation->CompleteInitialize();
    Frame();
    ASSERT_TRUE(mediation->Answer("mrec", true));
    Frame();
    // The second opening gets no new answer, so it shows that closing hides the MREC without using
    // it up.
    for (int opening = 0; opening < 2; ++opening) {
        slot.panel->SetActive(true);
        Run(1.1);
        EXPECT_TRUE(mediation->mrecShown);
        EXPECT_FALSE(slot.root->ActiveSelf());
        EXPECT_TRUE(GoogleNativeManager::IsNativeReady()) << "the native advert stays cached";
        slot.panel->SetActive(false);
        EXPECT_FALSE(mediation->mrecShown);
    }
}

TEST_F(NativeAdsTest, OnlyTheFirstOfTwoOpenSlotsShowsTheAdvert) {
    StartAds();
    Slot first = MakeSlot("First"), second = MakeSlot("Second");
    LoadNative();
    first.panel->SetActive(true);
    // The first slot is due at 1.05 s and the second at 1.55 s. The first takes the only cached
    // advert, so nothing is left for the second when the run ends at 1.7 s.
    Run(0.5);
    second.panel->SetActive(true);
    Run(1.2);
    EXPECT_TRUE(first.root->ActiveSelf());
    EXPECT_FALSE(second.root->ActiveSelf());
}

TEST_F(NativeAdsTest, ASlotClosedBeforeItsDisplayOrOpenInTheAlphaWindowShowsNothing) {
    StartAds();
    Slot slot = MakeSlot("Panel");
    LoadNative();
    slot.panel->SetActive(true);
    Run(0.5);
    slot.panel->SetActive(false);
    // 1.5 s after the opening, well past the 1.05 s at which the slot would have shown. The close
    // must therefore have cancelled the pending display and left the advert cached.
    Run(1.0);
    EXPECT_FALSE(slot.root->ActiveSelf());
    EXPECT_TRUE(GoogleNativeManager::IsNativeReady());
    // The advert is still cached, so on this second opening the date alone keeps the slot empty.
    clock->Set(*LocalDateTime::ParseIso("2023-04-12T12:00:00"));
    slot.panel->SetActive(true);
    Run(1.2);
    EXPECT_FALSE(slot.root->ActiveSelf());
    EXPECT_TRUE(GoogleNativeManager::IsNativeReady());
}

TEST_F(NativeAdsTest, AFailedAssetRegistrationIsLoggedAndTheAdvertStillCountsAsUsed) {
    StartAds();
    // Both are set before the load, so the advert arrives without a main picture and its
    // registration then fails.
    network->registerSucceeds = false;
    network->nativeImages.clear();
    Slot slot = MakeSlot("Panel");
    LoadNative();
    Log::Capture log;
    slot.panel->SetActive(true);
    Run(1.1);
    EXPECT_TRUE(slot.root->ActiveSelf());
    EXPECT_EQ(slot.main->sprite, "track") << "no main image: the picture stays";
    EXPECT_TRUE(log.Contains("Handle failure to register ad asset.", Log::Level::Error));
    EXPECT_TRUE(log.Contains("GetStarRating:4.5nativeAd.RegisterIconImageGameObject(img_mainAds.gameObject):False"));
    EXPECT_FALSE(GoogleNativeManager::IsNativeReady());
}
}  // namespace
