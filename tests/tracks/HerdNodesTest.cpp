// A horse's transform node while its herd keeps it: the node in the herd's arrays is the object's
// transform and parent, one node per horse, and it comes back into the object with exactly its
// values when the horse leaves, when the object or the herd goes, and whenever the arrays move.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "TrackTestScene.h"
#include "tracks/HoresHerd.h"

namespace {
class HerdNodesTest : public TrackTestScene {
protected:
    // Horse `i`'s place, turn and size, distinct from every other horse's; upright but for horse
    // kTilted, which takes the general form.
    static constexpr size_t kTilted = 5;
    static Transform For(size_t i) {
        const float f = static_cast<float>(i);
        return {{f + 0.25f, 0.5f * f, -f - 0.125f},
                Quaternion::Euler(i == kTilted ? 10.0f : 0.0f, 10.0f * f + 1.0f, 0.0f),
                {1.0f, 1.0f + 0.01f * f, 1.0f}};
    }
    static void ExpectExactly(const SceneObject* o, const Transform& t, const SceneObject* parent,
                              const std::string& who) {
        EXPECT_EQ(o->Local().position, t.position) << who;
        EXPECT_EQ(o->Local().rotation, t.rotation) << who;
        EXPECT_EQ(o->Local().scale, t.scale) << who;
        EXPECT_EQ(o->Parent(), parent) << who;
    }

    using TrackTestScene::NewTrack;
    // A new track of its own, its first horse in its herd. `own` gets the horse's own node, where
    // it is while the horse stands out of the herd.
    void NewTrack(const std::string& key, std::vector<const TransformNode*>& own) {
        NewTrack(key);
        HoresController* first = Horses().at(0);
        first->SetEnabled(false);
        own.push_back(&first->Object()->Node());
        first->SetEnabled(true);
    }
    // A new track with `n` horses spawned together, one frame run (they all join its herd). `own`
    // gets each object's own node, where it was before it joined.
    std::vector<HoresController*> TrackOfHorses(const std::string& key, size_t n, std::vector<const TransformNode*>& own) {
        NewTrack(key, own);
        while (Horses().size() < n) own.push_back(&Spawn(Vector3{0, 0, 0})->Object()->Node());
        Run(kFrame);
        return Horses();
    }
    static HoresHerd* HerdOf(const SceneObject* track) { return track->GetComponent<HoresHerd>(); }

    // Every horse's place before the frame, and after it checked: each moved by its step straight
    // toward its target, so the frame read and wrote the node its object sees.
    void RunAndExpectStraightSteps(const std::vector<HoresController*>& horses, const std::string& when) {
        std::vector<Vector3> before;
        for (const HoresController* h : horses) before.push_back(h->Object()->Position());
        Run(kFrame);
        for (size_t i = 0; i < horses.size(); ++i) {
            const Vector3 expected =
                Vector3::MoveTowards(before[i], horses[i]->Currat_target_pos, kFrame * horses[i]->Speed);
            ASSERT_NEAR((horses[i]->Object()->Position() - expected).Magnitude(), 0.0f, 1e-5f)
                << when << ", horse " << i;
        }
    }
};

TEST_F(HerdNodesTest, AHorsesNodeComesBackWithExactlyItsValuesAndTheOthersKeepTheirs) {
    constexpr size_t kHorses = 12;  // two batches, the second one short
    constexpr size_t kMoved = 2;    // the horse the case moves: later horses change slots
    struct Case {
        const char* what;
        std::function<void(HoresController&, SceneObject& other)> act;
        bool inHerd;      // the moved horse is in a herd afterwards
        bool underOther;  // ... and stands under the other track
    };
    const Case cases[] = {
        {"disabled", [](HoresController& h, SceneObject&) { h.SetEnabled(false); }, false, false},
        {"its object deactivated", [](HoresController& h, SceneObject&) { h.Object()->SetActive(false); }, false, false},
        {"disabled and enabled again",
         [](HoresController& h, SceneObject&) {
             h.SetEnabled(false);
             h.SetEnabled(true);
         },
         true, false},
        {"moved into another track's herd",
         [](HoresController& h, SceneObject& other) {
             h.SetEnabled(false);
             h.Object()->SetParent(&other, false);
             h.SetEnabled(true);
         },
         true, true},
    };
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<const TransformNode*> own;
        const auto horses = TrackOfHorses(std::to_string(++made), kHorses, own);
        SceneObject* home = track->Object();
        ASSERT_EQ(HerdOf(home)->Size(), kHorses);
        SceneObject* other = MakeTrack("Other_" + std::to_string(made), "Other" + std::to_string(made), {-30, 0, 8})->Object();
        for (size_t i = 0; i < kHorses; ++i) {
            horses[i]->Object()->Local() = For(i);
            // Kept in the herd's arrays, one node each.
            EXPECT_NE(&horses[i]->Object()->Node(), own[i]) << "horse " << i;
        }

        c.act(*horses[kMoved], *other);
        EXPECT_EQ(HerdOf(home)->Size(), c.inHerd && !c.underOther ? kHorses : kHorses - 1);
        if (c.underOther) {
            EXPECT_EQ(HerdOf(other)->Size(), 1u);
        }
        std::set<const TransformNode*> nodes;
        for (size_t i = 0; i < kHorses; ++i) {
            const SceneObject* o = horses[i]->Object();
            ExpectExactly(o, For(i), i == kMoved && c.underOther ? other : home, "horse " + std::to_string(i));
            const bool kept = i != kMoved || c.inHerd;
            EXPECT_EQ(&o->Node() != own[i], kept) << "horse " << i;
            nodes.insert(&o->Node());
        }
        EXPECT_EQ(nodes.size(), kHorses) << "a node each";

        // Written from outside after it came back: no herd's frame sees or moves it.
        SceneObject* moved = horses[kMoved]->Object();
        if (!c.inHerd) {
            moved->Local().position = {-7, 0, 3};
            Run(kFrame);
            EXPECT_EQ(moved->Local().position, (Vector3{-7, 0, 3}));
            for (size_t i = 0; i < kHorses; ++i) {
                if (i != kMoved) {
                    EXPECT_NE(horses[i]->Object()->Local().position, For(i).position) << "horse " << i;
                }
            }
        } else {
            RunAndExpectStraightSteps(horses, "after the move");
        }
    }
}

// The node of a horse whose object goes leaves the herd with it; the nodes of horses still in a
// herd that goes come back into their objects; the others run on from their nodes.
TEST_F(HerdNodesTest, NodesComeBackWhenObjectsOrTheirHerdGoWhileHorsesRun) {
    constexpr size_t kHorses = 12;
    std::vector<const TransformNode*> own;
    std::vector<HoresController*> horses = TrackOfHorses("A", kHorses, own);
    SceneObject* home = track->Object();
    SceneObject* other = scene.CreateObject("Other");
    other->Local().position = {30, 0, -20};
    for (size_t i = 0; i < kHorses; ++i) {
        Transform t = For(i);
        t.rotation = Quaternion::Euler(0, 10.0f * static_cast<float>(i), 0);  // all upright
        horses[i]->Object()->Local() = t;
    }
    // Horse 1 stands under another root and stays in its herd; horse 3 goes at the end of the
    // frame, so every later horse moves a slot down.
    SceneObject* away = horses[1]->Object();
    away->SetParent(other);
    std::erase(Horses(), horses[3]);
    scene.Destroy(horses[3]->Object());
    RunAndExpectStraightSteps(horses, "the frame horse 3 goes");
    horses.erase(horses.begin() + 3);
    own.erase(own.begin() + 3);
    ASSERT_EQ(HerdOf(home)->Size(), kHorses - 1);
    for (int f = 0; f < 3; ++f) RunAndExpectStraightSteps(horses, "after horse 3 went, frame " + std::to_string(f));

    // The track goes with its horses but horse 1, whose node comes back from the herd's arrays
    // after its last frame there.
    scene.Destroy(home);
    RunAndExpectStraightSteps({horses[1]}, "the frame the track goes");
    ASSERT_FALSE(away->Destroyed());
    EXPECT_EQ(&away->Node(), own[1]);
    const Transform last = away->Local();
    Run(kFrame);
    ExpectExactly(away, last, other, "horse 1, in no herd");
    away->Local().position = {1, 2, 3};
    Run(kFrame);
    EXPECT_EQ(away->Local().position, (Vector3{1, 2, 3}));
    EXPECT_EQ(away->Position(), (Vector3{31, 2, -17}));
}

// Horses joining one at a time, a frame between each: the herd's arrays move many times while the
// horses already there run, and each horse keeps its own node and runs from where it stood.
TEST_F(HerdNodesTest, ManyHorsesJoiningOneByOneEachRunFromTheirOwnNode) {
    constexpr size_t kHorses = 70;  // past 8, 16, 32 and 64 horses: the arrays grow each time
    std::vector<const TransformNode*> own;
    NewTrack("Many", own);
    while (Horses().size() < kHorses) {
        const float f = static_cast<float>(Horses().size());
        own.push_back(&Spawn(Vector3{0.37f * f, 0, -0.11f * f})->Object()->Node());
        std::vector<HoresController*> running = Horses();
        running.pop_back();  // the newcomer starts in this frame
        RunAndExpectStraightSteps(running, std::to_string(Horses().size()) + " horses");
        ASSERT_EQ(HerdOf(track->Object())->Size(), Horses().size());
        std::set<const TransformNode*> nodes;
        for (size_t i = 0; i < Horses().size(); ++i) {
            const SceneObject* o = Horses()[i]->Object();
            ASSERT_NE(&o->Node(), own[i]) << "horse " << i;
            ASSERT_EQ(o->Parent(), track->Object()) << "horse " << i;
            ASSERT_EQ(o->Local().scale, Vector3::One()) << "horse " << i;
            nodes.insert(&o->Node());
        }
        ASSERT_EQ(nodes.size(), Horses().size()) << "a node each";
    }
}
}  // namespace
