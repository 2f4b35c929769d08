// Where objects live: objects share one pool and a destroyed object's place is taken again, so the
// places of live objects must stay their own whatever comes and goes, on any thread.
#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/Scene.h"

namespace {
struct Made {
    SceneObject* object;
    std::string name;
};

// Every live object has a place of its own, aligned as its type asks, and still holds what it was
// made with.
void ExpectOwnPlaces(const std::vector<Made>& live) {
    std::set<const SceneObject*> places;
    for (const Made& m : live) {
        EXPECT_TRUE(places.insert(m.object).second) << m.name << " shares its place";
        EXPECT_EQ(reinterpret_cast<uintptr_t>(m.object) % alignof(SceneObject), 0u) << m.name;
        EXPECT_EQ(m.object->name, m.name);
        EXPECT_FALSE(m.object->Destroyed()) << m.name;
    }
}

TEST(SceneObjectPlacesTest, LiveObjectsKeepTheirOwnPlacesWhileOthersComeAndGo) {
    Scene scene;
    std::vector<Made> live;
    // Enough objects for several of the pool's chunks, roots and children; each round ends a third
    // of those without children and makes 1500 more, which take freed places.
    for (int round = 0; round < 4; ++round) {
        SceneObject* parent = nullptr;
        for (int i = 0; i < 1500; ++i) {
            std::string name = std::to_string(round).append("-").append(std::to_string(i));
            SceneObject* o = scene.CreateObject(name, i % 5 == 0 ? nullptr : parent);
            if (i % 5 == 0) parent = o;
            live.push_back({o, std::move(name)});
        }
        std::vector<Made> kept;
        for (size_t i = 0; i < live.size(); ++i) {
            if (i % 3 == 0 && live[i].object->ChildCount() == 0)
                scene.Destroy(live[i].object);
            else
                kept.push_back(live[i]);
        }
        scene.Frame(0.016f);
        live.swap(kept);
        ExpectOwnPlaces(live);
    }
}

// Scenes made and cleared on two threads at once (a scene loads on a worker while the game runs):
// no place is handed to two live objects.
TEST(SceneObjectPlacesTest, ScenesOnTwoThreadsNeverShareAPlace) {
    std::mutex mutex;
    std::set<const SceneObject*> liveAnywhere;
    int shared = 0;
    auto run = [&](const std::string& prefix) {
        Scene scene;
        for (int round = 0; round < 40; ++round) {
            std::vector<Made> live;
            for (int i = 0; i < 500; ++i) {
                std::string name = prefix;
                name.append(std::to_string(i));
                SceneObject* o = scene.CreateObject(name);
                live.push_back({o, std::move(name)});
                std::lock_guard lock(mutex);
                if (!liveAnywhere.insert(o).second) ++shared;
            }
            for (const Made& m : live)
                if (m.object->name != m.name) {
                    std::lock_guard lock(mutex);
                    ++shared;
                }
            {
                std::lock_guard lock(mutex);
                for (const Made& m : live) liveAnywhere.erase(m.object);
            }
            scene.Clear();
        }
    };
    std::thread worker(run, "worker-");
    run("main-");
    worker.join();
    EXPECT_EQ(shared, 0);
}
}  // namespace

// A node kept in an array of its own is the object's transform and parent: every read and write
// goes there until it comes back, with its values, and the scene counts each move.
TEST(SceneObjectPlacesTest, ANodeKeptAwayIsTheObjectsTransformUntilItComesBack) {
    Scene scene;
    SceneObject* track = scene.CreateObject("track");
    track->Local().position = {10, 0, 0};
    SceneObject* other = scene.CreateObject("other");
    other->Local().position = {0, 0, 5};
    SceneObject* horse = scene.CreateObject("horse", track);
    horse->Local() = {{1, 2, 3}, Quaternion::Euler(0, 90, 0), {2, 2, 2}};
    const uint64_t moves = scene.NodeMoves();

    std::vector<TransformNode> kept(1);
    horse->KeepNodeAt(&kept[0]);
    EXPECT_EQ(scene.NodeMoves(), moves + 1);
    EXPECT_EQ(&horse->Node(), &kept[0]);
    EXPECT_EQ(kept[0].parent, track);
    EXPECT_EQ(kept[0].local.position, (Vector3{1, 2, 3}));
    EXPECT_EQ(horse->Position(), (Vector3{11, 2, 3}));
    horse->KeepNodeAt(&kept[0]);  // already there: no move
    EXPECT_EQ(scene.NodeMoves(), moves + 1);

    // Written from outside, seen by the object; written by the object, seen in the array.
    kept[0].local.position = {4, 0, 0};
    EXPECT_EQ(horse->Position(), (Vector3{14, 0, 0}));
    horse->SetPosition({0, 0, 5});
    horse->SetParent(other);
    EXPECT_EQ(kept[0].parent, other);
    EXPECT_EQ(kept[0].local.position, (Vector3{0, 0, 0}));
    EXPECT_EQ(horse->Position(), (Vector3{0, 0, 5}));

    // A copy has a node of its own, with the same values.
    SceneObject* copy = scene.Instantiate(*horse);
    EXPECT_NE(&copy->Node(), &kept[0]);
    EXPECT_EQ(copy->Local().rotation, kept[0].local.rotation);
    EXPECT_EQ(copy->Local().scale, (Vector3{2, 2, 2}));

    horse->KeepNodeAt(nullptr);
    EXPECT_EQ(scene.NodeMoves(), moves + 2);
    kept[0].local.position = {99, 99, 99};
    kept[0].parent = nullptr;
    EXPECT_EQ(horse->Parent(), other);
    EXPECT_EQ(horse->Position(), (Vector3{0, 0, 5}));
    EXPECT_EQ(horse->Local().scale, (Vector3{2, 2, 2}));
}
