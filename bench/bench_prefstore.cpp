// Preference store speed: keyed reads against a plain hash map, the coin update, and a large save.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/GameManager.h"
#include "platform/PrefStore.h"

namespace {
// A store shaped like the game's: per-track values and horse snapshots of ten tracks, and the globals.
std::vector<std::string> GameKeys() {
    // Builds 8 global keys and, for each of ten tracks, 10 track keys plus 20 horses with 5 keys
    // each: 8 + 10 * (10 + 100) = 1108, all different. Examples are "Map3CurrantLevel" and
    // "Map10Horse_19Tag".
    static const char* trackSuffixes[] = {"ThisIslocked", "CurrantLevel", "RatingIsFiveStar", "MapRate",
                                          "WasTargetLevel", "TargetLevelIndex", "HoresEarnCoin",
                                          "LevelUpdateValue", "TotalHores", "CurrantSpeedBonus"};
    static const char* horseSuffixes[] = {"position", "Rotation", "TargetPosition", "Tag", "TargetIndex"};
    std::vector<std::string> keys = {"TotalCoins", "GiftBoxCounter", "zuri_deng_ji", "zuri_deng_ji_pro",
                                     "TargetLevelNo", "GameTutorial", "CameraView", "Sound"};
    for (int track = 1; track <= 10; ++track) {
        const std::string map = "Map" + std::to_string(track);
        for (const char* s : trackSuffixes) keys.push_back(map + s);
        for (int horse = 0; horse < 20; ++horse)
            for (const char* s : horseSuffixes) keys.push_back(map + "Horse_" + std::to_string(horse) + s);
    }
    return keys;
}

// One of the generated keys, so the lookups below are hits; it must stay in step with the names in
// GameKeys.
const std::string lookupKey = "Map3CurrantLevel";

void BM_StoreGetInt(benchmark::State& state) {
    PrefStore store;
    int i = 0;
    for (const auto& key : GameKeys()) store.SetInt(key, i++);
    // Returns the stored 229, the key's position in the list, and not the default 1.
    for (auto _ : state) benchmark::DoNotOptimize(store.GetInt(lookupKey, 1));
}
BENCHMARK(BM_StoreGetInt);

// The yardstick for BM_StoreGetInt: same keys, same values, same lookup, in a bare hash map.
void BM_UnorderedMapFind(benchmark::State& state) {
    std::unordered_map<std::string, int> map;
    int i = 0;
    for (const auto& key : GameKeys()) map[key] = i++;
    for (auto _ : state) {
        const auto it = map.find(lookupKey);
        benchmark::DoNotOptimize(it == map.end() ? 1 : it->second);
    }
}
BENCHMARK(BM_UnorderedMapFind);

// The coin balance is 64-bit decimal text: read, parse, add, format, write.
void BM_TotalCoinsAdd(benchmark::State& state) {
    PrefStore store;
    for (const auto& key : GameKeys()) store.SetInt(key, 0);
    // Replaces the integer the loop above stored under this key with text. The amount is past the
    // 32-bit signed limit of 2147483647, so the full 64-bit path is exercised.
    store.SetString("TotalCoins", "4000000000");
    const int64_t n = 37;
    for (auto _ : state) {
        const std::string text = store.GetString("TotalCoins", "8");
        int64_t coins = 0;
        // The result code is not looked at; text that does not parse would leave `coins` at 0.
        std::from_chars(text.data(), text.data() + text.size(), coins);
        coins += n;
        // The longest 64-bit value takes 20 characters with its sign. to_chars writes no
        // terminator, so the view below takes its length from the end pointer.
        char buf[24];
        const auto end = std::to_chars(buf, buf + sizeof buf, coins).ptr;
        store.SetString("TotalCoins", std::string_view(buf, static_cast<size_t>(end - buf)));
    }
    benchmark::DoNotOptimize(store.GetString("TotalCoins"));
}
BENCHMARK(BM_TotalCoinsAdd);

// The same through the balance property, as a crossing pays: read, saturating add, write.
void BM_TotalCoinsPropertyAdd(benchmark::State& state) {
    PrefStore store;
    // The balance property is given no store, so it has to find this one through the main pointer.
    PrefStore::SetMain(&store);
    for (const auto& key : GameKeys()) store.SetInt(key, 1);
    store.SetString("TotalCoins", "4000000000");
    for (auto _ : state) GameManager::TotalCoins += 3;
    benchmark::DoNotOptimize(store.GetString("TotalCoins"));
    PrefStore::SetMain(nullptr);
}
BENCHMARK(BM_TotalCoinsPropertyAdd);

// 100 000 writes of all three kinds, then one durable save. Arg 0: into a new file; 1: over existing keys.
void BM_Write100kThenSave(benchmark::State& state) {
    // The keys are built before the loop, so string assembly for them is not timed.
    constexpr int count = 100000;
    std::vector<std::string> keys;
    keys.reserve(count);
    for (int i = 0; i < count; ++i)
        keys.push_back("Map" + std::to_string(i % 10) + "Horse_" + std::to_string(i) + "position");
    // A writable array, since mkdtemp replaces the X characters in place.
    char tmpl[] = "/tmp/furlong-bench-XXXXXX";
    const std::filesystem::path root = mkdtemp(tmpl);
    int round = 0;
    for (auto _ : state) {
        // Choosing the folder and opening the store are not timed. With argument 0 each round gets
        // a folder of its own; with 1 they share "same", which from the second round on holds the
        // keys of the round before.
        state.PauseTiming();
        const auto folder = root / (state.range(0) == 0 ? std::to_string(round) : std::string("same"));
        auto store = PrefStore::OpenFolder(folder);
        // Raised before the writes, so each round stores different values: key 0 gets 1, then 2,
        // then 3. An overwrite therefore always changes the entry.
        ++round;
        state.ResumeTiming();
        for (int i = 0; i < count; ++i) {
            switch (i % 3) {
                case 0: store->SetInt(keys[i], i + round); break;
                case 1: store->SetFloat(keys[i], static_cast<float>(i + round) * 0.5f); break;
                default: store->SetString(keys[i], "(12.5, 0.0, " + std::to_string(round) + ".25)"); break;
            }
        }
        // Inside the timed part, so the figure covers the writes and the save together.
        store->Save();
        state.PauseTiming();
        // Closing the store happens with the clock stopped, and before the next round opens the
        // same folder.
        store.reset();
        state.ResumeTiming();
    }
    std::filesystem::remove_all(root);
}
// The count is fixed at five because each iteration already makes 100 000 writes and a save.
BENCHMARK(BM_Write100kThenSave)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);
}  // namespace

BENCHMARK_MAIN();
