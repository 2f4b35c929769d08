// Frame cost of the desktop window with 30 running horses on the first track: game update, scene
// drawing and HUD, on whatever OpenGL the machine has (Mesa's software renderer without a GPU).
// Arguments: window width, height, owned tracks (the others run their horses too, out of view), and
// split: 1 times the scene and the HUD apart (waiting for each, as --stats does), 0 draws the frame as
// the game does in play and waits only for the whole frame.
// Runs offscreen unless SDL_VIDEODRIVER says otherwise; FURLONG_BENCH_SHOT=FILE saves a picture.
// FURLONG_BENCH_FRAMES=N draws exactly N frames instead of timing for three seconds: the same work
// on every run, for instruction counts and for pictures to compare pixel for pixel.
#include <benchmark/benchmark.h>

#ifdef FURLONG_HAVE_SDL
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/GameApp.h"
#include "platform/Camera.h"
#include "platform/Clock.h"
#include "platform/Effects.h"
#include "platform/Model.h"
#include "platform/PrefStore.h"
#include "platform/Scene.h"
#include "platform/SceneLoader.h"
#include "platform/sdl/HudBatch.h"
#include "platform/sdl/HudDrawOrder.h"
#include "platform/sdl/HudFont.h"
#include "platform/sdl/HudLayer.h"
#include "platform/sdl/HudOcclusion.h"
#include "platform/sdl/HudPainter.h"
#include "platform/sdl/SdlPresenter.h"
#include "platform/sdl/SpriteLibrary.h"
#include "platform/sdl/TextureAtlas.h"
#include "platform/sdl/UiLayout.h"
#include "platform/sdl/ShapeBuilder.h"

namespace {
// Builds the game scene from the content (the files of scene 1 in scenes.json).
void BuildGameScene(Scene& scene) {
    // Picks the entry of index 1 out of the scene list and registers it as scene 1; the other
    // entries are skipped. The load at the end then runs the build step, so the caller gets a
    // populated scene.
    const nlohmann::json scenes = ReadContentJson("scenes.json");
    for (const auto& s : scenes["scenes"]) {
        if (s["index"] != 1) continue;
        SceneDefinition def;
        // Nothing is prepared ahead: the step hands back an empty pointer, and the build step
        // below ignores that argument.
        def.prepare = [](const std::function<void(float)>&) { return std::shared_ptr<void>(); };
        // The file list is copied into the closure because the parsed JSON is a local of this
        // function, while the scene keeps the definition it is given.
        def.build = [files = s["files"]](Scene& sc, std::shared_ptr<void>) {
            SceneLoader loader(sc);
            for (const auto& f : files) {
                // An entry is either a plain file name or an object with "file" and an optional
                // "parent". One loader serves all entries, so a parent is looked up through the
                // same loader that builds the files.
                const std::string file = f.is_string() ? f.get<std::string>() : f["file"].get<std::string>();
                SceneObject* parent = f.is_object() && f.contains("parent") ? loader.Resolve(f["parent"], file) : nullptr;
                loader.Build(ReadContentJson(file), file, parent);
            }
            loader.Finish();
        };
        scene.RegisterScene(1, std::move(def));
    }
    scene.LoadScene(1);
}

// Horses that run round the first track's loop as the game's would: along the path, with the
// animator's forward and turn amounts.
struct Runner {
    // Both pointers belong to the scene and stay usable only until it is cleared.
    SceneObject* object;
    Animator* animator;
    // `along` is a distance in world units that only grows; PointAt wraps it round the loop.
    // `speed` is in units per second, as the frame loop multiplies it by dt.
    float along, speed;
};

// Returns the loop in world space: the first "track_loop" model with at least three points is
// smoothed, and each point goes through its object's transform. Without such a model the horses
// get a circle of radius 10, so the benchmark still has a path to run.
std::vector<Vector3> TrackPath(Scene& scene) {
    for (Model* m : scene.FindAllComponents<Model>(false))
        if (m->shape == "track_loop" && m->points.size() >= 3) {
            std::vector<Vector3> path = ShapeBuilder::SmoothPath(m->points, 8, true);
            for (auto& p : path) p = m->Object()->TransformPoint(p);
            return path;
        }
    std::vector<Vector3> circle;
    // 64 steps of 0.0982 radians make 6.285, about one full turn, so the last point lies one step
    // short of the first and the loop closes without a doubled point.
    for (int i = 0; i < 64; ++i) circle.push_back({10 * std::sin(i * 0.0982f), 0, 10 * std::cos(i * 0.0982f)});
    return circle;
}

// Finds the point at distance `d` along the closed path and the direction of the segment it falls
// on. The path must not be empty. On a square with sides of 10, d = 45 wraps to 5, halfway along
// the first side, and d = -5 wraps to 35, halfway along the closing side. The lengths are measured
// anew on each call, so the cost grows with the number of points.
Vector3 PointAt(const std::vector<Vector3>& path, float d, Vector3* dir) {
    std::vector<float> len(path.size());
    float total = 0;
    // Each length is stored and added to the total in one expression; the modulo makes the last
    // segment lead back to the first point.
    for (size_t i = 0; i < path.size(); ++i) total += len[i] = Vector3::Distance(path[i], path[(i + 1) % path.size()]);
    d = std::fmod(d, total);
    // fmod keeps the sign of its first argument, so a negative distance still needs one lap added.
    if (d < 0) d += total;
    for (size_t i = 0; i < path.size(); ++i) {
        if (d <= len[i]) {
            const Vector3 a = path[i], b = path[(i + 1) % path.size()];
            *dir = (b - a).Normalized();
            // The floor on the length avoids 0/0 when two neighbouring points coincide.
            return a + (b - a) * (d / std::max(len[i], 1e-4f));
        }
        // From here on `d` counts from the start of the next segment.
        d -= len[i];
    }
    *dir = Vector3::Forward();
    // Reached when rounding in the subtractions leaves `d` a hair past the last segment; the start
    // of the loop is that same place.
    return path[0];
}

void DesktopFrameWithThirtyHorses(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const bool split = state.range(3) != 0;
    if (split)
        setenv("FURLONG_STATS", "1", 1);
    else
        unsetenv("FURLONG_STATS");
    setenv("FURLONG_VSYNC", "0", 1);
    RegisterGameTypes();
    PrefStore store;
    PrefStore::SetMain(&store);
    const char* names[] = {"Willowbrook", "Silverton", "Goldmere", "Crownhill", "Kingsgate"};
    for (int64_t i = 1; i < state.range(2) && i <= 5; ++i) store.SetInt(std::string(names[i - 1]) + "ThisIslocked", 0);
    store.SetString("PrivacyAccepted", "Yes");
    SdlPresenter presenter;
    std::string error;
    if (!presenter.Open(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), error)) {
        state.SkipWithError(("no window: " + error).c_str());
        PrefStore::SetMain(nullptr);
        return;
    }
    {
        Scene scene;
        Scene::SetMain(&scene);
        BuildGameScene(scene);
        for (int i = 0; i < 3; ++i) scene.Frame(1.0f / 60);
        const std::vector<Vector3> path = TrackPath(scene);
        SceneObject* track = scene.Find("Track_0");
        std::vector<Runner> runners;
        const Color coats[] = {{0.55f, 0.33f, 0.18f, 1}, {0.92f, 0.9f, 0.86f, 1}, {0.78f, 0.42f, 0.16f, 1}, {0.09f, 0.08f, 0.08f, 1}};
        for (int i = 0; i < 30; ++i) {
            SceneObject* h = scene.CreateObject("BenchHorse" + std::to_string(i), track);
            auto* m = h->AddComponent<Model>();
            m->shape = "horse";
            m->color = coats[i % 4];
            m->size = i % 4 == 1 ? Vector3{1.35f, 1.35f, 1.35f} : Vector3::One();
            runners.push_back({h, h->AddComponent<Animator>(), static_cast<float>(i) * 2.1f, i % 3 == 0 ? 2.5f : 1.0f});
        }
        // The effects of the scene go off now and then, as finish-line crossings set them off.
        std::vector<ParticleEffect*> effects = scene.FindAllComponents<ParticleEffect>(false);
        double update = 0, draw = 0;
        int64_t frames = 0;
        const float dt = 1.0f / 60;
        for (auto _ : state) {
            const double t0 = presenter.Now();
            for (Runner& r : runners) {
                r.along += r.speed * dt;
                Vector3 dir, dirAhead;
                const Vector3 p = PointAt(path, r.along, &dir);
                PointAt(path, r.along + 1.0f, &dirAhead);
                r.object->SetPosition(p + Vector3{dir.z, 0, -dir.x} * (static_cast<float>(r.object->Id() % 5) * 0.5f - 1.0f));
                r.object->SetRotation(Quaternion::LookRotation(dir));
                const float turn = std::atan2(Vector3::Dot(dirAhead, {dir.z, 0, -dir.x}), Vector3::Dot(dirAhead, dir));
                r.animator->SetFloat("Forward", r.speed, 0.1f, dt);
                r.animator->SetFloat("Turn", turn * r.speed, 0.1f, dt);
            }
            if (frames % 40 == 0)
                for (ParticleEffect* e : effects) e->Play();
            scene.Frame(dt);
            const double t1 = presenter.Now();
            presenter.Draw(scene);
            if (!split) presenter.WaitForDrawing();
            const double t2 = presenter.Now();
            update += t1 - t0;
            draw += t2 - t1;
            ++frames;
        }
        state.counters["update_ms"] = update / static_cast<double>(frames) * 1000;
        state.counters["draw_ms"] = draw / static_cast<double>(frames) * 1000;
        state.counters["fps"] = static_cast<double>(frames) / (update + draw);
        // The presenter's own split of the draw ("scene S ms, hud H ms, ...").
        double sceneMs = 0, hudMs = 0;
        if (std::sscanf(presenter.Stats().c_str(), "scene %lf ms, hud %lf ms", &sceneMs, &hudMs) == 2) {
            state.counters["scene_ms"] = sceneMs;
            state.counters["hud_ms"] = hudMs;
        }
        if (const char* shot = std::getenv("FURLONG_BENCH_SHOT")) {
            for (ParticleEffect* e : effects) e->Play();
            for (int i = 0; i < 20; ++i) {
                scene.Frame(dt);
                presenter.Draw(scene);
            }
            presenter.SaveScreenshot(shot);
        }
        std::fprintf(stderr, "%s\n", presenter.Stats().c_str());
        scene.Clear();
        Scene::SetMain(nullptr);
    }
    PrefStore::SetMain(nullptr);
}
// The HUD's own work on the processor, without OpenGL: the game screen's UI model laid out, turned
// into quads at 1080x1920, its hidden plain fills cut away and grouped into draw calls by shader, once
// per iteration (the label texts change as the game runs); with argument 1 also the kept picture's
// plan (which tiles changed since the last frame, and the pieces of quads over them).
void HudPaintOfTheGameScreen(benchmark::State& state) {
    RegisterGameTypes();
    PrefStore store;
    PrefStore::SetMain(&store);
    {
        Scene scene;
        Scene::SetMain(&scene);
        BuildGameScene(scene);
        for (int i = 0; i < 3; ++i) scene.Frame(1.0f / 60);
        TextureAtlas atlas(1024);
        HudFont font;
        std::string error;
        if (!font.Load(HudFont::DefaultFile(ContentFolder()), &atlas, error)) state.SkipWithError(error.c_str());
        SpriteLibrary sprites(atlas, ContentFolder() / "sprites");
        HudPainter painter(atlas, font, sprites);
        HudBatch batch;
        HudOcclusion occlusion;
        HudDrawOrder order;
        HudLayer layer;
        double redrawn = 0;
        for (auto _ : state) {
            scene.Frame(1.0f / 60);
            batch.Clear();
            painter.Paint(UiLayout::Build(scene, 1080, 1920), batch, FrameClock::time, 1080, 1920);
            order.Plan(occlusion.Cut(batch.Vertices(), batch.Covers()), 1080, 1920);
            benchmark::DoNotOptimize(order.Vertices().data());
            if (state.range(0)) {
                layer.Plan(order.Vertices(), order.Runs(), 1080, 1920);
                redrawn += static_cast<double>(layer.Redrawn()) / static_cast<double>(layer.Tiles());
                benchmark::DoNotOptimize(layer.Pieces().data());
            }
        }
        if (state.range(0)) state.counters["tiles_redrawn"] = redrawn / static_cast<double>(state.iterations());
        state.counters["quads"] = static_cast<double>(batch.Vertices().size() / 6);
        state.counters["draw_calls"] = static_cast<double>(order.Runs().size());
        scene.Clear();
        Scene::SetMain(nullptr);
    }
    PrefStore::SetMain(nullptr);
}
BENCHMARK(HudPaintOfTheGameScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

BENCHMARK(DesktopFrameWithThirtyHorses)
    ->Args({540, 960, 1, 1})
    ->Args({1080, 1920, 6, 1})
    ->Args({1920, 1080, 6, 1})
    ->Args({540, 960, 1, 0})
    ->Args({1080, 1920, 6, 0})
    ->Unit(benchmark::kMillisecond)
    ->Apply([](benchmark::internal::Benchmark* b) {
        if (const char* frames = std::getenv("FURLONG_BENCH_FRAMES"))
            b->Iterations(std::max(1, std::atoi(frames)));
        else
            b->MinTime(3.0);
    });
}  // namespace
#endif

// Stands outside the SDL condition, so a build without SDL still links and simply has no
// benchmarks to run.
BENCHMARK_MAIN();
