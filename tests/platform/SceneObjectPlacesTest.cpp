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
