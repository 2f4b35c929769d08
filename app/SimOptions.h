// The options of `furlong sim`.
#pragma once
#include <cstdint>
#include <string>

struct SimOptions {
    double hours = 24;
    std::string policy = "buyer";
    uint64_t seed = 1;
    std::string seeds;  // "A..B"
    int jobs = 1;
    std::string contentDir;
    std::string out;
    std::string fromSave;
    std::string now = "2026-12-22T10:00:00";  // the wall clock at the start: a fixed one keeps runs repeatable
    // The active player's visits: minutes playing, then hours away (the welcome-back panel), repeated.
    double visitMinutes = 20, awayHours = 4;
    bool check = false;
    std::string maxWait = "30m";
    // Set by the process that runs several seeds for each of its children.
    int progressFd = -1;
    bool noReport = false;
};
