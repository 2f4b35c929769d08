// `furlong sim`: options, one seed in this process or several as child processes, and the report.
#include "app/SimCommand.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>

#include "app/SimCheck.h"
#include "app/SimPolicy.h"
#include "app/SimReport.h"
#include "app/SimSeedRun.h"
#include "platform/Clock.h"

// Turns the command line into simulator runs. AddSimCommand binds the options to a SimOptions, and
// RunSimCommand validates them and picks one of three paths: the price check, one seed played in
// this process, or several seeds played by children. For several seeds, RunChildren starts copies
// of this executable through SpawnChild, each with its own seed folder and a pipe for progress,
// and reaps them as their pipes close. The report is written last, from the seed folders, and only
// when no seed failed.
extern char** environ;

namespace fs = std::filesystem;

namespace {
// Seventeen significant digits bring a double back unchanged when parsed, so a child plays exactly
// the hours the parent was given.
std::string Num(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

// Appends each seed of an inclusive range, so "1..3" gives 1, 2, 3 and "5..5" just 5. On false,
// seeds is left as it was, because nothing is pushed before the checks pass.
bool ParseSeeds(const std::string& text, std::vector<uint64_t>& seeds) {
    const auto dots = text.find("..");
    if (dots == std::string::npos) return false;
    try {
        size_t a = 0, b = 0;
        const uint64_t from = std::stoull(text.substr(0, dots), &a);
        const uint64_t to = std::stoull(text.substr(dots + 2), &b);
        // Both numbers must use up their whole side: "1..8x" parses 8 with b = 1, but two
        // characters follow the dots, so it is refused. The last test caps a range at 10000 seeds.
        if (a != dots || b != text.size() - dots - 2 || to < from || to - from >= 10000) return false;
        for (uint64_t s = from; s <= to; ++s) seeds.push_back(s);
        return true;
    } catch (...) {
        // std::stoull throws when a side has no digits or does not fit, as in "..8".
        return false;
    }
}

// A child process that plays one seed and tells its progress down a pipe.
struct Child {
    uint64_t seed = 0;
    pid_t pid = -1;
    // The read end of the pipe, owned by the parent and closed by RunChildren once the child is
    // done.
    int fd = -1;
    // Simulated seconds played so far, from the last complete line the child sent.
    double done = 0;
    // The start of a line whose newline has not arrived yet.
    std::string pending;
};

// Fills child only on success; on failure both pipe ends are closed again and the caller records
// the seed as failed.
bool SpawnChild(const SimOptions& o, uint64_t seed, const fs::path& out, Child& child) {
    int fds[2];
    // Close-on-exec keeps the pipe ends of one child from leaking into those started after it.
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    std::vector<std::string> args{"furlong",        "sim",          "--hours",      Num(o.hours),
                                  "--policy",       o.policy,       "--seed",       std::to_string(seed),
                                  "--out",          out.string(),   "--now",        o.now,
                                  "--visit-minutes", Num(o.visitMinutes), "--away-hours", Num(o.awayHours),
                                  "--progress-fd",  "3",            "--no-report"};
    if (!o.contentDir.empty()) args.insert(args.end(), {"--content", o.contentDir});
    if (!o.fromSave.empty()) args.insert(args.end(), {"--from-save", o.fromSave});
    std::vector<char*> argv;
    // argv points into the strings of args, so args must not grow or change from here until the
    // spawn; the optional arguments are therefore inserted before.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // The copy made by dup2 does not carry the close-on-exec flag, so the write end survives as
    // descriptor 3, the number given with --progress-fd.
    posix_spawn_file_actions_adddup2(&fa, fds[1], 3);
    // Runs the same executable again, whatever its path; the "furlong" in args is only the name
    // the child sees. The result is an error number, not -1 with errno.
    const int rc = posix_spawn(&child.pid, "/proc/self/exe", &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    // The parent must drop its write end, or the pipe would never report its end when the child
    // exits.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return false;
    }
    child.seed = seed;
    child.fd = fds[0];
    return true;
}

// Runs the seeds `jobs` at a time; returns the seeds that failed.
std::vector<uint64_t> RunChildren(const SimOptions& o, const std::vector<uint64_t>& seeds, const fs::path& out) {
    // Simulated seconds of one seed: 24 hours give 86400, so eight seeds make a progress total of
    // 691200.
    const double total = o.hours * 3600;
    SimProgress progress(SimProgress::ForStderr(), total * static_cast<double>(seeds.size()),
                         std::to_string(seeds.size()) + " seeds");
    std::vector<uint64_t> failed;
    std::vector<Child> running;
    size_t next = 0;
    double finished = 0;
    while (next < seeds.size() || !running.empty()) {
        // Refills the free slots on each pass, so a new seed starts as soon as another ends. A
        // seed that cannot be started takes no slot.
        while (next < seeds.size() && static_cast<int>(running.size()) < o.jobs) {
            Child c;
            const uint64_t seed = seeds[next++];
            if (SpawnChild(o, seed, out / ("seed-" + std::to_string(seed)), c))
                running.push_back(c);
            else
                failed.push_back(seed);
        }
        std::vector<pollfd> pfds;
        for (const Child& c : running) pfds.push_back({c.fd, POLLIN, 0});
        if (pfds.empty()) break;
        // Waits at most 250 ms, so the progress is refreshed even when no child writes.
        poll(pfds.data(), pfds.size(), 250);
        for (size_t i = 0; i < running.size();) {
            Child& c = running[i];
            bool closed = false;
            // A hang-up sets revents too, though only POLLIN was asked for, so the read below also
            // meets the end of the pipe.
            if (pfds[i].revents) {
                char buf[256];
                const ssize_t n = read(c.fd, buf, sizeof buf);
                if (n <= 0) {
                    closed = true;
                } else {
                    c.pending.append(buf, static_cast<size_t>(n));
                    // A read may end mid-line: after "3600\n72" done is 3600 and "72" waits for
                    // its remaining digits.
                    for (size_t nl; (nl = c.pending.find('\n')) != std::string::npos;) {
                        c.done = std::atof(c.pending.substr(0, nl).c_str());
                        c.pending.erase(0, nl + 1);
                    }
                }
            }
            if (!closed) {
                ++i;
                continue;
            }
            close(c.fd);
            int status = 0;
            waitpid(c.pid, &status, 0);
            // A child ended by a signal counts as failed, just like one with a non-zero exit code.
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) failed.push_back(c.seed);
            // An ended seed counts in full, failed or not, replacing its own done value, which
            // leaves the sum with the erase below.
            finished += total;
            running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
            // Erased together with the child, so that pfds[i] still belongs to running[i]; i stays
            // put because the next child moves into its place.
            pfds.erase(pfds.begin() + static_cast<std::ptrdiff_t>(i));
        }
        double done = finished;
        for (const Child& c : running) done += c.done;
        progress.Update(done);
    }
    progress.Finish();
    return failed;
}
}  // namespace

// Scales the number by its last letter, so "1.5h" gives 5400 and "90" stays 90. Zero and negative
// values are refused, and seconds is written only on success.
bool ParseSimDuration(const std::string& text, double& seconds) {
    if (text.empty()) return false;
    double unit = 1;
    std::string number = text;
    switch (text.back()) {
        case 's': unit = 1; number.pop_back(); break;
        case 'm': unit = 60; number.pop_back(); break;
        case 'h': unit = 3600; number.pop_back(); break;
        default: break;
    }
    try {
        size_t used = 0;
        const double v = std::stod(number, &used);
        // Leftover characters mean a malformed number, such as "3x0m".
        if (used != number.size() || v <= 0) return false;
        seconds = v * unit;
        return true;
    } catch (...) {
        return false;
    }
}

// The options are bound by reference, so o must outlive the parsing of the command line.
CLI::App* AddSimCommand(CLI::App& app, SimOptions& o) {
    CLI::App* sim = app.add_subcommand(
        "sim", "Balance simulator: plays the game headless on simulated time with a scripted player and writes "
               "timeline.csv, events.csv, summary.json and report.html into --out");
    sim->add_option("--hours", o.hours, "Simulated hours to play (default 24)")->check(CLI::PositiveNumber);
    sim->add_option("--policy", o.policy,
                    "idle: closes panels and collects; buyer: also buys the cheapest affordable level-up or track, "
                    "levels up, opens gift boxes and claims mega horses; active: also taps the track, takes boost "
                    "offers with their videos and visits (--visit-minutes on, --away-hours away)")
        ->check(CLI::IsMember({"idle", "buyer", "active"}));
    sim->add_option("--seed", o.seed, "Seed of the run (default 1)");
    sim->add_option("--seeds", o.seeds, "A range of seeds, A..B: the summary and plots give median and range");
    sim->add_option("-j,--jobs", o.jobs, "Seeds played at once, each in its own process (default 1)")
        ->check(CLI::Range(1, 256));
    sim->add_option("--content", o.contentDir, "Folder of the game content (default: the installed content)");
    sim->add_option("--out", o.out, "Folder for the results");
    sim->add_option("--from-save", o.fromSave, "Start from a copy of this save folder (it is never changed)");
    sim->add_option("--now", o.now, "Wall-clock time at the start (default 2026-12-22T10:00:00)");
    sim->add_option("--visit-minutes", o.visitMinutes, "active: minutes of each visit (default 20)")
        ->check(CLI::PositiveNumber);
    sim->add_option("--away-hours", o.awayHours, "active: hours away between visits (default 4)")
        ->check(CLI::NonNegativeNumber);
    sim->add_flag("--check", o.check,
                  "Read the content's prices and earnings and warn where the buyer's wait for the next purchase "
                  "passes --max-wait, naming the track and level (plays nothing)");
    sim->add_option("--max-wait", o.maxWait, "--check: longest acceptable wait, e.g. 30m, 2h, 90s (default 30m)");
    // An empty group hides an option from the help; this one and --no-report are passed by
    // SpawnChild.
    sim->add_option("--progress-fd", o.progressFd)->group("");
    sim->add_flag("--no-report", o.noReport)->group("");
    return sim;
}

// Returns 0 on success, 2 for bad options or an exception, 3 when child seeds failed and 4 when
// the report could not be written; a single seed that fails passes on its own code.
int RunSimCommand(const SimOptions& o) {
    // Comes before the --out test, since the check needs no results folder.
    if (o.check) return RunSimCheck(o);
    if (o.out.empty()) {
        std::cerr << "furlong sim: --out FOLDER is needed\n";
        return 2;
    }
    if (!LocalDateTime::ParseIso(o.now)) {
        std::cerr << "furlong sim: --now: expected a local date and time like 2026-12-22T10:00:00\n";
        return 2;
    }
    std::vector<uint64_t> seeds;
    if (!o.seeds.empty() && !ParseSeeds(o.seeds, seeds)) {
        std::cerr << "furlong sim: --seeds: expected a range like 1..8\n";
        return 2;
    }
    // Without a range the single --seed is played.
    if (seeds.empty()) seeds.push_back(o.seed);
    const fs::path out = o.out;
    try {
        fs::create_directories(out);
        // One seed writes straight into the output folder, without a seed subfolder; a range such
        // as 5..5 lands here too.
        if (seeds.size() == 1) {
            SimProgress progress(o.progressFd >= 0 ? SimProgress::Mode::Pipe : SimProgress::ForStderr(),
                                 o.hours * 3600, "", o.progressFd);
            if (const int code = RunSimSeed(o, seeds[0], out, progress); code != 0) return code;
            // A child stops here, leaving the report to the parent, which covers all seeds
            // together.
            if (o.noReport) return 0;
            return WriteSimReport(out, {out}) ? 0 : 4;
        }
        const std::vector<uint64_t> failed = RunChildren(o, seeds, out);
        if (!failed.empty()) {
            std::cerr << "furlong sim: " << failed.size() << " seed(s) failed, the first " << failed[0] << "\n";
            return 3;
        }
        std::vector<fs::path> dirs;
        // These names must match the folders RunChildren hands to the children.
        for (uint64_t s : seeds) dirs.push_back(out / ("seed-" + std::to_string(s)));
        return WriteSimReport(out, dirs) ? 0 : 4;
    } catch (const std::exception& e) {
        std::cerr << "furlong sim: " << e.what() << "\n";
        return 2;
    }
}
