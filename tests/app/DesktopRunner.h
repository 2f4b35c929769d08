// Runs the built furlong executable with a window for the desktop tests: offscreen through SDL's
// EGL driver, else under Xvfb; reports when neither can open a window so tests can skip.
#pragma once
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "TempFolder.h"

extern char** environ;

class DesktopRunner {
public:
    struct Result {
        int code = -1;
        std::string err;
    };
    enum class Method { Offscreen, Xvfb, Bare, None };  // Bare: the environment as it is

    static const char* Binary() { return std::getenv("FURLONG_BIN"); }

    // Runs `furlong args...` the chosen way, with NAME=VALUE entries added to the environment and
    // NAMEs in `unset` removed.
    static Result Run(Method how, std::vector<std::string> args, const std::filesystem::path& io,
                      const std::vector<std::string>& env = {}, const std::vector<std::string>& unset = {}) {
        const char* bin = Binary();
        if (!bin || how == Method::None) return {};
        args.insert(args.begin(), bin);
        std::string program = bin;
        std::vector<std::string> extra(env);
        if (how == Method::Offscreen) {
            extra.push_back("SDL_VIDEODRIVER=offscreen");
        } else if (how == Method::Xvfb) {
            program = "/usr/bin/xvfb-run";
            args.insert(args.begin(), {program, "-a", "-s", "-screen 0 1280x1024x24"});
        }
        std::vector<std::string> envStore(extra);
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('='));
            bool drop = name == "SDL_VIDEODRIVER" && how != Method::Bare;
            for (auto& u : unset) drop = drop || name == u;
            for (auto& x : extra) drop = drop || name == x.substr(0, x.find('='));
            if (!drop) envStore.push_back(entry);
        }
        std::vector<char*> argv, envp;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& e : envStore) envp.push_back(e.data());
        envp.push_back(nullptr);
        const auto err = io / "stderr.txt";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = 0;
        Result r;
        if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
            int status = 0;
            waitpid(pid, &status, 0);
            r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        posix_spawn_file_actions_destroy(&actions);
        r.err = TempFolder::ReadFile(err);
        return r;
    }

    // The first way that opens a window on this machine (checked once); FURLONG_TEST_WINDOW=xvfb
    // or offscreen picks one.
    static Method Available() {
        static const Method m = [] {
            TempFolder t;
            const char* pick = std::getenv("FURLONG_TEST_WINDOW");
            for (Method how : {Method::Offscreen, Method::Xvfb}) {
                if (pick && std::string(pick) != (how == Method::Xvfb ? "xvfb" : "offscreen")) continue;
                if (how == Method::Xvfb && access("/usr/bin/xvfb-run", X_OK) != 0) continue;
                const Result r = Run(how, {"--run-for", "0.1", "--save-dir", (t / "save").string()}, t.Path());
                if (r.code == 0) return how;
            }
            return Method::None;
        }();
        return m;
    }
};
