// Runs the game: the store, clocks and backends, the scenes from the content, and the frame loop,
// headless on simulated time or in a window.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

struct ScriptContext;

struct GameOptions {
    bool headless = false;
    std::optional<double> runFor;  // seconds; headless default 60, the window runs until closed
    std::optional<uint64_t> seed;
    std::optional<std::string> now;  // local start time, "2026-12-22T10:00:00"
    std::string script;
    std::string dumpUi;
    std::string audioLog;  // headless: what would have played, as JSON lines
    std::string saveDir;
    std::string screenshot;
    std::string contentDir;
    bool stats = false;  // window runs: print the frame-time split at the end
    int fps = 60;
    int width = 540, height = 960;
    // Headless runs played from code (the balance simulator): called at every frame's input, after
    // the script, once the game scene runs (seconds since it started), and after every frame (its
    // number, from 1).
    std::function<void(ScriptContext&, double gameTime)> onInput;
    std::function<void(int64_t frame)> afterFrame;
    // House adverts: fill chance, load latency in seconds, every show failing to display.
    std::optional<double> adsFill, adsLatency;
    bool adsFailDisplay = false;
};

// Returns the process exit code; prints what went wrong to stderr.
int RunGame(const GameOptions& options);

// Registers every component type and script action of the game (idempotent).
void RegisterGameTypes();
