// The preference store on disk: exact round trips, write-behind, crashes, refused files and bad folders.
#include "platform/SqlitePrefBackend.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <atomic>
#include <map>
#include <thread>

#include "TempFolder.h"
#include "platform/PrefStore.h"

namespace {
using namespace std::string_literals;

class SqlitePrefBackendTest : public testing::Test {
protected:
    // Each call makes a separate store over the same folder, so a test can compare what one store
    // holds in memory with what another finds on disk.
    std::unique_ptr<PrefStore> Open() { return PrefStore::OpenFolder(folder_.Path()); }
    std::filesystem::path File() const { return folder_ / "prefs.db"; }
    TempFolder folder_;
};

// Keys that differ only in bytes a C string or a text column would lose or merge.
const std::string oddKeys[] = {""s,         "a"s,          "a\0"s,        "a\0b"s,   "\0"s, "\xEF\xBF\xBD"s,
                               "\xFF\xFE"s, "\x01\n\t\x1B"s, "TotalCoins"s, "totalcoins"s};

// Several of these defeat a comparison by value: -0.0f equals 0.0f, and a NaN does not equal even
// itself. The test therefore compares their bits.
const float oddFloats[] = {0.0f,          -0.0f, 0.1f, FLT_MIN, 1e-45f /* denormal */, FLT_MAX, -INFINITY,
                           std::bit_cast<float>(0x7FC00123u) /* NaN with a payload */};

const std::string oddTexts[] = {""s, "a\0b"s, "\xFF\xFE not UTF-8"s, "\xEF\xBF\xBD"s, std::string(10000, 'x')};

TEST_F(SqlitePrefBackendTest, EveryKeyAndValueSurvivesReopeningExactly) {
    // Run twice, on the store that made the changes and on one reopened from the file, so both
    // must give the same answers.
    auto check = [](const PrefStore& store) {
        // Each key's value is its index, so merged keys show up. If keys were cut at the first
        // NUL, "a", "a\0" and "a\0b" would share one entry, and index 1 would read back as 3.
        for (size_t i = 0; i < std::size(oddKeys); ++i)
            EXPECT_EQ(store.GetInt("key/" + oddKeys[i], -1), static_cast<int32_t>(i)) << "key " << i;
        for (size_t i = 0; i < std::size(oddFloats); ++i)
            EXPECT_EQ(std::bit_cast<uint32_t>(store.GetFloat("float" + std::to_string(i))),
                      std::bit_cast<uint32_t>(oddFloats[i]))
                << "float " << i;
        for (size_t i = 0; i < std::size(oddTexts); ++i)
            EXPECT_EQ(store.GetString("text" + std::to_string(i), "absent"), oddTexts[i]) << "text " << i;
        EXPECT_EQ(store.GetInt("min"), INT32_MIN);
        EXPECT_EQ(store.GetInt("max"), INT32_MAX);
        EXPECT_FALSE(store.HasKey("deleted"));
        EXPECT_EQ(store.KindOf("retyped"), PrefStore::Kind::Text);
    };
    {
        auto store = Open();
        for (size_t i = 0; i < std::size(oddKeys); ++i)
            store->SetInt("key/" + oddKeys[i], static_cast<int32_t>(i));
        for (size_t i = 0; i < std::size(oddFloats); ++i)
            store->SetFloat("float" + std::to_string(i), oddFloats[i]);
        for (size_t i = 0; i < std::size(oddTexts); ++i) store->SetString("text" + std::to_string(i), oddTexts[i]);
        store->SetInt("min", INT32_MIN);
        store->SetInt("max", INT32_MAX);
        store->SetInt("deleted", 1);
        store->SetInt("retyped", 1);
        // Puts the first values in the file before the delete and the change of kind below. The
        // second Save then has to remove one existing row and replace another, not just leave out
        // changes that never reached the disk.
        store->Save();
        store->DeleteKey("deleted");
        store->SetString("retyped", "now text");
        // Checked before the second Save: reads must already see changes that are still waiting to
        // be written.
        check(*store);
        store->Save();
    }
    const auto reopened = Open();
    check(*reopened);
    // The extra 3 are "min", "max" and "retyped", so the whole is 10 + 8 + 5 + 3 = 26. A deleted
    // key that lingered, or an entry left over from the old kind, would raise the count.
    EXPECT_EQ(reopened->List().size(), std::size(oddKeys) + std::size(oddFloats) + std::size(oddTexts) + 3);
}

TEST_F(SqlitePrefBackendTest, ChangesReachTheFileOnlyWhenTickOrSaveWritesThem) {
    auto store = Open();
    store->SetInt("saved", 1);
    store->Save();
    // Gives the store a time to count from while nothing is waiting. The tick at 10.9 comes 0.9
    // later and must not write; the one at 11.0 comes a full 1.0 later and must.
    store->Tick(10.0);
    store->SetInt("coins", 5);
    store->DeleteKey("saved");
    store->Tick(10.9);
    {
        const auto reader = Open();  // a second connection sees only what is in the file
        EXPECT_FALSE(reader->HasKey("coins"));
        // A deletion waits like any other change: the key is gone from the first store but still
        // in the file.
        EXPECT_TRUE(reader->HasKey("saved"));
    }
    store->Tick(11.0);
    // Opened while the first store is still open, so it was the tick that wrote the changes and
    // not the closing of the store.
    const auto reader = Open();
    EXPECT_EQ(reader->GetInt("coins"), 5);
    EXPECT_FALSE(reader->HasKey("saved"));
}

TEST_F(SqlitePrefBackendTest, CrashKeepsEverySavedChangeAndNothingElse) {
    // EXPECT_EXIT runs the block in a child process, so _Exit ends only the child, and the parent
    // can then open the folder the child left behind.
    EXPECT_EXIT(
        {
            auto store = Open();
            for (int i = 0; i < 1000; ++i) store->SetInt("saved" + std::to_string(i), i);
            store->Save();
            store->SetInt("unsaved", 1);
            std::_Exit(0);  // no destructors, no checkpoint: the WAL is left as a crash leaves it
        },
        testing::ExitedWithCode(0), "");
    const auto store = Open();
    EXPECT_EQ(store->GetInt("saved999", -1), 999);
    // Exactly the thousand saved entries: the log left behind is replayed in full, and the change
    // made after Save was never in it.
    EXPECT_EQ(store->List().size(), 1000u);
    EXPECT_FALSE(store->HasKey("unsaved"));
}

// Runs statements on the file through plain SQLite, past the store, to make files the store would
// not write itself. The ASSERT leaves only this helper, not the test that calls it.
void Sql(const std::filesystem::path& file, const std::string& sql, bool keepWal = false) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // SQLite normally copies the WAL into the main file and deletes it when the last connection
    // closes. This switch leaves the WAL in place, so the changes exist only there.
    if (keepWal) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// Size and digest of every file in the folder but the shared-memory index, by name.
std::map<std::string, std::pair<size_t, size_t>> Contents(const std::filesystem::path& folder) {
    std::map<std::string, std::pair<size_t, size_t>> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // The index is scratch data that SQLite rebuilds from the WAL, and merely opening the
        // database may create or change it. The WAL itself is still compared.
        if (entry.path().extension() == ".db-shm") continue;
        const std::string bytes = TempFolder::ReadFile(entry.path());
        files[entry.path().filename().string()] = {bytes.size(), std::hash<std::string>{}(bytes)};
    }
    return files;
}

TEST_F(SqlitePrefBackendTest, RefusesFilesThatAreNotAStoreOfAKnownVersionAndLeavesThemAlone) {
    const std::string ours = std::to_string(SqlitePrefBackend::ApplicationId);
    // Needs no Save: the store writes its waiting changes when it is destroyed at the end of the
    // lambda, which also closes the file before a case alters it.
    auto makeOurs = [&](const std::filesystem::path& file) {
        auto store = PrefStore::OpenFolder(file.parent_path());
        store->SetInt("TotalCoins", 8);
    };
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        const char* message;
        bool damaged = false;  // ours but unsound: a backup may bring it back
    };
    auto makeBig = [&](const std::filesystem::path& file) {
        {
            auto store = PrefStore::OpenFolder(file.parent_path());
            for (int i = 0; i < 2000; ++i) store->SetString("key" + std::to_string(i), std::string(40, 'v'));
        }
        // The cases below cut the file at 5000 bytes and overwrite bytes up to 12688, so it must
        // be well beyond both. The values alone come to 2000 * 40 = 80000 bytes.
        ASSERT_GT(std::filesystem::file_size(file), 20000u);
    };
    const Case cases[] = {
        {"text", [](auto& f) { TempFolder::WriteFile(f, "TotalCoins=8\n"); }, "not an SQLite database"},
        {"another program's database",
         [](auto& f) { Sql(f, "CREATE TABLE entries(key, kind, value); INSERT INTO entries VALUES(1, 2, 3)"); },
         "another program"},
        {"newer version",
         [&](auto& f) {
             makeOurs(f);
             // Only the version number changes; the table and the application id remain those of a
             // real store, so the refusal must come from the version.
             Sql(f, "PRAGMA user_version=2");
         },
         "format version 2, newer"},
        {"newer version still in the WAL",
         [&](auto& f) {
             makeOurs(f);
             // Kept in the WAL, so the main file alone still shows the old version. The store has
             // to read the version through SQLite to see 7, and must refuse without folding the
             // WAL into the file.
             Sql(f, "PRAGMA user_version=7; INSERT INTO entries VALUES(x'41', 0, 1)", true);
         },
         "format version 7, newer"},
        {"our id without the table",
         [&](auto& f) { Sql(f, "PRAGMA application_id=" + ours + "; PRAGMA user_version=1; CREATE TABLE t(x)"); },
         "no entries table", true},
        {"our id with a look-alike table that has no key",
         [&](auto& f) {
             // The column names are right but there is no primary key, so checking for the table's
             // name or columns is not enough.
             Sql(f, "PRAGMA application_id=" + ours + "; PRAGMA user_version=1; CREATE TABLE entries(key, kind, value)");
         },
         "not laid out as this game makes it", true},
        {"cut short",
         [&](auto& f) {
             makeBig(f);
             // 5000 bytes end partway through the second 4096-byte page, so the file is shorter
             // than its own header says.
             std::filesystem::resize_file(f, 5000);
         },
         "refusing to open", true},
        {"a page overwritten",
         [&](auto& f) {
             makeBig(f);
             std::string bytes = TempFolder::ReadFile(f);
             // Overwrites bytes 12388 to 12687, inside the fourth 4096-byte page. The header and
             // the file size stay right, so the damage shows only when the pages themselves are
             // checked.
             for (size_t i = 3 * 4096 + 100; i < 3 * 4096 + 400; ++i) bytes[i] = '\x5A';
             TempFolder::WriteFile(f, bytes);
         },
         "integrity check", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const auto file = folder / "prefs.db";
        c.make(file);
        // Taken after the case has made its file and before the store sees it, so the comparison
        // at the end covers only what the refused opening did, including files it might add.
        const auto before = Contents(folder.Path());
        try {
            PrefStore::OpenFolder(folder.Path());
            ADD_FAILURE() << "opened";
        } catch (const PrefStoreError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
            // The handler takes the base type; the cast finds out whether the error is the
            // narrower PrefStoreDamaged. A newer version or another program's file must not count
            // as damage.
            EXPECT_EQ(dynamic_cast<const PrefStoreDamaged*>(&e) != nullptr, c.damaged) << e.what();
        }
        EXPECT_EQ(Contents(folder.Path()), before);
    }
}

// A file made by earlier builds (table made first, then switched to WAL) opens as it is.
TEST_F(SqlitePrefBackendTest, AStoreOfTheFirstFormatStillOpens) {
    // The row is written as raw blobs, as the store keeps its keys, and must read back as the text
    // "12" under "TotalCoins".
    Sql(File(), "CREATE TABLE entries(key BLOB NOT NULL PRIMARY KEY, kind INTEGER NOT NULL, value NOT NULL) WITHOUT "
                "ROWID; PRAGMA application_id=" + std::to_string(SqlitePrefBackend::ApplicationId) +
                    "; PRAGMA user_version=1; PRAGMA journal_mode=WAL; INSERT INTO entries VALUES(x'546F74616C436F696E73', 2, x'3132')");
    auto store = Open();
    EXPECT_EQ(store->GetString("TotalCoins"), "12");
    store->SetInt("x", 1);
    store->Save();
    // A second store reads the file while the first is still open, so the old file has been
    // written to by Save and not only read.
    EXPECT_EQ(Open()->GetInt("x"), 1);
}

// What a stop during the very first start can leave: nothing, an empty file, our own half-made
// temporary file, or (from older builds) a file with an SQLite header and no table yet.
TEST_F(SqlitePrefBackendTest, WhatAStopDuringTheFirstStartLeavesIsMadeAnew) {
    struct Case {
        const char* name;
        std::function<void(const TempFolder&)> make;
        const char* keptAs;  // where the leftover is kept, if anywhere
    };
    const Case cases[] = {
        {"nothing", [](const TempFolder&) {}, nullptr},
        {"an empty file", [](const TempFolder& d) { TempFolder::WriteFile(d / "prefs.db", ""); }, nullptr},
        {"a temporary file of a stopped start",
         [](const TempFolder& d) { TempFolder::WriteFile(d / "prefs.db.new-999999999-1", "half"); }, nullptr},
        {"an older build's unfinished file",
         [](const TempFolder& d) { Sql(d / "prefs.db", "CREATE TABLE x(a); DROP TABLE x"); }, "prefs.db.unfinished"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        c.make(folder);
        {
            // The scope closes this store, and so writes its change, before the next line opens
            // the folder again.
            auto store = PrefStore::OpenFolder(folder.Path());
            store->SetInt("k", 7);
        }
        EXPECT_EQ(PrefStore::OpenFolder(folder.Path())->GetInt("k"), 7);
        // Neither this start's own temporary file nor one left by a stopped start may remain once
        // the store is open.
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
            EXPECT_EQ(entry.path().filename().string().find(".new-"), std::string::npos) << entry.path();
        }
        if (c.keptAs) {
            EXPECT_TRUE(std::filesystem::exists(folder / c.keptAs));
        }
    }
}

TEST_F(SqlitePrefBackendTest, StartsAtTheSameMomentMakeOneStore) {
    // Which thread gets ahead differs from run to run, so the race is tried ten times, each in a
    // fresh folder.
    for (int round = 0; round < 10; ++round) {
        TempFolder folder;
        std::vector<std::thread> starts;
        // Sized before the threads start and not resized after, so each thread can write its own
        // slot without a lock.
        std::vector<std::string> errors(6);
        std::atomic<int> ready{0};
        for (size_t i = 0; i < errors.size(); ++i)
            starts.emplace_back([&, i] {
                ++ready;
                // A busy wait that holds each thread until all six are running, so that the
                // openings overlap as closely as possible. Without it the first might finish
                // before the last was created.
                while (ready < static_cast<int>(errors.size())) {
                }
                try {
                    auto store = PrefStore::OpenFolder(folder.Path());
                    store->SetInt("start" + std::to_string(i), 1);
                } catch (const std::exception& e) {
                    // An exception that left the thread's function would end the whole process, so
                    // its message is kept and checked after the join.
                    errors[i] = e.what();
                }
            });
        for (auto& t : starts) t.join();
        for (const auto& e : errors) EXPECT_EQ(e, "");
        // Each start wrote a different key, so six entries mean that no start replaced the file
        // another had already written to.
        EXPECT_EQ(PrefStore::OpenFolder(folder.Path())->List().size(), errors.size()) << "every start wrote to one store";
    }
}

TEST_F(SqlitePrefBackendTest, FolderThatCannotBeMadeOrWrittenIsAClearError) {
    // A plain file cannot hold a folder, so the first path below cannot be made whatever the
    // user's rights.
    TempFolder::WriteFile(folder_ / "plain-file", "x");
    // Root may write anywhere a mode allows, so these are unwritable by their nature, not by mode bits.
    const std::filesystem::path folders[] = {folder_ / "plain-file" / "furlong", "/proc/furlong-test",
                                             "/proc/self"};
    for (const auto& folder : folders) {
        SCOPED_TRACE(folder.string());
        try {
            PrefStore::OpenFolder(folder);
            ADD_FAILURE() << "opened";
        } catch (const PrefStoreError& e) {
            // The message must name the folder that was asked for, even when the step that failed
            // was on its parent.
            EXPECT_NE(std::string(e.what()).find(folder.string()), std::string::npos) << e.what();
        }
    }
}
}  // namespace
