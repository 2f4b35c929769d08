// The game scene from the content with every track owned and a herd of saved horses on each, and a
// probe that counts finish-line crossings; shared by the benchmarks and the tests that hold them.
#pragma once
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ads/GetDataFromeJson.h"
#include "app/AdProviders.h"
#include "app/GameApp.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/PrefStore.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/SceneLoader.h"
#include "tracks/FinishPoint.h"
#include "tracks/HoresController.h"
#include "tracks/SaveDataOnPause.h"

namespace herd {
constexpr float kFrame = 1.0f / 60.0f;
// The waypoints of every track in content/tracks.json, in track-local space.
inline const Vector3 kLoop[] = {{6, 0, -5}, {10, 0, -2}, {10, 0, 2}, {6, 0, 5}, {-6, 0, 5}, {-10, 0, 2}, {-10, 0, -2}, {-6, 0, -5}};
constexpr int kLoopSize = 8;

// Horse i of n stands on the loop between two waypoints, heading for the second.
inline void PlaceOnLoop(int i, int n, Vector3 origin, Vector3& pos, Vector3& target, int& index) {
    const float along = static_cast<float>(i) / static_cast<float>(n) * kLoopSize;
    index = static_cast<int>(along) % kLoopSize;
    const Vector3 a = kLoop[(index + kLoopSize - 1) % kLoopSize], b = kLoop[index];
    const float t = along - std::floor(along);
    pos = origin + a + (b - a) * t;
    target = origin + b;
}

// Every track of the content owned, with `horses` saved horses spread along each loop.
inline void WriteOwnedTracks(PrefStore& store, int horses) {
    const nlohmann::json tracks = ReadContentJson("tracks.json");
    for (size_t t = 0; t < tracks["objects"].size(); ++t) {
        const auto& track = tracks["objects"][t];
        const std::string name = track["components"][0]["mapData"]["MapName"];
        const auto& p = track["position"];
        const Vector3 origin{p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
        store.SetInt(name + "ThisIslocked", 0);
        store.SetInt(name + "TotalHores", horses);
        for (int i = 0; i < horses; ++i) {
            Vector3 pos, target;
            int index = 0;
            PlaceOnLoop(i, horses, origin, pos, target, index);
            store.SetString(SaveDataOnPause::Key(name, i, "position"), SaveDataOnPause::VectorText(pos));
            store.SetString(SaveDataOnPause::Key(name, i, "Rotation"), "(0.0, 90.0, 0.0)");
            store.SetString(SaveDataOnPause::Key(name, i, "TargetPosition"), SaveDataOnPause::VectorText(target));
            store.SetString(SaveDataOnPause::Key(name, i, "Tag"), "Hores");
            store.SetInt(SaveDataOnPause::Key(name, i, "TargetIndex"), index);
        }
    }
}

// Counts the horses (by tag) that enter the finish line it sits beside.
class CrossingProbe : public ComponentOf<CrossingProbe> {
public:
    long crossings = 0;
    void OnTriggerEnter(Collider& other) override {
        const std::string& tag = other.Tag();
        if (tag == "Hores" || tag == "Fast_horse" || tag == "Black_horse" || tag == "Big_horse") ++crossings;
    }
};

// Scene 1 as the build lists it, on simulated time. With `onDisk` the store writes behind to a save
// folder on a writer thread, as the game does; otherwise it stays in memory. With `adverts` the
// advertising objects come too, with the house providers.
class GameScene {
public:
    GameScene(int horses, bool onDisk, uint64_t seed = 7, bool adverts = false) : adverts_(adverts) {
        Log::SetEcho(false);
        RegisterGameTypes();
        if (onDisk) {
            folder_ = std::filesystem::temp_directory_path() / ("furlong-herd-" + std::to_string(::getpid()));
            std::filesystem::remove_all(folder_);
            ownedStore_ = PrefStore::OpenFolder(folder_);
            ownedStore_->SetBackgroundWrites(true);
        } else {
            ownedStore_ = std::make_unique<PrefStore>();
        }
        store_ = ownedStore_.get();
        PrefStore::SetMain(store_);
        clock_ = std::make_shared<SimulatedWallClock>(LocalDateTime{2026, 12, 22, 10, 0, 0});
        WallClock::SetMain(clock_);
        AudioOutput::SetMain(std::make_shared<RecordingAudioOutput>());
        Device::SetBackend(std::make_shared<RecordingDevice>());
        Random::Seed(seed);
        Scene::SetMain(&scene_);
        scene_.SetDrawn(false);  // as in a headless run
        if (adverts_) {
            InstallAdProviders({}, folder_, seed);
            GetDataFromeJson::DataAlredyGet = false;  // a new run for each scene
        }
        WriteOwnedTracks(*store_, horses);

        const nlohmann::json scenes = ReadContentJson("scenes.json");
        SceneLoader loader(scene_);
        scene_.BeginBuild();
        for (const auto& s : scenes["scenes"])
            if (s["index"] == 1)
                for (const auto& e : s["files"]) {
                    const std::string file = e.is_string() ? e.get<std::string>() : e["file"].get<std::string>();
                    if (!adverts && (file == "ads.json" || file.rfind("native-", 0) == 0)) continue;
                    SceneObject* parent = e.is_object() ? loader.Resolve(e["parent"], file) : nullptr;
                    loader.Build(ReadContentJson(file), file, parent);
                }
        loader.Finish();
        scene_.EndBuild();
        for (FinishPoint* line : scene_.FindAllComponents<FinishPoint>(true))
            probes_.push_back(line->Object()->AddComponent<CrossingProbe>());
        Frame();  // starts: the tracks restore their horses
        Frame();
    }
    ~GameScene() {
        scene_.Clear();
        if (adverts_) RemoveAdProviders();
        Scene::SetMain(nullptr);
        PrefStore::SetMain(nullptr);
        ownedStore_.reset();
        if (!folder_.empty()) std::filesystem::remove_all(folder_);
    }
    void Frame() {
        clock_->Advance(kFrame);
        scene_.Frame(kFrame);
        if (!folder_.empty()) store_->Tick(realClock_.MonotonicSeconds());  // write-behind on real time
    }
    Scene& GetScene() { return scene_; }
    std::vector<HoresController*> Horses() { return scene_.FindAllComponents<HoresController>(false); }
    long Crossings() const {
        long n = 0;
        for (const CrossingProbe* p : probes_) n += p->crossings;
        return n;
    }

private:
    bool adverts_;
    std::filesystem::path folder_;
    std::unique_ptr<PrefStore> ownedStore_;
    PrefStore* store_ = nullptr;
    std::shared_ptr<SimulatedWallClock> clock_;
    SystemWallClock realClock_;
    Scene scene_;
    std::vector<CrossingProbe*> probes_;
};

// Crossings per horse and simulated minute of the whole game over `minutes`, fixed seed.
inline double GameCrossingsPerHorseMinute(int horses, double minutes, uint64_t seed = 7) {
    GameScene game(horses, false, seed);
    const long before = game.Crossings();
    const int frames = static_cast<int>(minutes * 3600.0 + 0.5);
    for (int f = 0; f < frames; ++f) game.Frame();
    return static_cast<double>(game.Crossings() - before) / (static_cast<double>(game.Horses().size()) * minutes);
}
}  // namespace herd
