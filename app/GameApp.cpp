// The game's run: set-up, the loop and the normal quit (quit calls, saved store).
#include "app/GameApp.h"

#include "app/DevActions.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <thread>

#include "ads/AdsComponents.h"
#include "app/AdProviders.h"
#include "app/AdsScriptActions.h"
#include "app/AudioLog.h"
#include "app/GameSave.h"
#include "app/SaveStatus.h"
#include "app/Script.h"
#include "app/UiScriptActions.h"
#include "app/UiDump.h"
#include "boosts/BoostComponents.h"
#include "core/CoreComponents.h"
#include "platform/DevTools.h"
#include "platform/PanelStack.h"
#include "platform/Audio.h"
#include "platform/BuiltinComponents.h"
#include "platform/Camera.h"
#include "platform/Clock.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/PrefStore.h"
#include "platform/Presenter.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/SceneLoader.h"
#include "tracks/TrackComponents.h"
#include "ui/CollectionComponents.h"
#include "ui/UiComponents.h"

namespace {
// The build's scenes as listed in content/scenes.json: {"scenes": [{"index": 0, "files": [...]}]}.
void RegisterScenes(Scene& scene) {
    // Only the list of scenes is read here. The content files it names are read later, when a
    // scene's prepare step runs. RunGame calls this inside its try block, so a malformed list ends
    // the run with ExitCode::Content.
    const nlohmann::json doc = ReadContentJson("scenes.json");
    Fields root(doc, "content/scenes.json");
    for (const Fields& s : root.List("scenes")) {
        const int index = s.Int("index");
        // Each entry is a file name, or {"file": NAME, "parent": PATH} to build under an object of
        // an earlier file.
        struct Entry {
            // An empty parent means the file's objects are built with a null parent.
            std::string file, parent;
        };
        std::vector<Entry> files;
        for (const Fields& e : s.List("files")) {
            if (e.Raw().is_string())
                files.push_back({e.Raw().get<std::string>(), ""});
            else
                files.push_back({e.String("file"), e.String("parent", "")});
        }
        // A scene without files is refused here, at start-up, rather than turning into an empty
        // scene when it is loaded.
        if (files.empty()) s.Fail("files", "a list of content files");
        using Docs = std::vector<std::pair<Entry, nlohmann::json>>;
        SceneDefinition def;
        // Prepare only reads and parses and does not touch the Scene; build does the rest. The
        // list is captured by value because the closure outlives this loop's local. With four
        // files the progress calls report 0.25, 0.5, 0.75 and 1.
        def.prepare = [files](const std::function<void(float)>& progress) -> std::shared_ptr<void> {
            auto docs = std::make_shared<Docs>();
            for (size_t i = 0; i < files.size(); ++i) {
                docs->emplace_back(files[i], ReadContentJson(files[i].file));
                progress(static_cast<float>(i + 1) / static_cast<float>(files.size()));
            }
            // The pointer loses its type on the way out, but the shared_ptr still destroys it as a
            // Docs.
            return docs;
        };
        // The cast back is unchecked, so prepare and build must agree on the Docs type; change
        // them together.
        def.build = [](Scene& sc, std::shared_ptr<void> prepared) {
            auto docs = std::static_pointer_cast<Docs>(prepared);
            // One loader serves all files of the scene, in list order. That lets an entry's parent
            // path name an object of an earlier file, so reordering the list can break a parent
            // path. Finish comes once, after the last file is built.
            SceneLoader loader(sc);
            for (auto& [entry, d] : *docs) {
                SceneObject* parent = nullptr;
                if (!entry.parent.empty()) parent = loader.Resolve(entry.parent, "content/scenes.json: " + entry.file);
                loader.Build(d, entry.file, parent);
            }
            loader.Finish();
        };
        scene.RegisterScene(index, std::move(def));
    }
}

// Gives no value both when --now is absent and when it cannot be parsed. Only the error text tells
// the two apart, so the caller tests that and not the result.
std::optional<LocalDateTime> StartTime(const GameOptions& o, std::string& error) {
    if (!o.now) return std::nullopt;
    auto t = LocalDateTime::ParseIso(*o.now);
    if (!t) error = "--now: expected a local date and time like 2026-12-22T10:00:00, got \"" + *o.now + "\"";
    return t;
}
}  // namespace

void RegisterGameTypes() {
    // The flag makes a second call return at once, so code that needs the types before RunGame can
    // call this itself.
    static bool done = false;
    if (done) return;
    done = true;
    RegisterBuiltinComponents();
    RegisterCoreComponents();
    RegisterTrackComponents();
    RegisterUiComponents();
    RegisterCollectionComponents();
    RegisterBoostComponents();
    RegisterAdsComponents();
    Script::RegisterBuiltinActions();
    RegisterUiScriptActions();
    RegisterAdsScriptActions();
    SaveStatus::Register();
    RegisterDevActions();
}

// Sets things up in order of need: the store first, since the log and the adverts use its folder,
// then the clock, random numbers, backend, script and scene. A failure on the way returns its code
// directly, and the GameSave destructor then tidies up the store. Only a run that leaves the loop
// normally reaches the quit sequence at the end.
int RunGame(const GameOptions& o) {
    RegisterGameTypes();
    std::string error;
    const auto start = StartTime(o, error);
    if (!error.empty()) {
        std::cerr << "furlong: " << error << "\n";
        return 2;
    }
    if (!o.contentDir.empty()) SetContentFolder(o.contentDir);

    // The store: a folder that cannot be used is an error, never a run without saving.
    GameSave save;
    std::string firstLine;
    // Open has already printed the reason, so its code is passed on as it is. The log can be
    // opened only afterwards because its file lies in the folder Open chose, which is why the
    // first line is handed back and logged here.
    if (const int code = save.Open(o.saveDir, o.headless, firstLine); code != ExitCode::Ok) return code;
    Log::OpenFile(save.Folder() / "furlong.log");
    if (!firstLine.empty()) Log::Info(firstLine);

    std::shared_ptr<SimulatedWallClock> simClock;
    // A window run with --now also gets the simulated clock, and the loop moves it by real frame
    // time. A headless run without --now starts from the present moment.
    if (o.headless || start) {
        simClock = std::make_shared<SimulatedWallClock>(start ? *start : SystemWallClock().Now());
        WallClock::SetMain(simClock);
    } else {
        WallClock::SetMain(std::make_shared<SystemWallClock>());
    }
    // One seed feeds both the game's random numbers and the advert providers, so --seed fixes both
    // together.
    const uint64_t seed = o.seed ? *o.seed : std::random_device{}();
    Random::Seed(seed);
    InstallAdProviders({o.adsFill, o.adsLatency, o.adsFailDisplay}, save.Folder(), seed);

    std::unique_ptr<Presenter> presenter;
    if (o.headless) {
        // What played is kept only for the audio log.
        AudioOutput::SetMain(std::make_shared<RecordingAudioOutput>(!o.audioLog.empty()));
        Device::SetBackend(std::make_shared<RecordingDevice>());
    } else {
        auto factory = GetPresenterFactory();
        if (!factory) {
            std::cerr << "furlong: this build has no window backend; run with --headless\n";
            return 2;
        }
        Device::SetBackend(std::make_shared<DesktopDevice>());
        // Set before the presenter is created, so the variable is in place whenever the backend
        // looks for it.
        if (o.stats) setenv("FURLONG_STATS", "1", 1);  // the backend then times its drawing
        presenter = factory();
        if (!presenter->Open(o.width, o.height, error)) {
            std::cerr << "furlong: cannot open the game window: " << error << "\n";
            return 2;
        }
    }
    if (!presenter) {  // a window sets the screen to its drawable size itself
        Screen::width = o.width;
        Screen::height = o.height;
    }

    Script script;
    // A script that cannot be loaded stops the run with code 2 before the scene exists.
    try {
        if (!o.script.empty()) script = Script::Load(o.script);
    } catch (const std::exception& e) {
        std::cerr << "furlong: " << e.what() << "\n";
        return 2;
    }

    Scene scene;
    Scene::SetMain(&scene);
    scene.SetDeterministicLoads(o.headless);
    scene.SetDrawn(presenter != nullptr);  // headless: the decorations need not move
    bool quitRequested = false;
    // The callbacks capture locals of this function by reference, so neither the context nor a
    // copy of them may be used after RunGame returns. On pause and focus loss the scene is told
    // first and the save follows, so that what the objects write in response is included. Resuming
    // and regaining focus do not save.
    ScriptContext ctx{scene,
                      [&](const std::string& path) { WriteUiDump(scene, path); },
                      [&](bool paused) {
                          scene.SendApplicationPause(paused);
                          if (paused) save.SaveNow();
                      },
                      [&](bool focused) {
                          scene.SendApplicationFocus(focused);
                          if (!focused) save.SaveNow();
                      },
                      [&] { quitRequested = true; },
                      nullptr};
    // Stays null in a headless run, where there is nothing to photograph.
    if (presenter) ctx.screenshot = [&](const std::string& path) { return presenter->SaveScreenshot(path); };
    // The window, the script and the save all end the run through the same flag. The loops test it
    // between frames, so the current frame is completed first.
    PresenterEvents events{ctx.pause, ctx.focus, ctx.quit};
    save.quit = ctx.quit;

    std::optional<double> gameStart;  // loop time when the game scene became active
    std::optional<double> playStart;  // scene time then (play time stands still while a panel holds it)
    double loopTime = 0;              // frame time summed, also while a panel holds the game's time
    // The order matters: window events come first, then the check for the game scene, then the
    // script, then the caller's own input.
    scene.SetInputHook([&] {
        if (presenter) presenter->PollEvents(scene, events);
        // Scene 1 counts as the game scene. Both start times are taken once and kept, even if
        // another scene becomes active later. If it becomes active at loop time 2.5, the script
        // sees time 0 then and time 1 at loop time 3.5.
        if (!gameStart && scene.ActiveSceneIndex() == 1) gameStart = loopTime, playStart = scene.Time();
        if (gameStart) script.RunDue(loopTime - *gameStart, ctx);
        if (gameStart && o.onInput) o.onInput(ctx, loopTime - *gameStart);
    });

    const float dt = 1.0f / static_cast<float>(o.fps);
    // The store writes behind on real time, so a crash loses at most the last real second, however
    // fast the simulated time runs.
    const SystemWallClock realClock;
    // A negative value means no limit and is used only for window runs.
    const double runFor = o.runFor ? *o.runFor : (o.headless ? 60.0 : -1.0);
    try {
        RegisterScenes(scene);
        scene.LoadScene(0);
        if (o.headless) {
            // Rounded because the product can fall just short: 0.29 s at 100 fps gives 28.999...,
            // which truncation would turn into 28 frames instead of 29.
            const int64_t frames = static_cast<int64_t>(std::llround(runFor * o.fps));
            for (int64_t f = 0; f < frames && !quitRequested; ++f) {
                // The clock moves before the frame, so the frame's code reads the new time. The
                // developer time scale applies only to the scene: at scale 4 and 60 fps the scene
                // gets 4/60 s while the clock and the script's time gain 1/60 s.
                simClock->Advance(dt);
                loopTime += dt;
                // No player answers a notice here: a headless run always plays.
                scene.Frame(dt * DevTools::timeScale);
                save.Tick(realClock.MonotonicSeconds(), playStart ? scene.Time() - *playStart : 0.0);
                if (o.afterFrame) o.afterFrame(f + 1);
            }
        } else {
            double last = presenter->Now();
            const double began = last;
            double updateTime = 0, drawTime = 0, busyTime = 0, nextFrame = began;
            int64_t frames = 0;
            while (!quitRequested && (runFor < 0 || last - began < runFor)) {
                const double now = presenter->Now();
                // A stall of two seconds counts as 0.1 s, so the game never takes a huge step, and
                // a clock reading that goes back counts as 0.
                const float frameDt = static_cast<float>(std::clamp(now - last, 0.0, 0.1));
                last = now;
                if (simClock) simClock->Advance(frameDt);
                // This grows even while a panel holds the scene at zero, so script steps still
                // fall due then. A step of zero is replaced by the fixed one.
                loopTime += frameDt > 0 ? frameDt : dt;
                // The player's first answer comes before play: a notice that holds the time stops the game.
                scene.Frame(PanelStack::HoldsTime(scene) ? 0.0f : (frameDt > 0 ? frameDt : dt) * DevTools::timeScale);
                const double updated = presenter->Now();
                presenter->Draw(scene);
                const double drawn = presenter->Now();
                updateTime += updated - now;
                drawTime += drawn - updated;
                busyTime += drawn - now;
                ++frames;
                save.Tick(realClock.MonotonicSeconds(), playStart ? scene.Time() - *playStart : 0.0);
                // Frames keep to a fixed beat; a late frame starts the beat again rather than rushing.
                nextFrame += dt;
                // At 60 fps the beat is about 16.7 ms. A frame 5 ms late skips the sleep and the
                // next one can catch up; a frame 20 ms late moves the beat to now.
                const double spare = nextFrame - presenter->Now();
                if (spare > 0)
                    std::this_thread::sleep_for(std::chrono::duration<double>(spare));
                else if (spare < -dt)
                    nextFrame = presenter->Now();
            }
            if (o.stats && frames > 0) {
                // Busy time covers update and draw but neither the save tick nor the sleep. The
                // last figure is therefore the rate without waiting: 4 ms busy per frame gives 250
                // fps.
                const double n = static_cast<double>(frames), wall = presenter->Now() - began;
                std::fprintf(stderr,
                             "stats: %lld frames in %.2f s (%.1f fps); per frame: update %.2f ms, draw %.2f ms, "
                             "busy %.2f ms (up to %.0f fps)\nstats: %s\n",
                             static_cast<long long>(frames), wall, n / wall, updateTime / n * 1000, drawTime / n * 1000,
                             busyTime / n * 1000, n / busyTime, presenter->Stats().c_str());
            }
        }
    } catch (const ContentError& e) {
        std::cerr << "furlong: " << e.what() << "\n";
        Log::Error(e.what());
        return ExitCode::Content;
    }

    // The normal quit: quit calls, then every object goes (its disable calls run), the store is saved.
    int code = ExitCode::Ok;
    // The dump and the screenshot are taken while the scene's objects still exist. A failure only
    // sets the exit code; the quit and the save still follow.
    if (!o.dumpUi.empty() && !WriteUiDump(scene, o.dumpUi)) {
        std::cerr << "furlong: could not write the UI dump " << o.dumpUi << "\n";
        code = ExitCode::Usage;
    }
    if (presenter && !o.screenshot.empty() && !presenter->SaveScreenshot(o.screenshot)) {
        std::cerr << "furlong: could not write the screenshot " << o.screenshot << "\n";
        code = ExitCode::Usage;
    }
    // Quit handlers may write to the store, so the save follows them. Clear may cause more writes
    // through the disable calls, and the save in Close picks those up. A code from Close other
    // than Ok replaces an earlier dump or screenshot failure.
    scene.SendApplicationQuit();
    save.SaveNow();
    scene.Clear();
    if (const int saved = save.Close(); saved != ExitCode::Ok) code = saved;
    if (!o.audioLog.empty()) WriteAudioLog(o.audioLog);
    RemoveAdProviders();
    // The scene and the store are locals here, so the global pointers are cleared before both are
    // destroyed.
    Scene::SetMain(nullptr);
    PrefStore::SetMain(nullptr);
    Log::Flush();
    Log::OpenFile({});
    return code;
}
