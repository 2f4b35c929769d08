// One seed of the simulator: game sessions on simulated time, the player's visits and the rows.
#include "app/SimSeedRun.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>

#include "app/GameApp.h"
#include "app/SimPolicy.h"
#include "app/SimRecorder.h"
#include "ads/GetDataFromeJson.h"
#include "core/GameManager.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "tracks/MapManagment.h"

namespace fs = std::filesystem;

namespace {
// Plays one seed as a chain of game sessions that share one temporary save folder, with time
// counted in whole frames. The active policy alternates visits with time away; other policies run
// as a single session. During a session the input hook drives the policy, and the after-frame hook
// samples the game into variables that outlive it. Those variables also supply the rows for the
// time away, when no game exists. The recorder and policy are made once, on the first input with a
// game manager, and serve every later session.
constexpr int kFps = 60;
// 3,600 frames to a minute, so a day is 5,184,000.
constexpr int64_t kFramesPerMinute = 60 * kFps;
constexpr int64_t kFramesPerDay = 24 * 60 * kFramesPerMinute;

// A save folder of the run's own, removed at the end.
class TempSave {
public:
    TempSave() {
        // mkdtemp replaces the X's in place, so the pattern must be a writable string; path_ is
        // taken only after it succeeds.
        std::string pattern = (fs::temp_directory_path() / "furlong-sim-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary save folder");
        path_ = pattern;
    }
    ~TempSave() {
        // The error_code form keeps a failed removal from throwing out of a destructor.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

// The saved game to start from, copied as it stands and never changed: not while a game holds it
// (a shared hold of its lock file, which leaves the file as it is), and without its lock, logs and
// backups, which belong to that folder.
void CopySave(const fs::path& from, const fs::path& to) {
    if (!fs::is_directory(from)) throw std::runtime_error("--from-save: " + from.string() + " is not a folder");
    // Without a lock file that can be opened this is -1, and the copy goes ahead with no hold.
    const int lock = ::open((from / "furlong.lock").c_str(), O_RDONLY | O_CLOEXEC);
    if (lock >= 0 && ::flock(lock, LOCK_SH | LOCK_NB) != 0) {
        ::close(lock);
        throw std::runtime_error("--from-save: " + from.string() + " is in use by another Furlong; close that game first");
    }
    try {
        for (const auto& e : fs::directory_iterator(from)) {
            const std::string name = e.path().filename().string();
            // rfind from position 0 is a "starts with" test: it skips furlong.lock and every other
            // name beginning with "furlong.".
            if (name == "backups" || name.rfind("furlong.", 0) == 0) continue;
            fs::copy(e.path(), to / name, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        }
    } catch (...) {
        // Closing the descriptor also drops the hold, so it must happen on the failing path too.
        if (lock >= 0) ::close(lock);
        throw;
    }
    if (lock >= 0) ::close(lock);
}

// Rows follow the order of AllMapList, the same order in which the recorder was given the track
// names. A locked track keeps the row's default values. The caller must have checked that
// GameManager::inst exists.
std::vector<SimRecorder::TrackRow> ReadTracks() {
    std::vector<SimRecorder::TrackRow> rows;
    for (MapManagment* m : GameManager::inst->AllMapList) {
        const MapData& d = m->mapData;
        SimRecorder::TrackRow r;
        r.owned = !d.ThisIslocked;
        if (r.owned) {
            r.level = d.CurrantLevel;
            r.horses = d.TotalHores;
            r.earning = d.HoresEarnCoin;
        }
        rows.push_back(r);
    }
    return rows;
}
}  // namespace

namespace {
double WallSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
}  // namespace

int64_t PeakRssKb() {
    std::ifstream in("/proc/self/status");
    // substr(6) drops "VmHWM:"; stoll then skips the blanks and stops at the unit, so "VmHWM:
    // 51234 kB" gives 51234.
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6));
    return 0;
}

// Returns 2 for a bad policy or start time, 3 when no game manager ever appeared, and otherwise
// the game's own exit code. A save folder that cannot be made or copied throws instead.
int RunSimSeed(const SimOptions& o, uint64_t seed, const fs::path& out, SimProgress& progress) {
    const auto kind = SimPolicy::Parse(o.policy);
    const auto start = LocalDateTime::ParseIso(o.now);
    if (!kind || !start) {
        std::cerr << "furlong sim: bad policy or start time\n";
        return 2;
    }
    const auto wallStart = std::chrono::steady_clock::now();
    // Declared outside the session loop: each session continues from what the last one saved, and
    // every way out of the function removes the folder.
    TempSave save;
    fs::create_directories(out);
    if (!o.fromSave.empty()) CopySave(o.fromSave, save.Path());
    std::ofstream actions(out / "actions.txt");
    actions << "# The presses of this play-through on the game's script clock; replay with\n"
            << "# furlong --headless --seed " << seed << " --now " << o.now << " --script actions.txt --run-for S\n";

    // Declared before the policy, which is handed a reference to it, so that it is destroyed after
    // the policy.
    std::unique_ptr<SimRecorder> recorder;
    std::unique_ptr<SimPolicy> policy;
    const int64_t totalFrames = std::llround(o.hours * 3600 * kFps);
    const bool visits = *kind == SimPolicy::Kind::Active;
    // At least one second (60 frames), so a visit length of zero still moves the loop forward.
    const int64_t visitFrames = std::max<int64_t>(kFps, std::llround(o.visitMinutes * kFramesPerMinute));
    const int64_t awayFrames = std::llround(o.awayHours * 60 * kFramesPerMinute);

    // The state seen at the last row, kept for the rows while the player is away.
    int64_t balance = 0;
    int32_t level = 1;
    float experience = 0;
    std::vector<SimRecorder::TrackRow> tracks;
    auto row = [&](int64_t frame) {
        recorder->Row(static_cast<double>(frame) / kFps, balance, level, experience, tracks);
    };

    Log::SetEcho(false);  // the game's console lines go to the save folder's log; stderr shows progress
    int64_t done = 0;
    for (int session = 0; done < totalFrames; ++session) {
        // The last visit is cut to the frames left, so the run ends exactly on totalFrames.
        const int64_t frames = visits ? std::min(visitFrames, totalFrames - done) : totalFrames - done;
        int64_t sessionFrame = 0;
        GameOptions g;
        g.headless = true;
        g.runFor = static_cast<double>(frames) / kFps;
        // Session 0 uses the seed itself and later ones step by 7919, so seed 7 gives 7, 7926,
        // 15845. Visits differ, yet the run can be repeated.
        g.seed = seed + 7919ULL * static_cast<uint64_t>(session);
        // The calendar moves on by time played and time away together, in whole seconds: 90 frames
        // done adds 1 s.
        g.now = start->AddSeconds(done / kFps).ToIso();
        g.saveDir = save.Path().string();
        g.contentDir = o.contentDir;
        g.fps = kFps;
        bool sessionStarted = false;
        // Each session is a new launch of the game, and the start-up switch of the advertising
        // object runs once per launch; in this process it has run already.
        GetDataFromeJson::DataAlredyGet = false;
        g.onInput = [&](ScriptContext& ctx, double gameTime) {
            if (!GameManager::inst) return;
            if (!recorder) {
                std::vector<std::string> names;
                for (MapManagment* m : GameManager::inst->AllMapList) names.push_back(m->mapData.MapName);
                recorder = std::make_unique<SimRecorder>(out, names);
                recorder->Start(GameManager::TotalCoins);
                policy = std::make_unique<SimPolicy>(*kind, *recorder, actions);
            }
            if (!sessionStarted) {
                sessionStarted = true;
                policy->NewSession();
            }
            // sessionFrame still holds the last finished frame, so +1 names the frame now being
            // played, on the clock of the whole run.
            policy->Step(ctx, gameTime, static_cast<double>(done + sessionFrame + 1) / kFps);
        };
        g.afterFrame = [&](int64_t f) {
            sessionFrame = f;
            if (policy) policy->FrameEnd();
            const int64_t global = done + f;
            const bool minute = global % kFramesPerMinute == 0;
            // The final frame gets a row even when it falls between minutes.
            if (recorder && GameManager::inst && (minute || global == totalFrames)) {
                balance = GameManager::TotalCoins;
                level = GameManager::LevelNo;
                experience = GameManager::LevelPrograss;
                tracks = ReadTracks();
                row(global);
            }
            if (global % kFramesPerDay == 0 && recorder)
                recorder->DayDone(static_cast<int>(global / kFramesPerDay), PeakRssKb(), WallSince(wallStart));
            if (f % 600 == 0) progress.Update(static_cast<double>(global) / kFps);
        };
        // A failing session ends the seed at once, before Finish is called.
        if (const int code = RunGame(g); code != 0) return code;
        done += frames;
        if (!recorder) {
            std::cerr << "furlong sim: the game scene never started\n";
            return 3;
        }
        // Away: nothing runs; the rows keep what the player left.
        const int64_t away = visits ? std::min(awayFrames, totalFrames - done) : 0;
        // Frames are tested on the run's own count, so away rows stay on the same minute grid:
        // after a visit ending at frame 5,400 the next row is at 7,200.
        for (int64_t f = done + 1; f <= done + away; ++f)
            if (f % kFramesPerMinute == 0 || f == totalFrames) row(f);
        recorder->Away(static_cast<double>(away) / kFps);
        done += away;
    }
    Log::SetEcho(true);
    progress.Finish();
    const double wall = WallSince(wallStart);
    // A braced list of pairs that each start with a string becomes a JSON object, not an array.
    nlohmann::json extra{{"policy", o.policy}, {"seed", seed}, {"hours", o.hours}, {"start", o.now}};
    nlohmann::json final{{"balance", balance}, {"level", level}, {"experience", experience}};
    recorder->DayDone(-1, PeakRssKb(), wall);
    extra["final"] = final;
    if (visits) extra["visits"] = {{"minutes_playing", o.visitMinutes}, {"hours_away", o.awayHours}};
    // The policy is made together with the recorder, whose absence already returned 3, so it
    // exists here.
    if (policy->Taps() > 0) extra["track_taps"] = policy->Taps();
    recorder->Finish(static_cast<double>(totalFrames) / kFps, wall, extra);
    return 0;
}
