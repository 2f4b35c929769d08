// The idle loop's speed: the whole game scene with six owned tracks of thirty horses against the
// yardstick kernel of the same work, split by subsystem, and one horse's frame from ten to ten
// thousand horses.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "HerdLimitKernel.h"
#include "HerdScenes.h"
#include "app/GameApp.h"
#include "core/GameManager.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/Device.h"
#include "platform/Effects.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/PrefStore.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/SceneLoader.h"
#include "tracks/FinishPoint.h"
#include "tracks/Foot.h"
#include "tracks/HoresController.h"
#include "tracks/HoresHerd.h"
#include "tracks/MapManagment.h"
#include "tracks/PrefabsManager.h"
#include "tracks/SaveDataOnPause.h"
#include "ui/UiManager.h"

namespace {
using herd::kFrame;
using herd::kLoop;
using herd::kLoopSize;
using herd::PlaceOnLoop;

// The game scene with its store on disk, written behind as the game does; `adverts` false leaves
// out the advertising objects (service, loader, analytics, native slots).
struct GameScene : herd::GameScene {
    explicit GameScene(int horses, bool adverts = true) : herd::GameScene(horses, true, 7, adverts) {}
};

// One simulated second of the whole game per iteration.
void BM_GameSixTracksThirtyHorses(benchmark::State& state) {
    GameScene game(30);
    if (game.Horses().size() != 180) state.SkipWithError("expected 180 horses");
    for (auto _ : state)
        for (int f = 0; f < 60; ++f) game.Frame();
    state.counters["sim_s_per_wall_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["us_per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * 60.0 * 1e-6,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GameSixTracksThirtyHorses)->Unit(benchmark::kMillisecond);

// The same herds as the kernel of their work alone (HerdLimitKernel.h): the yardstick of the game's frame.
void BM_LimitKernelSixTracksThirtyHorses(benchmark::State& state) {
    herd::LimitKernel kernel(30);
    for (int f = 0; f < 120; ++f) kernel.Frame();
    for (auto _ : state)
        for (int f = 0; f < 60; ++f) kernel.Frame();
    benchmark::DoNotOptimize(kernel.Crossings());
    state.counters["us_per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * 60.0 * 1e-6,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["ns_per_horse"] = benchmark::Counter(static_cast<double>(state.iterations()) * 60.0 * 180 * 1e-9,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LimitKernelSixTracksThirtyHorses)->Unit(benchmark::kMillisecond);

// The kernel per horse as its herd grows, one track of 10 to 10 000 horses as BM_HorseFrame: how flat
// the tightest form of the work is, beside the game's. Its work comes in batches of eight lanes, so
// a herd that leaves lanes of its last batch empty pays for them.
void BM_LimitKernelPerHorse(benchmark::State& state) {
    herd::LimitKernel kernel(static_cast<int>(state.range(0)), 7, 1);
    for (int f = 0; f < 120; ++f) kernel.Frame();
    for (auto _ : state) kernel.Frame();
    benchmark::DoNotOptimize(kernel.Crossings());
    state.counters["ns_per_horse_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * kernel.Horses() * 1e-9,
                                                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LimitKernelPerHorse)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same second without and with the advertising objects and their house providers, in one run:
// while no advert is on screen they should cost nothing measurable.
void BM_GameAdverts(benchmark::State& state) {
    GameScene game(30, state.range(0) != 0);
    for (auto _ : state)
        for (int f = 0; f < 60; ++f) game.Frame();
    state.counters["us_per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * 60.0 * 1e-6,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GameAdverts)->ArgName("adverts")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The frame of the game scene with no horses, without (crossings 0) and with (crossings 1) a
// finish-line payment in every frame, the six tracks in turn: the difference is what one crossing
// costs end to end, as the game pays it (the balance written to the store, the floating coin label
// made, risen, faded and destroyed, its share of the scene's compactions; on the track in view the
// progress, the sound and the log line too).
void BM_FinishLineCrossing(benchmark::State& state) {
    const bool crossings = state.range(0) != 0;
    GameScene game(0);
    const auto lines = game.GetScene().FindAllComponents<FinishPoint>(false);
    if (lines.size() != 6) state.SkipWithError("expected six finish lines");
    size_t next = 0;
    for (auto _ : state) {
        if (crossings) {
            lines[next]->HoresEarning(false);
            next = (next + 1) % lines.size();
        }
        game.Frame();
    }
    state.counters["us_per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1e-6,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FinishLineCrossing)->ArgName("crossings")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The subsystems of the same frame, each run on its own over the same scene (ns per frame).
enum class Subsystem { HorseUpdates, PhysicsStep, UiRefresh, TrackAndGameUpdates };

void BM_GameFrameSubsystem(benchmark::State& state) {
    const Subsystem part = static_cast<Subsystem>(state.range(0));
    GameScene game(30);
    Scene& scene = game.GetScene();
    const auto herds = scene.FindAllComponents<HoresHerd>(false);
    std::vector<Component*> others;
    for (auto* c : scene.FindAllComponents<MapManagment>(false)) others.push_back(c);
    for (auto* c : scene.FindAllComponents<FinishPoint>(false)) others.push_back(c);
    if (GameManager::inst) others.push_back(GameManager::inst);
    FrameClock::deltaTime = kFrame;
    for (auto _ : state) {
        switch (part) {
            case Subsystem::HorseUpdates:
                for (auto* h : herds) h->Update();
                break;
            case Subsystem::PhysicsStep:
                // 50 steps a second against 60 frames: 5/6 of a step per frame.
                for (int i = 0; i < 5; ++i) scene.Physics().Step(scene);
                break;
            case Subsystem::UiRefresh:
                if (UiManager::inst) UiManager::inst->Update();
                break;
            case Subsystem::TrackAndGameUpdates:
                for (auto* c : others) c->Update();
                break;
        }
    }
    const double perIteration = part == Subsystem::PhysicsStep ? 6.0 : 1.0;  // iterations per "frame" unit
    state.counters["ns_per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * perIteration * 1e-9,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GameFrameSubsystem)
    ->ArgName("subsystem")  // 0 horse updates, 1 physics step, 2 UI refresh, 3 track and game updates
    ->Arg(0)->Arg(1)->Arg(2)->Arg(3);

// One track built in code with `n` horses on its loop; one frame per iteration (steering, arrival,
// the physics step with the finish line and feet).
class HorseTrack {
public:
    explicit HorseTrack(int n) {
        Log::SetEcho(false);
        PrefStore::SetMain(&store_);
        Scene::SetMain(&scene_);
        Random::Seed(3);
        auto* registry = scene_.CreateObject("PrefabsManager")->AddComponent<PrefabsManager>();
        SceneObject* templates = scene_.CreateObject("Templates");
        templates->SetActive(false);
        registry->Hores = HorseTemplate(templates);
        SceneObject* track = scene_.CreateObject("Track");
        map_ = track->AddComponent<MapManagment>();
        map_->mapData.MapName = "Bench";
        map_->mapData.Bind();
        store_.SetInt("BenchTotalHores", 0);  // has run before: no first horse
        SceneObject* waypoints = scene_.CreateObject("Waypoints", track);
        for (int k = 0; k < kLoopSize; ++k) {
            SceneObject* w = scene_.CreateObject(std::string("W").append(std::to_string(k)), waypoints);
            w->Local().position = kLoop[k];
            map_->Targets.push_back(w);
        }
        map_->SpawnPos = scene_.CreateObject("SpawnPos", track);
        map_->SpawnPos->Local().position = {-2.5f, 0, -6.5f};
        SceneObject* line = scene_.CreateObject("FinishLine", track);
        line->Local().position = {0, 0, -5};
        auto* box = line->AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->center = {0, 0.75f, 0};
        box->size = {0.5f, 1.5f, 5};
        line->AddComponent<FinishPoint>()->mapManagment = map_;
        auto* ground = scene_.CreateObject("Ground", track);
        auto* gbox = ground->AddComponent<BoxCollider>();
        gbox->center = {0, -0.55f, 0};
        gbox->size = {30, 1, 20};
        scene_.Frame(kFrame);
        for (int i = 0; i < n; ++i) {
            Vector3 pos, target;
            int index = 0;
            PlaceOnLoop(i, n, {}, pos, target, index);
            map_->GanaretHores(pos, target, {0, 90, 0}, index, "Hores");
        }
        scene_.Frame(kFrame);
    }
    ~HorseTrack() {
        scene_.Clear();
        Scene::SetMain(nullptr);
        PrefStore::SetMain(nullptr);
    }
    void Frame() { scene_.Frame(kFrame); }
    Scene& GetScene() { return scene_; }

private:
    SceneObject* HorseTemplate(SceneObject* parent) {
        SceneObject* h = scene_.CreateObject("Hores", parent);
        h->tag = "Hores";
        h->AddComponent<Animator>();
        auto* rb = h->AddComponent<Rigidbody>();
        rb->isKinematic = true;
        rb->useGravity = false;
        auto* body = h->AddComponent<BoxCollider>();
        body->center = {0, 0.8f, 0};
        body->size = {0.6f, 1.3f, 1.6f};
        h->AddComponent<HoresController>();
        for (float z : {0.6f, -0.6f}) {
            SceneObject* foot = scene_.CreateObject("Foot", h);
            foot->Local().position = {0, 0.2f, z};
            auto* s = foot->AddComponent<SphereCollider>();
            s->isTrigger = true;
            s->radius = 0.12f;
            foot->AddComponent<Foot>();
            scene_.CreateObject("Dust", foot)->AddComponent<ParticleEffect>();
        }
        return h;
    }
    PrefStore store_;
    Scene scene_;
    MapManagment* map_ = nullptr;
};

void BM_HorseFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    HorseTrack track(n);
    for (auto _ : state) track.Frame();
    state.counters["ns_per_horse_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * n * 1e-9,
                                                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HorseFrame)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The herd's frame (part 0) and the physics step (part 1, one step per iteration) of the same
// track alone, per horse: which of the two grows with the herd.
void BM_HorseFramePart(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bool physics = state.range(1) != 0;
    HorseTrack track(n);
    Scene& scene = track.GetScene();
    const auto herds = scene.FindAllComponents<HoresHerd>(false);
    FrameClock::deltaTime = kFrame;
    for (auto _ : state) {
        if (physics)
            scene.Physics().Step(scene);
        else
            for (auto* h : herds) h->Update();
    }
    state.counters["ns_per_horse"] = benchmark::Counter(static_cast<double>(state.iterations()) * n * 1e-9,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HorseFramePart)
    ->ArgNames({"horses", "physics"})
    ->ArgsProduct({{10, 100, 1000, 10000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// The physics step as the game runs it, with the horses moving: each iteration moves the herds one
// frame (untimed) and times one step after it, so the step sees a new place for every horse as in
// the game, where 5 steps follow 6 frames (here one step a frame: a little less motion a step).
// ns a horse-step; the clock read around each step adds a few tens of ns a step, which shows only
// at small herds.
void BM_HorseFramePhysics(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    HorseTrack track(n);
    Scene& scene = track.GetScene();
    const auto herds = scene.FindAllComponents<HoresHerd>(false);
    FrameClock::deltaTime = kFrame;
    for (auto _ : state) {
        for (auto* h : herds) h->Update();
        const auto start = std::chrono::steady_clock::now();
        scene.Physics().Step(scene);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["ns_per_horse_step"] = benchmark::Counter(static_cast<double>(state.iterations()) * n * 1e-9,
                                                             benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HorseFramePhysics)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
