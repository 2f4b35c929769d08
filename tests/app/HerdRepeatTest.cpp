// Six owned tracks of thirty horses through the front door: two runs of one seed and one clock
// leave the same screen and the same store.
#include <gtest/gtest.h>

#include <filesystem>

#include "FurlongProcess.h"
#include "TempFolder.h"
#include "bench/HerdScenes.h"

// Prepares one store, copies it, and plays both folders for 600 simulated seconds with equal
// options. The UI dumps on standard output are compared first, then the stores as `prefs list`
// prints them.
TEST(HerdRepeat, TwoRunsOfOneSeedGiveTheSameDumpAndStore) {
    TempFolder first, second;
    {
        // The store goes out of scope before the folder is copied and before the game opens it,
        // and its contents are saved by then.
        auto store = PrefStore::OpenFolder(first.Path());
        herd::WriteOwnedTracks(*store, 30);
        store->Save();
    }
    std::filesystem::copy(first.Path(), second.Path(), std::filesystem::copy_options::recursive |
                                                           std::filesystem::copy_options::overwrite_existing);
    auto run = [](const TempFolder& save) {
        return RunFurlongProcess({"--headless", "--run-for", "600", "--save-dir", save.Path().string(), "--seed", "5",
                                  "--now", "2026-12-22T10:00:00", "--dump-ui", "-"});
    };
    const FurlongResult a = run(first), b = run(second);
    ASSERT_EQ(a.code, 0) << a.err;
    ASSERT_EQ(b.code, 0) << b.err;
    EXPECT_EQ(a.out, b.out);
    const FurlongResult storeA = RunFurlongProcess({"prefs", "list", "--save-dir", first.Path().string()});
    const FurlongResult storeB = RunFurlongProcess({"prefs", "list", "--save-dir", second.Path().string()});
    ASSERT_EQ(storeA.code, 0) << storeA.err;
    // Two stores lacking the herds would also be equal, so a key of horse 29, the thirtieth
    // counting from 0, must be present.
    EXPECT_NE(storeA.out.find("MeadowHorse_29TargetIndex"), std::string::npos) << "the herds were saved";
    EXPECT_EQ(storeA.out, storeB.out);
}
