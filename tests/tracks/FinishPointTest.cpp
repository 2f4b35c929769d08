// Finish line payments by kind and boost, experience on the current track only, the tutorial's
// first step, one payment per lap through the physics, and the coin pickups.
#include <gtest/gtest.h>

#include "TrackTestScene.h"
#include "boosts/TwoX_pnl.h"
#include "tracks/Bonus_Coin.h"
#include "tracks/Coins_Potli_Managment.h"
#include "platform/Ui.h"

namespace {
// Runs one frame before each test, after which the tests count on a first horse on the track and a
// balance of 8 coins.
class FinishPointTest : public TrackTestScene {
protected:
    FinishPointTest() { Run(kFrame); }
    // The perk flag is static and outlives the fixture, so left on it would double payments in
    // later tests.
    ~FinishPointTest() override { TwoX_pnl::TwoXEarning = false; }
    // A collider of the given tag passing into the line.
    void Cross(const std::string& tag, FinishPoint* at = nullptr) {
        SceneObject* o = scene.CreateObject("Crosser");
        o->tag = tag;
        auto* c = o->AddComponent<BoxCollider>();
        (at ? at : line)->OnTriggerEnter(*c);
        scene.Destroy(o);
    }
};

TEST_F(FinishPointTest, PaysByKindAndDoublesWithoutStacking) {
    struct Case {
        const char* tag;
        int64_t plain, doubled;
    };
    // A big horse earns 20 with or without a boost: the doubling applies to the basic 10 and is
    // not added on top of the big horse's rate. An untagged collider earns nothing either way.
    const Case cases[] = {{"Hores", 10, 20}, {"Fast_horse", 10, 20}, {"Black_horse", 10, 20}, {"Big_horse", 20, 20}, {"Untagged", 0, 0}};
    // Each boost is switched on alone, so both are shown to double the payment by themselves.
    const std::pair<const char*, std::function<void(bool)>> boosts[] = {
        {"double-earnings time", [&](bool on) { game->DoubleEarningTime = on ? 30.0f : 0.0f; }},
        {"double-earnings perk", [&](bool on) { TwoX_pnl::TwoXEarning = on; }},
    };
    for (const auto& [boost, set] : boosts)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(boost) + " " + c.tag);
            for (bool on : {false, true}) {
                set(on);
                // Payments add up across the cases, so each one is measured as a difference.
                const int64_t before = Coins();
                Cross(c.tag);
                EXPECT_EQ(Coins() - before, on ? c.doubled : c.plain);
            }
            set(false);
        }
}

TEST_F(FinishPointTest, ExperienceOnlyOnTheCurrentTrackAndTwiceUnderDoubleExperience) {
    MapManagment* other = MakeTrack("Track_1", "Willow", {60, 0, 0});
    auto* otherLine = other->Object()->FindChild("FinishLine")->GetComponent<FinishPoint>();
    Cross("Hores", otherLine);
    EXPECT_EQ(GameManager::LevelPrograss, 0.0f);
    EXPECT_EQ(Coins(), 8 + 10) << "other tracks still pay";
    Cross("Hores");
    EXPECT_EQ(GameManager::LevelPrograss, 1.0f);
    TwoX_Experience::IsActive = true;
    Cross("Hores");
    // The doubled crossing adds 2 to the 1 already there.
    EXPECT_EQ(GameManager::LevelPrograss, 3.0f);
}

TEST_F(FinishPointTest, FirstOrdinaryCrossingStartsTheTutorialABigHorseDoesNot) {
    Cross("Big_horse");
    EXPECT_EQ(GameManager::GameTutorial, 0);
    Cross("Black_horse");
    EXPECT_EQ(GameManager::GameTutorial, 1);
    // A tutorial that is already past its first step must not be set back to 1 by another ordinary
    // crossing.
    GameManager::GameTutorial = 3;
    Cross("Hores");
    EXPECT_EQ(GameManager::GameTutorial, 3);
}

TEST_F(FinishPointTest, RunningHorsePaysOncePerLapAndPuffsDust) {
    HoresController* h = Horses().at(0);
    int laps = 0;
    float lastX = h->Object()->Position().x;
    // 7800 frames, long enough for the three laps required below.
    for (int f = 0; f < 60 * 130; ++f) {
        Run(kFrame);
        const Vector3 p = h->Object()->Position();
        // Counts laps from the horse's position alone, independently of the trigger. A lap is x
        // passing from negative to zero or more with z between -7 and -3, so crossing x = 0
        // elsewhere on the track does not count.
        if (lastX < 0 && p.x >= 0 && std::fabs(p.z + 5) < 2) ++laps;
        lastX = p.x;
    }
    // Without this minimum, a horse that never reached the line would satisfy the equalities below
    // with zero laps.
    ASSERT_GE(laps, 3);
    // Three laps, for example, must give 8 + 30 = 38 coins; a trigger that fired twice in one pass
    // would give more.
    EXPECT_EQ(Coins(), 8 + 10 * laps);
    std::vector<Foot*> feet;
    h->Object()->GetComponentsInChildren(feet);
    int puffs = 0;
    for (auto* foot : feet) puffs += foot->ParticleSystem->PlayCount();
    EXPECT_EQ(puffs, 2 * laps) << "each foot puffs at the line";
}

TEST_F(FinishPointTest, CoinBagPaysABonusOnLandingOrOpensTheOfferAndAlwaysGoes) {
    SceneObject* ground = scene.CreateObject("Ground");
    ground->Local().position = {0, -10, 40};
    ground->AddComponent<BoxCollider>()->size = {10, 1, 10};
    struct Case {
        const char* name;
        Vector3 from;
        bool whiteEagle;
        bool pays;
    };
    // The first two bags start 5 units above the ground's centre and fall on it. The third starts
    // far to the side and already below the ground, so it can never land, yet it must disappear as
    // well.
    const Case cases[] = {{"bag", {0, -5, 40}, false, true}, {"white eagle bag", {0, -5, 40}, true, false},
                          {"bag off the ground", {30, -95, 40}, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* bag = scene.CreateObject("Bag");
        bag->Local().position = c.from;
        bag->AddComponent<Rigidbody>();
        bag->AddComponent<SphereCollider>()->radius = 0.4f;
        bag->AddComponent<Coins_Potli_Managment>()->IsWhiteEgaleCoinsBag = c.whiteEagle;
        const int64_t before = Coins();
        Run(3.0f);
        // Also keeps the lookup by name honest, since every case calls its object "Bag".
        EXPECT_EQ(scene.FindAny("Bag"), nullptr);
        if (c.pays) {
            EXPECT_GE(Coins() - before, 20);  // the level-1 bonus: 20 to 99
            EXPECT_LT(Coins() - before, 100);
        } else {
            EXPECT_EQ(Coins(), before);
        }
    }
}

TEST_F(FinishPointTest, BonusCoinPaysOnceWhenPressedUnlessItIsAnInvestmentCoin) {
    for (bool investment : {false, true}) {
        SceneObject* coin = scene.CreateObject("Bonus_Coin");
        auto* button = coin->AddComponent<Button>();
        coin->AddComponent<Bonus_Coin>()->GetBonusAfterVideo = investment;
        const int64_t before = Coins();
        button->Press();
        // The second press comes before any frame has run, so the coin itself has to ignore it.
        button->Press();
        Run(kFrame);
        EXPECT_EQ(scene.FindAny("Bonus_Coin"), nullptr);
        if (investment) {
            // An investment coin disappears like the other one, but pressing it pays nothing here.
            EXPECT_EQ(Coins(), before);
        } else {
            EXPECT_GE(Coins() - before, 20);
            EXPECT_LT(Coins() - before, 100);
        }
    }
}
}  // namespace
