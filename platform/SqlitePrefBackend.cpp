// The preference store's SQLite file: format checks, schema, loading and the one-transaction commit.
#include "platform/SqlitePrefBackend.h"

#include <sqlite3.h>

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

SqlitePrefBackend::SqlitePrefBackend(const std::filesystem::path& file) : file_(file) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file_, ec);
    if (ec && std::filesystem::exists(file_))
        throw PrefStoreError("cannot read the store file " + file_.string() + ": " + ec.message());
    const bool fresh = ec || size == 0;
    // Everything that can be told from the header is checked before SQLite touches the file.
    if (!fresh) CheckHeader();

    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (fresh ? SQLITE_OPEN_CREATE : 0);
    const int rc = sqlite3_open_v2(file_.c_str(), &db_, flags, nullptr);
    try {
        if (rc != SQLITE_OK) Fail(fresh ? "cannot create the store file" : "cannot open the store file");
        sqlite3_extended_result_codes(db_, 1);
        // Until the file is known to be ours, closing must not fold a WAL into it.
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_busy_timeout(db_, 2000);
        if (fresh)
            CreateSchema();
        else
            CheckSchema();
        // WAL with a synced commit: a save is durable when Commit returns, a crash never tears the file.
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
        sqlite3_stmt* stmt = Prepare(sql);
        const int rc = sqlite3_step(stmt);
        const int32_t v = rc == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : 0;
        sqlite3_finalize(stmt);
        if (rc != SQLITE_ROW) Fail("cannot read the store file");
        return v;
    };
    CheckIdentity(file_, pragma("PRAGMA application_id"), pragma("PRAGMA user_version"));
    sqlite3_stmt* probe = nullptr;
    const int rc = sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM entries LIMIT 0", -1, &probe, nullptr);
    sqlite3_finalize(probe);
    if (rc != SQLITE_OK) throw Refusal(file_, "it has no entries table, so it is damaged or not a Furlong store");
}

void SqlitePrefBackend::CreateSchema() {
    const std::string sql = std::string("BEGIN IMMEDIATE; ") + CreateSql +
                            "; PRAGMA application_id=" + std::to_string(ApplicationId) +
                            "; PRAGMA user_version=" + std::to_string(FormatVersion) + "; COMMIT";
    Exec(sql.c_str(), "cannot create the store file");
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
            Log::Error("preference store: skipping an unreadable entry in " + file_.string());
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) Fail("cannot read the store file");
    return all;
}

void SqlitePrefBackend::Commit(const std::vector<Change>& changes) {
    if (changes.empty()) return;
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
