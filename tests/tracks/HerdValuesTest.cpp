// A horse's values while its herd keeps them: what is assigned between frames is what the next frame
// uses, a horse keeps its values (and the others theirs) when it leaves or joins, a copied horse is
// its own, and the amounts read after a frame are that frame's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "TrackTestScene.h"
#include "tracks/HoresHerd.h"

namespace {
class HerdValuesTest : public TrackTestScene {
protected:
    // The first horse at the track's middle, facing +z, cruising toward a point ahead and right.
    HoresController* Ready() {
        Run(kFrame);
        HoresController* h = Horses().at(0);
        h->SlowRun();
        h->poscounter = 0;
        h->Object()->Local().position = {0, 0, 0};
        h->Object()->Local().rotation = Quaternion::Identity();
        h->Currat_target_pos = Vector3{3, 0, 4};
        return h;
    }
    static HoresHerd* HerdOf(const HoresController* h) { return h->Object()->Parent()->GetComponent<HoresHerd>(); }
    // A new track of its own (`key` tells it from the others) with `n` horses, one frame run.
    std::vector<HoresController*> TrackOfHorses(const std::string& key, size_t n) {
        NewTrack(key);
        while (Horses().size() < n) Spawn({0, 0, 0});
        Run(kFrame);
        return Horses();
    }
};

// The values a horse's frame reads, with a value distinct per horse `i`.
struct Values {
    Vector3 target;
    float speed, radius, moving, stationary;
    static Values For(int i) {
        const float f = static_cast<float>(i);
        return {{f, 0, 7 + f}, 1.0f + 0.1f * f, 0.5f + 0.01f * f, 300.0f + f, 100.0f + f};
    }
    void AssignTo(HoresController& h) const {
        h.Currat_target_pos = target;
        h.Speed = speed;
        h.TargetRadios = radius;
        h.m_MovingTurnSpeed = moving;
        h.m_StationaryTurnSpeed = stationary;
    }
    static Values Of(const HoresController& h) {
        return {h.Currat_target_pos, h.Speed, h.TargetRadios, h.m_MovingTurnSpeed, h.m_StationaryTurnSpeed};
    }
    bool operator==(const Values&) const = default;
};

TEST_F(HerdValuesTest, AValueAssignedBetweenFramesIsWhatTheNextFrameUses) {
    struct Case {
        const char* assigned;
        std::function<void(HoresController&)> assign;
        Vector3 targetAfter;  // the point the frame steered to
        int32_t poscounterAfter;
    };
    const Case cases[] = {
        {"Speed", [](HoresController& h) { h.Speed = 0.5f; }, {3, 0, 4}, 0},
        // More than a quarter turn in one frame: past the short series of the turn's sine and cosine.
        {"Speed past a quarter turn a frame", [](HoresController& h) { h.Speed = 200.0f; }, {3, 0, 4}, 0},
        {"Currat_target_pos", [](HoresController& h) { h.Currat_target_pos = Vector3{-4, 0, 1}; }, {-4, 0, 1}, 0},
        {"turn speeds",
         [](HoresController& h) {
             h.m_MovingTurnSpeed = 100.0f;
             h.m_StationaryTurnSpeed = 40.0f;
         },
         {3, 0, 4}, 0},
        // Five away is inside a radius of 6: the horse takes the next waypoint (no scatter) at once.
        {"TargetRadios", [](HoresController& h) { h.TargetRadios = 6.0f; }, kLoop[1], 1},
    };
    // A lane of its herd's batch, the general form inside the herd (tilted), and a horse in no herd.
    enum class Runs { Lane, General, Alone };
    for (const Runs runs : {Runs::Lane, Runs::General, Runs::Alone})
        for (const Case& c : cases) {
            const std::string label =
                std::string(c.assigned) + (runs == Runs::Lane ? ", lane" : runs == Runs::General ? ", general" : ", alone");
            SCOPED_TRACE(label);
            HoresController* h = Ready();
            SceneObject* o = h->Object();
            if (runs == Runs::General) o->Local().rotation = Quaternion::Euler(10, 0, 0);
            if (runs == Runs::Alone) h->SetEnabled(false);
            ASSERT_EQ(HerdOf(h)->Size(), runs == Runs::Alone ? 0u : 1u);
            c.assign(*h);
            const Vector3 pos0 = o->Position();
            const Quaternion rot0 = o->Rotation();
            if (runs == Runs::Alone) {
                FrameClock::deltaTime = kFrame;
                h->Update();
            } else {
                Run(kFrame);
            }
            const Vector3 target = h->Currat_target_pos;
            EXPECT_EQ(target, c.targetAfter);
            EXPECT_EQ(h->poscounter, c.poscounterAfter);
            // The frame as the horse's operations describe it, from the values read after it.
            const float speed = h->Speed, dt = kFrame;
            Vector3 way = rot0.Inverse() * (target - pos0);
            if (way.Magnitude() > 1.0f) way = way.Normalized();
            EXPECT_NEAR(h->m_TurnAmount, std::atan2(way.x, way.z) * speed, 1e-4f);
            EXPECT_NEAR(h->m_ForwardAmount, way.z * speed, 1e-4f);
            const float t = std::clamp<float>(h->m_ForwardAmount, 0.0f, 1.0f);
            const float rate = h->m_StationaryTurnSpeed + (h->m_MovingTurnSpeed - h->m_StationaryTurnSpeed) * t;
            const Quaternion turned = rot0 * Quaternion::Euler(0, h->m_TurnAmount * rate * dt, 0);
            const Quaternion rot = o->Rotation();
            EXPECT_NEAR(rot.x, turned.x, 1e-5f);
            EXPECT_NEAR(rot.y, turned.y, 1e-5f);
            EXPECT_NEAR(rot.z, turned.z, 1e-5f);
            EXPECT_NEAR(rot.w, turned.w, 1e-5f);
            const Vector3 moved = Vector3::MoveTowards(pos0, target, dt * speed);
            EXPECT_NEAR(o->Position().x, moved.x, 1e-5f);
            EXPECT_NEAR(o->Position().z, moved.z, 1e-5f);
            h->SetEnabled(true);
        }
}

TEST_F(HerdValuesTest, AmountsAfterAFrameAreThatFramesAsTheTargetMoves) {
    HoresController* h = Ready();
    h->TargetRadios = 0.1f;  // no arrival, the nearest point included
    for (const Vector3 target : {Vector3{3, 0, 4}, Vector3{-3, 0, 4}, Vector3{-1, 0, -4}, Vector3{0.3f, 0, 0.4f}}) {
        h->Object()->Local().position = {0, 0, 0};
        h->Object()->Local().rotation = Quaternion::Identity();  // put back from outside: the frame starts here
        h->Currat_target_pos = target;
        Run(kFrame);
        const float length = std::max(1.0f, target.Magnitude());
        EXPECT_NEAR(h->m_TurnAmount, std::atan2(target.x, target.z), 1e-4f) << target.x << " " << target.z;
        EXPECT_NEAR(h->m_ForwardAmount, target.z / length, 1e-5f) << target.x << " " << target.z;
    }
}

TEST_F(HerdValuesTest, TheAnimatorShowsTheSpringsWhereverTheyLive) {
    Run(kFrame);
    HoresController* h = Spawn({0, 0, 0});
    const Animator* shown = h->Object()->GetComponent<Animator>();
    // "Forward" and "Turn" follow the amounts with the Animator's own damping, frame by frame.
    Animator reference;
    const auto expectShown = [&](const std::string& when) {
        reference.SetFloat("Forward", h->m_ForwardAmount, HoresController::kAnimationDamping, kFrame);
        reference.SetFloat("Turn", h->m_TurnAmount, HoresController::kAnimationDamping, kFrame);
        EXPECT_NEAR(shown->GetFloat("Forward"), reference.GetFloat("Forward"), 1e-5f) << when;
        EXPECT_NEAR(shown->GetFloat("Turn"), reference.GetFloat("Turn"), 1e-5f) << when;
    };
    for (int f = 0; f < 5; ++f) {
        Run(kFrame);
        expectShown("in the herd, frame " + std::to_string(f));
    }
    EXPECT_GT(shown->GetFloat("Forward"), 0.5f) << "running";
    h->SetEnabled(false);
    for (int f = 0; f < 3; ++f) {
        FrameClock::deltaTime = kFrame;
        h->Update();
        expectShown("alone, frame " + std::to_string(f));
    }
    h->SetEnabled(true);
    for (int f = 0; f < 3; ++f) {
        Run(kFrame);
        expectShown("back in the herd, frame " + std::to_string(f));
    }
    // The older horse ahead of it leaves and comes back: its springs move a slot down and up.
    HoresController* older = Horses().at(0);
    ASSERT_NE(older, h);
    for (const bool enabled : {false, true}) {
        older->SetEnabled(enabled);
        for (int f = 0; f < 2; ++f) {
            Run(kFrame);
            expectShown(std::string(enabled ? "after the older came back" : "after the older left") + ", frame " +
                        std::to_string(f));
        }
    }
}

TEST_F(HerdValuesTest, HorsesLeavingAndJoiningKeepTheirValuesAndTheOthersKeepTheirs) {
    Run(kFrame);
    // Eight horses fill one batch of lanes; the ninth opens a second one (the arrays move).
    for (int i = 1; i < 8; ++i) Spawn({static_cast<float>(i), 0, 0});
    Run(kFrame);
    std::vector<HoresController*> horses = Horses();
    ASSERT_EQ(horses.size(), 8u);
    int set = 0;  // which values horse i has: Values::For(set + i)
    const auto assignAll = [&](int newSet) {
        set = newSet;
        for (size_t i = 0; i < horses.size(); ++i) Values::For(set + static_cast<int>(i)).AssignTo(*horses[i]);
    };
    const auto expectAll = [&](const std::string& when) {
        for (size_t i = 0; i < horses.size(); ++i)
            EXPECT_EQ(Values::Of(*horses[i]), Values::For(set + static_cast<int>(i))) << when << ", horse " << i;
    };
    // The herd runs them with those values: each moves its own speed toward its own target.
    const auto expectRunWithTheirValues = [&](const std::string& when) {
        std::vector<Vector3> before;
        for (HoresController* h : horses) before.push_back(h->Object()->Position());
        Run(kFrame);
        for (size_t i = 0; i < horses.size(); ++i) {
            const Vector3 expected =
                Vector3::MoveTowards(before[i], horses[i]->Currat_target_pos, kFrame * horses[i]->Speed);
            EXPECT_NEAR((horses[i]->Object()->Position() - expected).Magnitude(), 0.0f, 1e-5f) << when << ", horse " << i;
        }
    };
    assignAll(0);
    horses.push_back(Spawn({8, 0, 0}));
    Run(kFrame);  // the ninth starts and joins
    ASSERT_EQ(HerdOf(horses[0])->Size(), 9u);
    Values::For(8).AssignTo(*horses[8]);
    expectAll("a ninth joined");
    assignAll(10);
    expectRunWithTheirValues("assigned after the ninth joined");

    horses[0]->SetEnabled(false);  // the first slot leaves: every other horse moves down a slot
    EXPECT_EQ(HerdOf(horses[0])->Size(), 8u);
    expectAll("the first left");
    const Values away = Values::For(20);
    away.AssignTo(*horses[0]);
    EXPECT_EQ(Values::Of(*horses[0]), away) << "assigned while in no herd";
    Run(kFrame);
    horses[0]->SetEnabled(true);  // and comes back first: every other horse moves up a slot
    EXPECT_EQ(HerdOf(horses[0])->Size(), 9u);
    EXPECT_EQ(Values::Of(*horses[0]), away);
    for (size_t i = 1; i < horses.size(); ++i)
        EXPECT_EQ(Values::Of(*horses[i]), Values::For(set + static_cast<int>(i))) << "the first came back, horse " << i;
    expectRunWithTheirValues("the first came back");
}

TEST_F(HerdValuesTest, ACopiedHorseHasValuesOfItsOwn) {
    HoresController* h = Ready();
    h->m_MovingTurnSpeed = 123.0f;
    h->Currat_target_pos = Vector3{1, 0, 2};
    // A copy of a horse whose values live in its herd.
    auto* copy = scene.Instantiate(*h->Object(), track->Object())->GetComponent<HoresController>();
    EXPECT_EQ(copy->m_MovingTurnSpeed, 123.0f);
    EXPECT_EQ(copy->Currat_target_pos, (Vector3{1, 0, 2}));
    copy->m_MovingTurnSpeed = 77.0f;
    copy->Currat_target_pos = Vector3{-6, 0, -8};
    EXPECT_EQ(h->m_MovingTurnSpeed, 123.0f);
    EXPECT_EQ(h->Currat_target_pos, (Vector3{1, 0, 2}));
    h->m_MovingTurnSpeed = 200.0f;
    EXPECT_EQ(copy->m_MovingTurnSpeed, 77.0f);
    Run(kFrame);  // the copy starts and joins the same herd (far from its target: no arrival)
    ASSERT_EQ(HerdOf(h)->Size(), 2u);
    EXPECT_EQ(h->m_MovingTurnSpeed, 200.0f);
    EXPECT_EQ(copy->m_MovingTurnSpeed, 77.0f);
    EXPECT_EQ(copy->Currat_target_pos, (Vector3{-6, 0, -8}));

    // The horses made from a template sprint at their start; the template keeps its values.
    const HoresController* kind = registry->Hores->GetComponent<HoresController>();
    EXPECT_EQ(kind->Speed, HoresController::kCruiseSpeed);
    EXPECT_EQ(kind->TargetRadios, 1.0f);
    EXPECT_EQ(h->Speed, HoresController::kCruiseSpeed);  // SlowRun in Ready
    EXPECT_EQ(copy->Speed, HoresController::kSprintSpeed);
}
}  // namespace

// A herd of several chunks: the lanes written right after their chunk's step and those written at
// the end of the frame (after a general-form horse's chunk) move alike, whichever chunk holds the
// general form.
TEST_F(HerdValuesTest, LanesOfEveryChunkMoveAlikeWhereverTheGeneralFormIs) {
    constexpr size_t kHorses = 150;  // 19 batches: three chunks, the last one short
    int made = 0;
    for (const int general : {-1, 3, 70, 149}) {
        SCOPED_TRACE("general form at " + std::to_string(general));
        const auto horses = TrackOfHorses(std::to_string(++made), kHorses);
        ASSERT_EQ(HerdOf(horses.at(0))->Size(), static_cast<size_t>(kHorses));
        for (int i = 0; i < static_cast<int>(kHorses); ++i) {
            HoresController* h = horses[static_cast<size_t>(i)];
            h->SlowRun();
            h->Object()->Local().position = {1, 0, -2};
            h->Object()->Local().rotation = i == general ? Quaternion::Euler(10, 0, 0) : Quaternion::Identity();
            h->Currat_target_pos = Vector3{40, 0, 30};
        }
        Run(kFrame);
        const SceneObject* first = horses[general == 0 ? 1 : 0]->Object();
        EXPECT_NE(first->Local().position, (Vector3{1, 0, -2}));
        for (int i = 0; i < static_cast<int>(kHorses); ++i) {
            if (i == general) continue;
            const SceneObject* o = horses[static_cast<size_t>(i)]->Object();
            ASSERT_EQ(o->Local().position, first->Local().position) << "horse " << i;
            ASSERT_EQ(o->Local().rotation, first->Local().rotation) << "horse " << i;
        }
    }
}

// A horse moved under another parent stays in its herd and runs from where it now stands: its
// batch's lanes cannot all take the herd's track for theirs. Each horse moves straight toward its
// target by its frame's step in the world, the moved one under its new parent included.
TEST_F(HerdValuesTest, AHorseMovedUnderAnotherParentRunsFromThere) {
    struct Case {
        const char* parent;
        std::function<SceneObject*(Scene&)> make;
    };
    const Case cases[] = {
        {"another plain track", [](Scene& s) {
             SceneObject* p = s.CreateObject("Other");
             p->Local().position = {30, 0, -20};
             return p;
         }},
        {"a turned root", [](Scene& s) {
             SceneObject* p = s.CreateObject("Turned");
             p->Local().position = {-10, 0, 4};
             p->SetEulerAngles({0, 30, 0});
             return p;
         }},
        {"a child of a root", [](Scene& s) {
             SceneObject* root = s.CreateObject("Root");
             root->Local().position = {6, 0, 6};
             return s.CreateObject("Child", root);
         }},
        {"no parent", [](Scene&) -> SceneObject* { return nullptr; }},
    };
    constexpr size_t kHorses = 10;  // two batches
    int made = 0;
    for (const Case& c : cases)
        for (const size_t moved : {size_t{2}, size_t{9}}) {
            SCOPED_TRACE(std::string(c.parent) + ", horse " + std::to_string(moved));
            const auto horses = TrackOfHorses(std::to_string(++made), kHorses);
            HoresHerd* herd = HerdOf(horses.at(0));
            ASSERT_EQ(herd->Size(), kHorses);
            for (size_t i = 0; i < kHorses; ++i) {
                HoresController* h = horses[i];
                h->SlowRun();
                h->TargetRadios = 0.1f;
                h->Object()->Local().position = {static_cast<float>(i), 0, -2};
                h->Object()->Local().rotation = Quaternion::Identity();
                h->Currat_target_pos = Vector3{100, 0, 80};
            }
            SceneObject* parent = c.make(scene);
            horses[moved]->Object()->SetParent(parent);
            ASSERT_EQ(herd->Size(), kHorses);
            std::vector<Vector3> before;
            for (HoresController* h : horses) before.push_back(h->Object()->Position());
            Run(kFrame);
            for (size_t i = 0; i < kHorses; ++i) {
                const Vector3 expected = Vector3::MoveTowards(before[i], Vector3{100, 0, 80}, kFrame * horses[i]->Speed);
                EXPECT_NEAR((horses[i]->Object()->Position() - expected).Magnitude(), 0.0f, 1e-5f) << "horse " << i;
            }
            EXPECT_EQ(horses[moved]->Object()->Parent(), parent);
        }
}
