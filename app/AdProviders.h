// The advert and attribution providers of a run: the house adverts on the scene's clock and the
// attribution journal in the save folder.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>

// Command-line changes to the house adverts' settings.
struct AdOverrides {
    std::optional<double> fill;
    std::optional<double> latency;
    bool failDisplay = false;
};

// Installs the providers; without valid advert settings the silent ones stay (adverts are off).
void InstallAdProviders(const AdOverrides& overrides, const std::filesystem::path& saveDir, uint64_t seed);
// Back to the silent providers, with no notification left queued.
void RemoveAdProviders();
