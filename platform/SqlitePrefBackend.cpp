// The preference store's SQLite file: format checks, schema, loading and the one-transaction commit.
#include "platform/SqlitePrefBackend.h"

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdio.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <system_error>

#include "platform/Log.h"

namespace {
constexpr const char* CreateSql =
    "CREATE TABLE entries(key BLOB NOT NULL PRIMARY KEY, kind INTEGER NOT NULL, value NOT NULL) WITHOUT ROWID";
constexpr int KindInt = 0, KindFloat = 1, KindText = 2;

int32_t BigEndian32(const unsigned char* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
                                static_cast<uint32_t>(p[2]) << 8 | static_cast<uint32_t>(p[3]));
}

std::string Hex(int32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", static_cast<uint32_t>(v));
    return buf;
}

// Refusals name the file, say what it is, and that it was not changed.
PrefStoreError Refusal(const std::filesystem::path& file, const std::string& what) {
    return PrefStoreError("refusing to open " + file.string() + ": " + what + "; the file was left untouched");
}

void CheckIdentity(const std::filesystem::path& file, int32_t applicationId, int32_t version) {
    if (applicationId != SqlitePrefBackend::ApplicationId)
        throw Refusal(file, "it is an SQLite database of another program (application id " + Hex(applicationId) +
                                "), not a Furlong preference store");
    if (version > SqlitePrefBackend::FormatVersion)
        throw Refusal(file, "it is a preference store of format version " + std::to_string(version) +
                                ", newer than this game knows (" +
                                std::to_string(SqlitePrefBackend::FormatVersion) + ")");
    if (version < 1) throw Refusal(file, "it is not a finished Furlong preference store (no format version)");
}

// A key for a log line: bytes outside printable ASCII as \xNN.
std::string Printable(const std::string& key) {
    std::string out;
    for (const char c : key) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7F && u != '\\') {
            out += c;
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", u);
            out += buf;
        }
    }
    return out;
}

void SyncPath(const std::filesystem::path& path, int flags) {
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Makes a complete store (table, ids, WAL mode) under a temporary name, synced, and links it in place
// only if no file is there yet: two first starts at once end with one store, and a crash while making
// it leaves only the temporary file, which a later start removes.
void CreateStoreFile(const std::filesystem::path& file) {
    const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
    std::error_code ec;
    const std::string prefix = file.filename().string() + ".new-";
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        const pid_t owner = static_cast<pid_t>(std::atol(name.c_str() + prefix.size()));
        if (owner > 0 && ::kill(owner, 0) == 0) continue;  // still being made
        std::error_code ignored;
        std::filesystem::remove(entry.path(), ignored);
    }
    const std::filesystem::path temp =
        folder / (prefix + std::to_string(::getpid()) + "-" + std::to_string(reinterpret_cast<uintptr_t>(&ec)));
    auto fail = [&](sqlite3* db, const std::string& doing) {
        std::string message = doing + " " + file.string();
        if (db) message += std::string(": ") + sqlite3_errmsg(db);
        sqlite3_close(db);
        std::error_code ignored;
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            std::filesystem::remove(temp.string() + suffix, ignored);
        throw PrefStoreError(message);
    };
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(temp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK)
        fail(db, "cannot create the store file");
    const std::string sql = std::string("PRAGMA journal_mode=WAL; BEGIN IMMEDIATE; ") + CreateSql +
                            "; PRAGMA application_id=" + std::to_string(SqlitePrefBackend::ApplicationId) +
                            "; PRAGMA user_version=" + std::to_string(SqlitePrefBackend::FormatVersion) + "; COMMIT";
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) fail(db, "cannot create the store file");
    // Closing folds the WAL into the file and removes it: the file alone is the whole store.
    if (sqlite3_close(db) != SQLITE_OK) fail(db, "cannot create the store file");
    SyncPath(temp, O_RDONLY);
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, file.c_str(), RENAME_NOREPLACE) != 0) {
        const int err = errno;
        std::filesystem::remove(temp, ec);
        // Another start made it first: that one is the store.
        if (err != EEXIST)
            throw PrefStoreError("cannot create the store file " + file.string() + ": " + std::strerror(err));
    }
    SyncPath(folder, O_RDONLY | O_DIRECTORY);
}

// Row values as the store holds them; nullopt for a row this version cannot read.
std::optional<PrefBackend::Value> ReadValue(sqlite3_stmt* stmt) {
    const int kind = sqlite3_column_int(stmt, 1);
    const int type = sqlite3_column_type(stmt, 2);
    if (kind == KindInt || kind == KindFloat) {
        if (type != SQLITE_INTEGER) return std::nullopt;
        const sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
        if (kind == KindInt) {
            if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
                return std::nullopt;
            return static_cast<int32_t>(v);
        }
        if (v < 0 || v > std::numeric_limits<uint32_t>::max()) return std::nullopt;
        return std::bit_cast<float>(static_cast<uint32_t>(v));
    }
    if (kind == KindText && (type == SQLITE_BLOB || type == SQLITE_TEXT)) {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, 2));
        return std::string(bytes ? bytes : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 2)));
    }
    return std::nullopt;
}
}  // namespace

SqlitePrefBackend::SqlitePrefBackend(const std::filesystem::path& file, Mode mode) : file_(file) {
    std::error_code ec;
    auto size = std::filesystem::file_size(file_, ec);
    // A missing file is made below; another start may link its new store in place meanwhile, which
    // the creation takes as the store.
    if (ec && ec != std::errc::no_such_file_or_directory)
        throw PrefStoreError("cannot read the store file " + file_.string() + ": " + ec.message());
    if (mode == Mode::ReadOnly && (ec || size == 0))
        throw PrefStoreError("cannot read the store file " + file_.string() + ": it is missing or empty");
    if (!ec && size == 0) {
        // An empty file holds nothing to lose (an older build's kill during the first start).
        std::filesystem::remove(file_, ec);
        std::filesystem::remove(file_.string() + "-journal", ec);
    }
    if (ec || size == 0) CreateStoreFile(file_);
    // Everything that can be told from the header is checked before SQLite touches the file.
    try {
        CheckHeader();
    } catch (const PrefStoreError&) {
        if (mode == Mode::ReadOnly || !SetAsideUnfinished()) throw;
        CreateStoreFile(file_);
        CheckHeader();
    }

    // Opening a WAL file makes an empty WAL and its index; a refused file is left with neither.
    const std::filesystem::path wal = file_.string() + "-wal", shm = file_.string() + "-shm";
    const bool hadWal = std::filesystem::exists(wal, ec), hadShm = std::filesystem::exists(shm, ec);
    const int flags = (mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(file_.c_str(), &db_, flags, nullptr);
    try {
        if (rc != SQLITE_OK) Fail("cannot open the store file");
        sqlite3_extended_result_codes(db_, 1);
        // Until the file is known to be ours and sound, closing must not fold a WAL into it.
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_busy_timeout(db_, 2000);
        CheckSchema();
        CheckIntegrity();
        if (mode == Mode::ReadOnly) return;
        if (sqlite3_db_readonly(db_, "main") == 1)
            Log::Error("preference store: " + file_.string() +
                       " cannot be written (read-only); changes are kept in memory and saving is retried");
        // WAL with a synced commit: a save is durable when Commit returns, a crash never tears the file.
        // A store made by this game is in WAL mode already, so this writes nothing.
        sqlite3_stmt* mode = Prepare("PRAGMA journal_mode=WAL");
        const bool wal = sqlite3_step(mode) == SQLITE_ROW &&
                         sqlite3_stricmp(reinterpret_cast<const char*>(sqlite3_column_text(mode, 0)), "wal") == 0;
        sqlite3_finalize(mode);
        if (!wal) Fail("cannot switch to write-ahead logging in the store file");
        Exec("PRAGMA synchronous=FULL", "cannot set up the store file");
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        upsert_ = Prepare("INSERT INTO entries(key, kind, value) VALUES(?1, ?2, ?3) "
                          "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
        erase_ = Prepare("DELETE FROM entries WHERE key = ?1");
    } catch (...) {
        Close();
        if (!hadWal && std::filesystem::file_size(wal, ec) == 0 && !ec) std::filesystem::remove(wal, ec);
        if (!hadShm) std::filesystem::remove(shm, ec);
        throw;
    }
}

SqlitePrefBackend::~SqlitePrefBackend() { Close(); }

void SqlitePrefBackend::Close() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(erase_);
    upsert_ = erase_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

void SqlitePrefBackend::CheckHeader() const {
    std::array<unsigned char, 100> header{};
    std::ifstream in(file_, std::ios::binary);
    if (!in) throw PrefStoreError("cannot read the store file " + file_.string() + ": " + std::strerror(errno));
    in.read(reinterpret_cast<char*>(header.data()), header.size());
    static const char magic[] = "SQLite format 3";  // with its NUL: 16 bytes
    if (in.gcount() < static_cast<std::streamsize>(header.size()) || std::memcmp(header.data(), magic, 16) != 0)
        throw Refusal(file_, "it is not an SQLite database, so not a Furlong preference store");
    CheckIdentity(file_, BigEndian32(&header[68]), BigEndian32(&header[60]));
}

void SqlitePrefBackend::CheckSchema() {
    // Again through SQLite: a newer version may sit in a WAL that the header does not show yet.
    auto pragma = [&](const char* sql) {
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
        const int32_t v = rc == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : 0;
        sqlite3_finalize(stmt);
        if (rc != SQLITE_ROW) Unreadable();
        return v;
    };
    CheckIdentity(file_, pragma("PRAGMA application_id"), pragma("PRAGMA user_version"));
    // The table must be exactly the one this version makes: a look-alike without its key would take
    // writes that this store then cannot find again.
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'entries'", -1,
                                &stmt, nullptr);
    std::optional<std::string> sql;
    if (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        sql = text ? text : "";
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) Unreadable();
    if (!sql) Damaged("it has no entries table, so it is damaged or not a Furlong store");
    if (*sql != CreateSql) Damaged("its entries table is not laid out as this game makes it (" + *sql + ")");
}

void SqlitePrefBackend::CheckIntegrity() {
    auto rows = [&](const char* sql, std::string& out) {
        sqlite3_stmt* stmt = nullptr;
        const int rc = sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr);
        std::vector<std::string> lines;
        while (rc == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW && lines.size() < 3) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            lines.emplace_back(text ? text : "");
        }
        if (rc != SQLITE_OK || lines.empty()) lines.emplace_back(sqlite3_errmsg(db_));
        sqlite3_finalize(stmt);
        out.clear();
        for (const auto& l : lines) out += (out.empty() ? "" : "; ") + l;
        return out == "ok";
    };
    std::string quick, full;
    if (rows("PRAGMA quick_check", quick)) return;
    // The full check says more about what is wrong; it only runs on a file that already failed.
    rows("PRAGMA integrity_check(3)", full);
    Damaged("it fails the integrity check (" + (full.empty() || full == "ok" ? quick : full) + ")");
}

// A file whose header carries no application id and no version and that holds no table is what an
// older build left when it was stopped during the very first start: it is moved aside (never deleted)
// and a new store made. True when that was done.
bool SqlitePrefBackend::SetAsideUnfinished() {
    std::array<unsigned char, 100> header{};
    {
        std::ifstream in(file_, std::ios::binary);
        in.read(reinterpret_cast<char*>(header.data()), header.size());
        if (in.gcount() < static_cast<std::streamsize>(header.size()) ||
            std::memcmp(header.data(), "SQLite format 3", 16) != 0 || BigEndian32(&header[68]) != 0 ||
            BigEndian32(&header[60]) != 0)
            return false;
    }
    sqlite3* db = nullptr;
    const std::string uri = "file:" + file_.string() + "?immutable=1";
    int tables = -1;
    if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            tables = sqlite3_column_int(stmt, 0);
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    if (tables != 0) return false;
    const std::string aside = file_.string() + ".unfinished";
    std::error_code ec;
    std::filesystem::rename(file_, aside, ec);
    if (ec) return false;
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        if (std::filesystem::exists(file_.string() + suffix, ec))
            std::filesystem::rename(file_.string() + suffix, aside + suffix, ec);
    }
    Log::Error("preference store: " + file_.string() + " was an unfinished new store (no tables); kept as " + aside +
               " and made anew");
    return true;
}

void SqlitePrefBackend::Unreadable() const {
    // Damage is what SQLite finds wrong inside the file; a disk or folder that fails is not.
    const int code = sqlite3_extended_errcode(db_) & 0xFF;
    if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB)
        Damaged("SQLite cannot read it (" + std::string(sqlite3_errmsg(db_)) + ")");
    Fail("cannot read the store file");
}

void SqlitePrefBackend::Damaged(const std::string& what) const {
    throw PrefStoreDamaged("refusing to open " + file_.string() + ": " + what + "; the file was left untouched");
}

void SqlitePrefBackend::Exec(const char* sql, const char* doing) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail(doing);
}

sqlite3_stmt* SqlitePrefBackend::Prepare(const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK) Fail("cannot read the store file");
    return stmt;
}

void SqlitePrefBackend::Fail(const std::string& doing) const {
    std::string message = doing + " " + file_.string();
    if (db_) {
        message += std::string(": ") + sqlite3_errmsg(db_);
        if (const int err = sqlite3_system_errno(db_)) message += std::string(" (") + std::strerror(err) + ")";
    }
    throw PrefStoreError(message);
}

std::vector<std::pair<std::string, PrefBackend::Value>> SqlitePrefBackend::LoadAll() {
    std::vector<std::pair<std::string, Value>> all;
    sqlite3_stmt* stmt = Prepare("SELECT key, kind, value FROM entries");
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, 0));
        std::string key(bytes ? bytes : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
        if (auto value = ReadValue(stmt))
            all.emplace_back(std::move(key), std::move(*value));
        else
            Log::Error("preference store: skipping an unreadable entry \"" + Printable(key) + "\" in " + file_.string() +
                       " (it stays in the file)");
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) Fail("cannot read the store file");
    return all;
}

void SqlitePrefBackend::Commit(const std::vector<Change>& changes) {
    if (changes.empty()) return;
    if (!upsert_) throw PrefStoreError("cannot save to " + file_.string() + ": it was opened for reading only");
    Exec("BEGIN IMMEDIATE", "cannot start saving to");
    try {
        for (const Change& change : changes) {
            sqlite3_stmt* stmt = change.value ? upsert_ : erase_;
            sqlite3_bind_blob(stmt, 1, change.key.data(), static_cast<int>(change.key.size()), SQLITE_STATIC);
            if (change.value) {
                if (const auto* i = std::get_if<int32_t>(&*change.value)) {
                    sqlite3_bind_int(stmt, 2, KindInt);
                    sqlite3_bind_int64(stmt, 3, *i);
                } else if (const auto* f = std::get_if<float>(&*change.value)) {
                    sqlite3_bind_int(stmt, 2, KindFloat);
                    sqlite3_bind_int64(stmt, 3, std::bit_cast<uint32_t>(*f));
                } else {
                    const auto& text = std::get<std::string>(*change.value);
                    sqlite3_bind_int(stmt, 2, KindText);
                    sqlite3_bind_blob(stmt, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
                }
            }
            const int rc = sqlite3_step(stmt);
            sqlite3_reset(stmt);
            if (rc != SQLITE_DONE) Fail("cannot save to");
        }
        Exec("COMMIT", "cannot save to");
    } catch (...) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}
