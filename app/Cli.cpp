// Command line of the furlong executable: the game (window or headless) and the store tool.
#include "app/Cli.h"

#include <CLI/CLI.hpp>

#include "app/GameApp.h"
#include "app/GameSave.h"

#include <unistd.h>
#include "app/PrefsCommand.h"
#include "app/SaveCommand.h"
#include "app/SimCommand.h"
#include "platform/Log.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <iostream>

int RunFurlong(int argc, char** argv) {
    CLI::App app{"Furlong: an idle horse-track tycoon game. Without a subcommand it starts the game."};
    app.set_help_all_flag("--help-all", "Print help for every subcommand");
    GameOptions o;
    double runFor = 0;
    uint64_t seed = 0;
    std::string now;
    app.add_flag("--headless", o.headless, "Run without a window on simulated time, as fast as possible");
    // A plain number of seconds; CLI11's own range check would quote the largest double as the bound.
    const CLI::Validator seconds(
        [](std::string& text) -> std::string {
            double v = 0;
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
            if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v) || v < 0)
                return "expected a number of seconds, 0 or more (like 120 or 0.5), got \"" + text + "\"";
            return {};
        },
        "SECONDS");
    auto* runOpt = app.add_option("--run-for", runFor, "Seconds to run, then quit normally (headless default 60)")
                       ->check(seconds);
    auto* seedOpt = app.add_option("--seed", seed, "Seed every random draw (repeatable runs)");
    auto* nowOpt = app.add_option("--now", now, "Local wall-clock time at start, e.g. 2026-12-22T10:00:00");
    app.add_option("--script", o.script,
                   "Timed player actions: lines of 'at SECONDS ACTION [ARGS]'; with a window also "
                   "'tap-screen X Y' (window pixels from the top left) and 'key NAME' (e.g. Escape)");
    app.add_option("--dump-ui", o.dumpUi, "Write every named UI element as JSON at the end (FILE or -)");
    app.add_option("--audio-log", o.audioLog, "Headless: write what would have played as JSON lines (FILE or -)");
    auto* saveDirOpt =
        app.add_option("--save-dir", o.saveDir, "Folder of the saved game (default $XDG_DATA_HOME/furlong)");
    app.add_option("--screenshot", o.screenshot, "Write a PNG of the window at the end of the run");
    app.add_option("--content-dir", o.contentDir, "Folder of the game content (default: the installed content)");
    app.add_flag("--stats", o.stats,
                 "Window runs: print frames per second and the frame time split (game update, scene, HUD, "
                 "present) and the time to the first game frame at the end (also FURLONG_STATS=1)");
    app.add_option("--fps", o.fps, "Frames per second of the loop (default 60)")->check(CLI::Range(1, 1000));
    app.add_option("--width", o.width, "Window width in pixels (default 540)")->check(CLI::Range(100, 8192));
    app.add_option("--height", o.height, "Window height in pixels (default 960)")->check(CLI::Range(100, 8192));

    double adsFill = 1, adsLatency = 0;
    auto* fillOpt = app.add_option("--ads-fill", adsFill, "House adverts: chance that an advert load fills, 0 to 1")
                        ->check(CLI::Range(0.0, 1.0));
    auto* latencyOpt = app.add_option("--ads-latency", adsLatency, "House adverts: seconds from a load to its answer")
                           ->check(CLI::Range(0.0, 600.0));
    app.add_flag("--ads-fail-display", o.adsFailDisplay, "House adverts: every advert fails to display");

    PrefsOptions prefsOptions;
    CLI::App* prefs = AddPrefsCommand(app, prefsOptions);
    SimOptions simOptions;
    CLI::App* sim = AddSimCommand(app, simOptions);

    SaveOptions saveOptions;
    CLI::App* save = AddSaveCommand(app, saveOptions);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        return code == 0 ? 0 : 2;  // help is not an error; every mistake on the line is exit code 2
    }
    // `furlong --save-dir DIR prefs ...` means the same folder as `furlong prefs --save-dir DIR ...`:
    // the store tools must never fall back to the default save when a folder was named.
    const auto takeSaveDir = [&](const char* command, std::string& own) {
        if (!*saveDirOpt || o.saveDir == own) return true;
        if (own.empty()) {
            own = o.saveDir;
            return true;
        }
        std::cerr << "furlong " << command << ": --save-dir names two folders, " << o.saveDir << " and " << own
                  << "; give it once\n";
        return false;
    };
    // Any other option of the game given before a command would be dropped without a word (a seed
    // before `sim` would not seed it): it is refused and shown where it belongs.
    const auto onlyCommandOptions = [&](const char* command, bool takesSaveDir) {
        for (const CLI::Option* opt : app.get_options()) {
            if (opt->count() == 0 || (takesSaveDir && opt == saveDirOpt)) continue;
            std::cerr << "furlong " << command << ": " << opt->get_name() << " is an option of the game, not of '"
                      << command << "'; see furlong " << command << " --help\n";
            return false;
        }
        return true;
    };
    if (prefs->parsed() && !onlyCommandOptions("prefs", true)) return 2;
    if (sim->parsed() && !onlyCommandOptions("sim", false)) return 2;
    if (save->parsed() && !onlyCommandOptions("save", true)) return 2;
    if (prefs->parsed()) return takeSaveDir("prefs", prefsOptions.saveDir) ? RunPrefsCommand(prefsOptions) : 2;
    if (sim->parsed()) return RunSimCommand(simOptions);
    if (save->parsed()) return takeSaveDir("save", saveOptions.saveDir) ? RunSaveCommand(saveOptions) : 2;
    // Mistakes that would only show at the end of a run are refused before it starts.
    if (o.headless && !o.screenshot.empty()) {
        std::cerr << "furlong: --screenshot needs the window; a --headless run draws nothing\n";
        return 2;
    }
    if (!o.dumpUi.empty() && o.dumpUi != "-") {
        const std::filesystem::path parent = std::filesystem::absolute(o.dumpUi).parent_path();
        std::error_code ec;
        if (!std::filesystem::is_directory(parent, ec)) {
            std::cerr << "furlong: --dump-ui " << o.dumpUi << ": the folder " << parent.string() << " does not exist\n";
            return 2;
        }
    }
    if (*runOpt) o.runFor = runFor;
    if (*seedOpt) o.seed = seed;
    if (*nowOpt) o.now = now;
    if (*fillOpt) o.adsFill = adsFill;
    if (*latencyOpt) o.adsLatency = adsLatency;
    const int code = RunGame(o);
    if (code == ExitCode::Restart) {
        // A backup was restored from the window: the game starts again, as the player left it then.
        Log::Flush();
        execv("/proc/self/exe", argv);
        std::cerr << "furlong: the backup is restored; start the game again\n";
        return ExitCode::Ok;
    }
    return code;
}
