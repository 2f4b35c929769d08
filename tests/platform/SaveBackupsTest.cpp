// Backups of the store: a checked copy of one moment, named in order, pruned, and the newest good one found.
#include "platform/SaveBackups.h"

#include <gtest/gtest.h>

#include <thread>

#include "TempFolder.h"
#include "platform/PrefStore.h"

namespace {
// Takes backups of a preference store kept in a temporary folder and opens them read-only to see
// what they hold. The store and the backups work on the same folder, and a backup sees only what
// Save has written. The folder is declared first so that it exists before both and goes last.
struct SaveBackupsTest : testing::Test {
    TempFolder folder;
    std::unique_ptr<PrefStore> store = PrefStore::OpenFolder(folder.Path());
    SaveBackups backups{folder.Path()};
};

TEST_F(SaveBackupsTest, ABackupIsACheckedCopyOfWhatIsSaved) {
    store->SetString("TotalCoins", "120");
    store->Save();
    store->SetString("TotalCoins", "999");  // not saved yet: not in the backup
    const auto file = backups.Take("1min", "2026-12-22T10:01:00");
    // The name is built from a running number, the time without its punctuation and the reason.
    EXPECT_EQ(file.filename(), "backup-000001-20261222-100100-1min.db");
    const auto copy = PrefStore::OpenReadOnly(file);
    EXPECT_EQ(copy->GetString("TotalCoins"), "120");
    EXPECT_FALSE(std::filesystem::exists(file.string() + "-wal")) << "a backup is one file";

    const auto list = backups.List();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].time, "2026-12-22T10:01:00");
    EXPECT_EQ(list[0].reason, "1min");
}

TEST_F(SaveBackupsTest, TakenWhileTheGameWritesItIsOneMoment) {
    std::vector<std::string> keys;
    for (int k = 0; k < 50; ++k) keys.push_back(std::string("k") += std::to_string(k));
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        for (int i = 0; !stop; ++i) {
            // A round gives the 50 keys one value and saves them together, so a copy with mixed
            // values would have caught half a save; a copy from before the first save reads -1
            // throughout.
            for (const auto& key : keys) store->SetInt(key, i);
            store->Save();
        }
    });
    for (int n = 0; n < 5; ++n) {
        const auto copy = PrefStore::OpenReadOnly(backups.Take("test", "2026-12-22T10:00:00"));
        const int32_t first = copy->GetInt(keys[0], -1);
        for (const auto& key : keys) EXPECT_EQ(copy->GetInt(key, -1), first) << key;
    }
    stop = true;
    writer.join();
}

TEST_F(SaveBackupsTest, OnlyTheNewestAreKeptAndTheNewestGoodOneIsFound) {
    store->SetInt("n", 0);
    store->Save();
    std::filesystem::path last;
    for (size_t i = 0; i < SaveBackups::Keep + 3; ++i) last = backups.Take("quit", "2026-12-22T10:00:00");
    auto list = backups.List();
    ASSERT_EQ(list.size(), SaveBackups::Keep);
    // Numbers go on rising while the oldest three files are removed, so 4 is the lowest left.
    EXPECT_EQ(list.front().number, static_cast<int64_t>(SaveBackups::Keep + 3));
    EXPECT_EQ(list.back().number, 4);
    EXPECT_EQ(backups.NewestGood(), last);

    // A damaged newest backup and a copy stopped halfway are passed over.
    std::filesystem::resize_file(last, 1000);
    TempFolder::WriteFile(folder / "backups" / ".partial-999999999.db", "half");
    EXPECT_EQ(backups.NewestGood(), list[1].file);
    // The next backup also clears away the leftover partial file.
    backups.Take("quit", "2026-12-22T10:00:00");
    EXPECT_FALSE(std::filesystem::exists(folder / "backups" / ".partial-999999999.db"));
}

TEST_F(SaveBackupsTest, AStoreThatCannotBeCopiedLeavesNoBackup) {
    // Closes the store first, so that it neither holds prefs.db open nor saves to it after the
    // file is overwritten.
    store.reset();
    TempFolder::WriteFile(folder / "prefs.db", std::string(8192, 'x'));
    EXPECT_THROW(backups.Take("quit", "2026-12-22T10:00:00"), PrefStoreError);
    EXPECT_TRUE(backups.List().empty());
}
}  // namespace
