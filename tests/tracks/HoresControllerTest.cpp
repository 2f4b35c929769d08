// Horse movement: strict arrival, paces and their timing (spawn, taps, held sprint), the way out of
// a temporary horse, and the turn amount.
#include <gtest/gtest.h>

#include <cmath>

#include "TrackTestScene.h"
#include "tracks/Track.h"

namespace {
// Steps horses around a small loop and reads back their speed, waypoint index and target. The pace
// tests run whole frames so that timed changes fall due, with checks placed just before and just
// after the expected moment. The arrival and leaving tests call Update directly to look at a
// single step, and the turn test calls Move alone. The boosts are static values that take effect
// when a horse updates, so a test sets them first and then lets a frame or an Update pass.
class HoresControllerTest : public TrackTestScene {
protected:
    HoresController* First() {
        Run(kFrame);
        return Horses().at(0);
    }
    static bool Sprinting(const HoresController* h) { return h->Speed == HoresController::kSprintSpeed; }
};

TEST_F(HoresControllerTest, ArrivalIsStrictlyInsideTheRadius) {
    HoresController* h = First();
    // The spawn sprint uses its own target radius; going back to the cruise restores the radius of
    // 1 that the distance below relies on.
    h->SlowRun();
    ASSERT_EQ(h->TargetRadios, 1.0f);
    h->Currat_target_pos = kLoop[0];
    h->poscounter = 0;
    h->Object()->SetPosition(kLoop[0] - Vector3{1, 0, 0});  // exactly one radius away
    h->Update();
    EXPECT_EQ(h->poscounter, 0);
    h->Update();  // it moved closer
    EXPECT_EQ(h->poscounter, 1);
    EXPECT_EQ(h->Currat_target_pos, kLoop[1]) << "no scatter: the waypoint itself";
}

TEST_F(HoresControllerTest, SprintsTwoOrThreeSecondsAfterSpawnThenCruisesWithTheTemplateRadii) {
    HoresController* h = First();
    EXPECT_TRUE(Sprinting(h));
    EXPECT_EQ(h->TargetRadios, HoresController::kSprintTargetRadios);
    Run(1.9f);
    EXPECT_TRUE(Sprinting(h));
    // That makes 3.1 s in all, past the longest spawn sprint of three seconds.
    Run(1.2f);
    EXPECT_EQ(h->Speed, HoresController::kCruiseSpeed);
    EXPECT_EQ(h->TargetRadios, 1.0f);
    EXPECT_EQ(h->RandomTargetRadios, 0.0f);
}

TEST_F(HoresControllerTest, TrackTapsSprintSevenSecondsFromTheLatestTap) {
    Run(kFrame);
    track->GanaretTempHores();
    // Long enough for the spawn sprints to end, so any sprint seen later comes from a tap.
    Run(4.0f);
    auto* tap = track->Object()->AddComponent<Track>();
    tap->mapManagment = track;
    scene.Tap(track->Object());
    Run(3.0f);
    scene.Tap(track->Object());
    // Now 9.9 s after the first tap but 6.9 s after the second: a timer left over from the first
    // would have ended the sprint at 7 s.
    Run(6.9f);
    for (HoresController* h : Horses()) EXPECT_TRUE(Sprinting(h)) << "temporary horses sprint too";
    Run(0.2f);
    for (HoresController* h : Horses()) EXPECT_FALSE(Sprinting(h));
    EXPECT_EQ(device->vibrations, (std::vector<int>{50, 50}));

    store.SetInt("VibrationOn", 0);
    scene.Tap(track->Object());
    EXPECT_EQ(device->vibrations.size(), 2u);
}

TEST_F(HoresControllerTest, SpeedBoostHoldsTheSprintUntilOneSecondAfterItEnds) {
    HoresController* h = First();
    Run(4.0f);
    ASSERT_FALSE(Sprinting(h));
    BootTime_Managment::IsActive = true;
    Run(kFrame);
    EXPECT_TRUE(Sprinting(h));
    h->FastRun(7);  // a tap during the boost is replaced by the held sprint
    Run(5.0f);
    EXPECT_TRUE(Sprinting(h));
    BootTime_Managment::IsActive = false;
    // The checks at 0.9 s and 1.1 s straddle the one-second delay. The second falls about 6.1 s
    // after the tap, so a surviving seven-second tap would still show as a sprint there.
    Run(0.9f);
    EXPECT_TRUE(Sprinting(h));
    Run(0.2f);
    EXPECT_FALSE(Sprinting(h));
    // A slow-down still pending here could cut a later sprint short.
    EXPECT_FALSE(h->IsInvoking("SlowRun"));
}

TEST_F(HoresControllerTest, FastHorseAlwaysSprints) {
    Run(kFrame);
    track->mapData.MagaHoresList.resize(1);
    track->mapData.MagaHoresList[0].Horse_pb = registry->Fast_Hores;
    track->GanaretMegaHores(0);
    HoresController* fast = Horses().back();
    Run(10.0f);
    EXPECT_TRUE(Sprinting(fast));
    EXPECT_FALSE(Sprinting(Horses()[0]));
}

TEST_F(HoresControllerTest, TemporaryHorseLapsWhileTheBoostRunsThenLeavesThroughTheSpawnPoint) {
    Run(kFrame);
    track->GanaretTempHores();
    Run(kFrame);
    HoresController* temp = Horses().back();
    ASSERT_TRUE(temp->TempHores);
    // Puts the horse right on waypoint 3, the last of the loop, so the next Update counts as an
    // arrival and must choose between lapping on and leaving.
    auto atLastWaypoint = [&] {
        temp->poscounter = 3;
        temp->Currat_target_pos = kLoop[3];
        temp->Object()->SetPosition(kLoop[3]);
    };

    Plus_2_Hores_Managment::TimerCounter = 30;
    atLastWaypoint();
    temp->Update();
    EXPECT_EQ(temp->poscounter, 0) << "laps on while the boost runs";
    EXPECT_FALSE(temp->DestrildAfterArraiwDestination);

    Plus_2_Hores_Managment::TimerCounter = 0;
    atLastWaypoint();
    temp->Update();
    EXPECT_TRUE(temp->DestrildAfterArraiwDestination);
    EXPECT_EQ(temp->Currat_target_pos, kSpawn);
    EXPECT_EQ(temp->_TargetRadios, HoresController::kLeavingTargetRadios);

    Run(5.0f);  // two units to the spawn point
    EXPECT_EQ(Horses().size(), 1u);
    EXPECT_FALSE(Horses()[0]->TempHores);
    // The temporary horse's departure must leave the lasting horse counted.
    EXPECT_EQ(track->mapData.TotalHores, 1);
}

TEST_F(HoresControllerTest, TurnAmountIsTheAngleToTheTargetTimesSpeed) {
    HoresController* h = First();
    h->Object()->SetRotation(Quaternion::Identity());
    struct Case {
        Vector3 move;
        float turn;
    };
    const Case cases[] = {{{0, 0, 1}, 0.0f}, {{1, 0, 0}, kPi / 2}, {{-1, 0, 0}, -kPi / 2}};
    for (const Case& c : cases) {
        // The angle is taken relative to the horse's facing, so each case starts again from +z. A
        // move along +x is then a quarter turn, and at speed 2 the amount is pi/2 * 2 = pi.
        h->Object()->SetRotation(Quaternion::Identity());
        h->Move(c.move, 2.0f);
        EXPECT_NEAR(h->m_TurnAmount, c.turn * 2.0f, 1e-5f);
    }
    h->Object()->SetRotation(Quaternion::Identity());
    h->Move({0, 0, -1}, 2.0f);
    // Directly behind, a half turn to either side is equally right, so only the size is compared.
    EXPECT_NEAR(std::fabs(h->m_TurnAmount), kPi * 2.0f, 1e-5f) << "straight behind";
}
}  // namespace
