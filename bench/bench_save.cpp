// Saves of 100 000 entries: the open with its checks, a backup, and an export and import round trip.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/PrefStore.h"
#include "platform/SaveArchive.h"
#include "platform/SaveBackups.h"

namespace {
constexpr int Entries = 100000;

// A save folder of `Entries` entries of the three kinds, made once.
const std::filesystem::path& BigSave() {
    // A static initialised by a lambda: the first benchmark that asks pays for building the save,
    // in its setup, and the later ones reuse the folder.
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "furlong-bench-XXXXXX").string();
        // mkdtemp fills in the name inside `pattern`, which from here on is the real path. A
        // failure ends the program, as no benchmark here can work without the folder.
        if (!mkdtemp(pattern.data())) std::abort();
        auto store = PrefStore::OpenFolder(pattern);
        for (int i = 0; i < Entries; ++i) {
            const std::string key = "Map" + std::to_string(i % 50) + "Horse_" + std::to_string(i) + "position";
            // The kinds alternate by i % 3: entry 3 is an integer, 4 the float 2.0, and 5 the text
            // "(5.5, 0.0, -3.25)".
            if (i % 3 == 0) store->SetInt(key, i);
            else if (i % 3 == 1) store->SetFloat(key, static_cast<float>(i) * 0.5f);
            else store->SetString(key, "(" + std::to_string(i) + ".5, 0.0, -3.25)");
        }
        store->Save();
        std::atexit([] { std::filesystem::remove_all(BigSave()); });
        return std::filesystem::path(pattern);
    }();
    return folder;
}

void BM_OpenWithChecks100k(benchmark::State& state) {
    const auto& folder = BigSave();
    // The opened store is a temporary, so closing it again is part of each iteration's time.
    for (auto _ : state) benchmark::DoNotOptimize(PrefStore::OpenFolder(folder));
}
BENCHMARK(BM_OpenWithChecks100k)->Unit(benchmark::kMillisecond);

void BM_Backup100k(benchmark::State& state) {
    const auto& folder = BigSave();
    // Set up once, so the loop times only the taking of a backup.
    SaveBackups backups(folder);
    for (auto _ : state) benchmark::DoNotOptimize(backups.Take("bench", "2026-12-22T10:00:00"));
}
BENCHMARK(BM_Backup100k)->Unit(benchmark::kMillisecond);

void BM_ExportEncode100k(benchmark::State& state) {
    // The list is held by value, because the store it comes from is gone at the end of this
    // statement.
    const auto entries = PrefStore::OpenFolder(BigSave())->List();
    for (auto _ : state) benchmark::DoNotOptimize(SaveArchive::Encode(entries));
}
BENCHMARK(BM_ExportEncode100k)->Unit(benchmark::kMillisecond);

void BM_ImportDecode100k(benchmark::State& state) {
    const std::string text = SaveArchive::Encode(PrefStore::OpenFolder(BigSave())->List());
    // Shows the size of the encoded text next to the timing, in whole KiB rounded down.
    state.SetLabel(std::to_string(text.size() / 1024) + " KiB");
    for (auto _ : state) benchmark::DoNotOptimize(SaveArchive::Decode(text));
}
BENCHMARK(BM_ImportDecode100k)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
