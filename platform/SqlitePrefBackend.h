// The preference store's file: one SQLite table of entries, in WAL mode, with a format version.
#pragma once
#include <cstdint>
#include <filesystem>

#include "platform/PrefStore.h"

struct sqlite3;
struct sqlite3_stmt;

// File format (version 1):
//   PRAGMA application_id = 0x46726C67 ("Frlg"), PRAGMA user_version = 1;
//   CREATE TABLE entries(key BLOB NOT NULL PRIMARY KEY, kind INTEGER NOT NULL, value NOT NULL) WITHOUT ROWID;
//   kind 0: value is the int32 as INTEGER; kind 1: the float's IEEE-754 bits as INTEGER (exact for every
//   float, NaN and -0 included); kind 2: the text's bytes as BLOB. Keys are BLOBs so any bytes survive.
// A file that is not SQLite, carries another application id, is of a newer version, has another table
// layout or fails SQLite's quick_check is refused before anything is written to it (no WAL switch, no
// checkpoint on close); a damaged one raises PrefStoreDamaged. A new file is made complete under a
// temporary name and then put in place, so a crash during the first start never leaves half a store.
class SqlitePrefBackend : public PrefBackend {
public:
    static constexpr int32_t ApplicationId = 0x46726C67;
    static constexpr int32_t FormatVersion = 1;
    enum class Mode { ReadWrite, ReadOnly };

    // Opens `file`, creating it when absent or empty (ReadWrite). Throws PrefStoreError with a clear
    // message. ReadOnly opens an existing file (a backup) with the same checks and never writes it.
    explicit SqlitePrefBackend(const std::filesystem::path& file, Mode mode = Mode::ReadWrite);
    ~SqlitePrefBackend() override;
    SqlitePrefBackend(const SqlitePrefBackend&) = delete;
    SqlitePrefBackend& operator=(const SqlitePrefBackend&) = delete;

    std::vector<std::pair<std::string, Value>> LoadAll() override;
    void Commit(const std::vector<Change>& changes) override;

private:
    void CheckHeader() const;
    void CheckSchema();
    bool SetAsideUnfinished();
    void CheckIntegrity();
    void Exec(const char* sql, const char* doing);
    sqlite3_stmt* Prepare(const char* sql);
    [[noreturn]] void Fail(const std::string& doing) const;
    [[noreturn]] void Damaged(const std::string& what) const;
    [[noreturn]] void Unreadable() const;
    void Close();

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
};
