// The three timed boosts on the main screen: the offer's countdown and attention effect, the pause
// while its panel is open, the minute's "mm:ss" label and the button's state, and the extra horses.
#include <gtest/gtest.h>

#include <functional>
#include <regex>

#include "boosts/BootTime_Managment.h"
#include "boosts/Plus_2_Hores_Managment.h"
#include "boosts/TwoX_Experience.h"
#include "tracks/TrackTestScene.h"
#include "ui/UiTestScene.h"

namespace {
constexpr float kFrame = 1.0f / 60.0f;

// One offer as the content builds it: a button with a timer label, a slider and an effect, and
// its panel on the main screen.
struct Offer {
    SceneObject* object = nullptr;
    BoostOffer* boost = nullptr;
    SceneObject* panel = nullptr;
    std::function<void()> press;
    std::function<bool()> active;
    std::function<float()> counter;
};

template <class T>
T* BuildOffer(Scene& scene, SceneObject* root, const std::string& name) {
    SceneObject* o = scene.CreateObject(name, root);
    o->SetActive(false);
    o->AddComponent<RectTransform>();
    o->AddComponent<Button>();
    auto* b = o->AddComponent<T>();
    SceneObject* timer = scene.CreateObject(name + "_Timer", o);
    timer->SetActive(false);
    b->Timer = timer;
    b->Timer_txt = scene.CreateObject(name + "_Timer_txt", timer)->AddComponent<Text>();
    b->Slider = scene.CreateObject(name + "_Slider", o)->AddComponent<Slider>();
    b->Slider->SetRange(0, 10);
    SceneObject* effect = scene.CreateObject(name + "_PS", o);
    effect->AddComponent<ParticleEffect>();
    b->particleSystem = effect;
    return b;
}

class BoostOfferTest : public testing::TestWithParam<const char*> {
protected:
    BoostOfferTest() {
        SceneObject* root = s.ui->Object();
        auto panel = [&](const char* name) {
            SceneObject* p = s.scene.CreateObject(name, root);
            p->SetActive(false);
            return p;
        };
        s.ui->BoostTime_pnl = panel("BoostTime_pnl");
        s.ui->Twox_Experience_pnl = panel("Twox_Experience_pnl");
        s.ui->Plus2Hores_pnl = panel("Plus2Hores_pnl");
        auto* boot = BuildOffer<BootTime_Managment>(s.scene, root, "BootTime");
        auto* xp = BuildOffer<TwoX_Experience>(s.scene, root, "TwoXExperience");
        auto* plus = BuildOffer<Plus_2_Hores_Managment>(s.scene, root, "Plus2Hores");
        s.ui->BootTime = boot->Object();
        s.ui->TwoXExperience = xp->Object();
        s.ui->Plus2Hores = plus->Object();
        const std::string which = GetParam();
        if (which == "BootTime")
            offer = {boot->Object(), boot, s.ui->BoostTime_pnl, [boot] { boot->Button_press(); },
                     [] { return BootTime_Managment::IsActive; }, [boot] { return boot->TimerCounter; }};
        else if (which == "TwoXExperience")
            offer = {xp->Object(), xp, s.ui->Twox_Experience_pnl, [xp] { xp->Button_press(); },
                     [] { return TwoX_Experience::IsActive; }, [xp] { return xp->TimerCounter; }};
        else
            offer = {plus->Object(), plus, s.ui->Plus2Hores_pnl, [plus] { plus->Button_press(); },
                     [plus] { return plus->IsActive; }, [] { return Plus_2_Hores_Managment::TimerCounter; }};
        // The game state's start schedules the random offers; these tests show them themselves.
        s.scene.Frame(kFrame);
        s.gm->CancelInvoke();
    }
    ~BoostOfferTest() override {
        BootTime_Managment::IsActive = false;
        TwoX_Experience::IsActive = false;
        Plus_2_Hores_Managment::TimerCounter = 0;
    }

    void Run(float seconds) {
        for (int i = 0, n = static_cast<int>(seconds * 60.0f + 0.5f); i < n; ++i) s.scene.Frame(kFrame);
    }
    const std::string& Label() const { return offer.boost->Timer_txt->text; }
    bool Attention() const { return offer.boost->particleSystem->ActiveSelf(); }
    bool Pressable() const { return offer.object->GetComponent<Button>()->interactable; }

    UiTestScene s{{{"Meadow"}}};
    Offer offer;
};

INSTANTIATE_TEST_SUITE_P(EachBoost, BoostOfferTest, testing::Values("BootTime", "TwoXExperience", "Plus2Hores"));

TEST_P(BoostOfferTest, AnOfferNotTakenCountsDownWithItsEffectLateAndLapses) {
    offer.object->SetActive(true);
    Run(kFrame);
    EXPECT_NEAR(offer.boost->Slider->Value(), 10.0f - kFrame, 1e-4);
    EXPECT_TRUE(offer.boost->Slider->Object()->ActiveSelf());
    EXPECT_FALSE(offer.boost->Timer->ActiveSelf());
    EXPECT_TRUE(Pressable());
    Run(4.9f);
    EXPECT_FALSE(Attention());
    Run(0.2f);  // below 5 seconds left
    EXPECT_TRUE(Attention());
    EXPECT_TRUE(offer.object->ActiveSelf());
    Run(4.8f);
    EXPECT_TRUE(offer.object->ActiveSelf());
    Run(0.1f);
    EXPECT_FALSE(offer.object->ActiveSelf());
    EXPECT_FALSE(offer.active());
    // Shown again: a fresh offer from 10, its effect off.
    offer.object->SetActive(true);
    EXPECT_EQ(offer.boost->Slider->Value(), 10.0f);
    EXPECT_FALSE(Attention());
}

TEST_P(BoostOfferTest, TheCountStandsStillWhileThePanelIsOpen) {
    offer.object->SetActive(true);
    Run(7.0f);  // 3 seconds left
    offer.panel->SetActive(true);
    Run(60.0f);
    EXPECT_TRUE(offer.object->ActiveSelf());
    offer.panel->SetActive(false);
    EXPECT_NEAR(offer.counter(), 3.0f, 0.02f);
    EXPECT_NEAR(offer.boost->Slider->Value(), 3.0f, 0.02f);
}

TEST_P(BoostOfferTest, TheBoostRunsOneMinuteWithItsClockThenTheButtonIsGone) {
    offer.object->SetActive(true);
    Run(2.0f);
    offer.panel->SetActive(true);
    offer.press();
    EXPECT_FALSE(offer.panel->ActiveSelf());
    EXPECT_TRUE(offer.active());
    Run(kFrame);
    EXPECT_EQ(Label(), "00:59");
    EXPECT_TRUE(offer.boost->Timer->ActiveSelf());
    EXPECT_FALSE(offer.boost->Slider->Object()->ActiveSelf());
    EXPECT_FALSE(Pressable());
    EXPECT_FALSE(Attention());
    // A second pick of the shown offer changes nothing.
    offer.object->SetActive(true);
    EXPECT_TRUE(offer.active());
    const std::regex clock("[0-9]{2}:[0-5][0-9]");
    int frames = 1;
    for (; Label() != "00:00" && frames < 61 * 60; ++frames) {
        Run(kFrame);
        ASSERT_TRUE(std::regex_match(Label(), clock)) << Label();
        ASSERT_LT(Label(), "01:00");
    }
    EXPECT_NEAR(frames * kFrame, 59.0f, 0.05f);  // the last second reads 00:00
    EXPECT_TRUE(offer.object->ActiveSelf());
    Run(1.05f);
    EXPECT_FALSE(offer.object->ActiveSelf());
    EXPECT_FALSE(offer.active());
}

TEST_P(BoostOfferTest, AVideoRewardedAfterItsOfferLapsedStillRunsAndEnds) {
    offer.press();  // the offer object is hidden
    EXPECT_TRUE(offer.object->ActiveSelf());
    EXPECT_TRUE(offer.active());
    EXPECT_EQ(offer.counter(), 60.0f);
    Run(60.1f);
    EXPECT_FALSE(offer.active());
    EXPECT_FALSE(offer.object->ActiveSelf());
}

TEST(BoostClockTest, MinutesAndSecondsRoundedDownWithTwoDigits) {
    const std::pair<float, const char*> cases[] = {{59.99f, "00:59"}, {60.0f, "01:00"}, {0.99f, "00:00"}, {5.5f, "00:05"},
                                                   {125.0f, "02:05"}, {0.0f, "00:00"}, {-0.3f, "00:00"}};
    for (auto [seconds, text] : cases) EXPECT_EQ(BoostOffer::ClockText(seconds), text) << seconds;
}

// Two extra horses on a game of three owned tracks and one that is not owned.
class TwoExtraHorsesTest : public TrackTestScene {
protected:
    TwoExtraHorsesTest() {
        tracks = {track, MakeTrack("Track_1", "Riverside", {40, 0, 0}), MakeTrack("Track_2", "Hilltop", {80, 0, 0}),
                  MakeTrack("Track_3", "Locked", {120, 0, 0})};
        game->AllMapList = tracks;
        for (int i = 0; i < 3; ++i) tracks[i]->mapData.ThisIslocked = false;
        tracks[3]->Object()->SetActive(false);
        offer = BuildOffer<Plus_2_Hores_Managment>(scene, nullptr, "Plus2Hores");
        offer->Object()->SetActive(true);
        Run(0.5f);  // every owned track has its first horse
    }
    int TempHorses() const {
        int n = 0;
        for (MapManagment* t : tracks)
            for (HoresController* h : t->mapData.AllHoresList) n += h->TempHores ? 1 : 0;
        return n;
    }
    std::vector<MapManagment*> tracks;
    Plus_2_Hores_Managment* offer = nullptr;
};

TEST_F(TwoExtraHorsesTest, ThreeOwnedTracksGetThreeAtOnceAndThreeMoreTwoSecondsLaterThatLeaveAfterTheBoost) {
    offer->Button_press();
    Run(kFrame);
    EXPECT_EQ(TempHorses(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(tracks[i]->mapData.AllHoresList.size(), 2u) << i;
    Run(1.9f);
    EXPECT_EQ(TempHorses(), 3);
    Run(0.2f);
    EXPECT_EQ(TempHorses(), 6);
    EXPECT_TRUE(tracks[3]->mapData.AllHoresList.empty());
    for (MapManagment* t : tracks) EXPECT_EQ(t->mapData.TotalHores.Get(), 1) << t->mapData.MapName;
    Run(58.0f);
    EXPECT_GT(TempHorses(), 0);  // still lapping while the boost runs
    Run(60.0f);  // time to finish a lap and ride out
    EXPECT_EQ(TempHorses(), 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(tracks[i]->mapData.AllHoresList.size(), 1u) << i;
        EXPECT_EQ(tracks[i]->mapData.TotalHores.Get(), 1) << i;
    }
}
// The speed boost on a track of horses: all sprint through its minute, and cruise again after it.
class SpeedBoostTest : public TrackTestScene {};

TEST_F(SpeedBoostTest, EveryHorseSprintsForTheMinuteThenCruisesAgain) {
    auto* offer = BuildOffer<BootTime_Managment>(scene, nullptr, "BootTime");
    offer->Object()->SetActive(true);
    Run(5.0f);  // the first horse's sprint after its spawn is over
    ASSERT_EQ(Horses().size(), 1u);
    EXPECT_EQ(Horses()[0]->Speed, HoresController::kCruiseSpeed);
    offer->Button_press();
    track->GanaretHores();
    Run(3.5f);  // the second horse, too, is past its own first sprint
    for (float t = 3.5f; t < 59.0f; t += 5.0f) {
        for (HoresController* h : Horses()) ASSERT_EQ(h->Speed, HoresController::kSprintSpeed) << t;
        Run(5.0f);
    }
    Run(3.0f);  // past the minute and the one second the sprint is held after it
    EXPECT_FALSE(BootTime_Managment::IsActive);
    for (HoresController* h : Horses()) EXPECT_EQ(h->Speed, HoresController::kCruiseSpeed);
}
}  // namespace
