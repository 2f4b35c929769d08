// One seed of the simulator: the game played headless from a fresh temporary save folder.
#pragma once
#include <filesystem>

#include <nlohmann/json.hpp>

#include "app/SimOptions.h"
#include "app/SimProgress.h"

// Plays the game for `o.hours` with the policy and writes timeline.csv, events.csv,
// purchases.csv, actions.txt and summary.json into `out`. Returns the exit code.
int RunSimSeed(const SimOptions& o, uint64_t seed, const std::filesystem::path& out, SimProgress& progress);

// The process's peak resident memory in kilobytes (0 where it cannot be read).
int64_t PeakRssKb();
