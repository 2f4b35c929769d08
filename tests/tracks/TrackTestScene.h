// A track scene built in code: the template registry with the four horse kinds, the game state
// object and one track with a square loop of four waypoints, a spawn point and a finish line.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "boosts/BootTime_Managment.h"
#include "boosts/Plus_2_Hores_Managment.h"
#include "boosts/TwoX_Experience.h"
#include "core/GameManager.h"
#include "platform/Clock.h"
#include "platform/Device.h"
#include "platform/Effects.h"
#include "platform/Physics.h"
#include "platform/PrefStore.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "tracks/FinishPoint.h"
#include "tracks/Foot.h"
#include "tracks/HoresController.h"
#include "tracks/MapManagment.h"
#include "tracks/PrefabsManager.h"

// Gives a test its own scene and installs it, with a preference store, a simulated clock and a
// recording device, as the process-wide instances. The constructor builds the horse templates,
// then a track, then the GameManager that lists it; the destructor takes the globals down again. A
// test adds horses with Spawn, moves time with Run and reads the outcome through Horses and Coins.
// Spawn and Horses go through `track`, so after NewTrack they act on the new track.
class TrackTestScene : public ::testing::Test {
protected:
    // Run multiplies by its own 60.0f, so a change of this step has to be made there too.
    static constexpr float kFrame = 1.0f / 60.0f;
    // Square loop, run anticlockwise seen from above; the line crosses the near side.
    inline static const Vector3 kLoop[4] = {{5, 0, -5}, {5, 0, 5}, {-5, 0, 5}, {-5, 0, -5}};
    // On the near side between the last waypoint (x -5) and the finish line at x 0, whose box
    // begins at x -0.25, so a horse starts 2.75 short of it.
    inline static const Vector3 kSpawn{-3, 0, -5};

    TrackTestScene() {
        PrefStore::SetMain(&store);
        Scene::SetMain(&scene);
        WallClock::SetMain(clock);
        device = std::make_shared<RecordingDevice>();
        Device::SetBackend(device);
        Random::Seed(11);
        // These boosts are static and outlast a scene, so a value left by an earlier test would
        // carry over without the reset.
        BootTime_Managment::IsActive = false;
        Plus_2_Hores_Managment::TimerCounter = 0;
        TwoX_Experience::IsActive = false;

        SceneObject* registryObject = scene.CreateObject("PrefabsManager");
        registry = registryObject->AddComponent<PrefabsManager>();
        templates = scene.CreateObject("Templates");
        // Switched off before the templates are made under it, so they serve as patterns and do
        // not run as horses themselves.
        templates->SetActive(false);
        registry->Hores = HorseTemplate("Hores", "Hores");
        registry->Big_Hores = HorseTemplate("Big_Hores", "Big_horse");
        registry->Black_Hores = HorseTemplate("Black_Hores", "Black_horse");
        registry->Fast_Hores = HorseTemplate("Fast_Hores", "Fast_horse");
        registry->Fast_Hores->GetComponent<HoresController>()->IsFastHores = true;

        track = MakeTrack("Track_0", "Meadow", {0, 0, 0});
        game = scene.CreateObject("GameManager")->AddComponent<GameManager>();
        game->AllMapList = {track};
        game->MapTargetLevelList = {3, 5};
        game->RatingValues_ = {0.1, 0.05, 0.025, 0.02, 0.0125};
    }
    ~TrackTestScene() override {
        // The objects go while the store, scene and clock are still installed, in case their
        // teardown reaches for them. The main pointers are cleared next, because the store and the
        // scene are members that die with the fixture.
        scene.Clear();
        Scene::SetMain(nullptr);
        PrefStore::SetMain(nullptr);
        WallClock::SetMain(nullptr);
        Device::SetBackend(nullptr);
        BootTime_Managment::IsActive = false;
        Plus_2_Hores_Managment::TimerCounter = 0;
        TwoX_Experience::IsActive = false;
    }

    // A horse kind as the content gives it: kinematic body with one tagged box, two trigger feet.
    SceneObject* HorseTemplate(const std::string& name, const std::string& tag) {
        SceneObject* h = scene.CreateObject(name, templates);
        h->tag = tag;
        h->AddComponent<Animator>();
        auto* rb = h->AddComponent<Rigidbody>();
        rb->isKinematic = true;
        rb->useGravity = false;
        auto* body = h->AddComponent<BoxCollider>();
        // Centre 0.8 and height 1.3 put the box from 0.15 to 1.45 above the ground, within the
        // finish line's 0 to 1.5.
        body->center = {0, 0.8f, 0};
        body->size = {0.6f, 1.3f, 1.6f};
        auto* horse = h->AddComponent<HoresController>();
        horse->TargetRadios = 1.0f;
        horse->RandomTargetRadios = 0.0f;
        for (float z : {0.6f, -0.6f}) {
            SceneObject* foot = scene.CreateObject("Foot", h);
            foot->Local().position = {0, 0.2f, z};
            auto* s = foot->AddComponent<SphereCollider>();
            s->isTrigger = true;
            s->radius = 0.12f;
            foot->AddComponent<Foot>();
            scene.CreateObject("Dust", foot)->AddComponent<ParticleEffect>();
        }
        return h;
    }

    MapManagment* MakeTrack(const std::string& objectName, const std::string& mapName, Vector3 origin) {
        SceneObject* t = scene.CreateObject(objectName);
        t->Local().position = origin;
        auto* m = t->AddComponent<MapManagment>();
        m->mapData.MapName = mapName;
        m->mapData.StartingHoresEarning = 10;
        m->mapData.HoresEarningUpdateValue = 3;
        m->mapData.StartingLevelUpdateValue = 4;
        m->mapData.LevelUpdateIncreseValue_updateValue = 2;
        m->mapData.Starting_After_Level_Increse_LevelUpdateIncreseValue = 5;
        m->mapData.Starting_LevelValueIncreseValue = 9;
        // Comes after the name and the starting figures are filled in.
        m->mapData.Bind();
        SceneObject* waypoints = scene.CreateObject("Waypoints", t);
        for (int k = 0; k < 4; ++k) {
            SceneObject* w = scene.CreateObject(std::string("W").append(std::to_string(k)), waypoints);
            w->Local().position = kLoop[k];
            m->Targets.push_back(w);
        }
        m->SpawnPos = scene.CreateObject("SpawnPos", t);
        m->SpawnPos->Local().position = kSpawn;
        m->SpawnPos->SetEulerAngles({0, 90, 0});
        SceneObject* lineObject = scene.CreateObject("FinishLine", t);
        lineObject->Local().position = {0, 0, -5};
        auto* box = lineObject->AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->center = {0, 0.75f, 0};
        // Thin along the run (0.5 in x) and 4 wide across it, so it spans z -7 to -3 around the
        // near side at z -5.
        box->size = {0.5f, 1.5f, 4};
        auto* finish = lineObject->AddComponent<FinishPoint>();
        finish->mapManagment = m;
        // The first track's line is kept; tracks made later do not replace it.
        if (!line) line = finish;
        return m;
    }

    // Rounds to the nearest whole frame: 0.5 s gives 30 frames, and less than half a frame gives
    // none.
    void Run(float seconds) {
        const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
        for (int i = 0; i < frames; ++i) {
            // The wall clock moves first, so code run in the frame already reads the time at that
            // frame's end.
            clock->Advance(kFrame);
            scene.Frame(kFrame);
        }
    }
    std::vector<HoresController*>& Horses() { return track->mapData.AllHoresList; }
    // A horse of `track` at `pos`, heading for a point 7 ahead; it joins its herd at its first frame.
    HoresController* Spawn(Vector3 pos) {
        // Relies on GanaretHores having put the new horse at the end of the list by the time it
        // returns.
        track->GanaretHores(pos, pos + Vector3{0, 0, 7}, {0, 0, 0}, 0, "Hores");
        return Horses().back();
    }
    // A new track of its own (`key` tells it from the others), made `track`; one frame run, which
    // makes its first horse.
    void NewTrack(const std::string& key) {
        // The earlier track stays in the scene and goes on getting frames, and the GameManager's
        // list still holds just that one.
        track = MakeTrack("Track_" + key, "Meadow" + key, {2, 0, 1});
        Run(kFrame);
    }
    int64_t Coins() const { return GameManager::TotalCoins; }

    PrefStore store;
    std::shared_ptr<SimulatedWallClock> clock = std::make_shared<SimulatedWallClock>(LocalDateTime{2026, 12, 22, 10, 0, 0});
    std::shared_ptr<RecordingDevice> device;
    Scene scene;
    PrefabsManager* registry = nullptr;
    SceneObject* templates = nullptr;
    MapManagment* track = nullptr;
    FinishPoint* line = nullptr;
    GameManager* game = nullptr;
};
