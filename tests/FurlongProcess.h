// Runs the built furlong executable ($FURLONG_BIN) with arguments, capturing exit code and output.
#pragma once
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TempFolder.h"

extern char** environ;

// The code stays -1 when the program could not be started.
struct FurlongResult {
    int code = -1;
    std::string out, err;
};

// `env` adds NAME=VALUE entries in front of the inherited environment.
inline FurlongResult RunFurlongProcess(std::vector<std::string> args, const std::vector<std::string>& env = {}) {
    const char* bin = std::getenv("FURLONG_BIN");
    EXPECT_NE(bin, nullptr) << "FURLONG_BIN is not set";
    if (!bin) return {};
    TempFolder io;
    args.insert(args.begin(), bin);
    std::vector<char*> argv, envp;
    // These pointers lead into the strings of `args`, so the program path has to be inserted
    // before this and the vector left alone afterwards.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // posix_spawn takes mutable pointers and `env` is const, so a copy owns the text until the
    // call.
    std::vector<std::string> envCopy(env);
    for (auto& e : envCopy) envp.push_back(e.data());
    for (char** e = environ; *e; ++e) envp.push_back(*e);
    envp.push_back(nullptr);
    // Files take any amount of output while waitpid blocks; a full pipe with no reader would stall
    // the child.
    const auto out = io / "out", err = io / "err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    FurlongResult result;
    if (posix_spawn(&pid, bin, &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        // A death by signal is reported as shells do: signal 11 gives 139.
        result.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    // Must be read before returning, since `io` removes both files when it goes out of scope.
    result.out = TempFolder::ReadFile(out);
    result.err = TempFolder::ReadFile(err);
    return result;
}
