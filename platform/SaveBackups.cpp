// Backups of the store file: the online copy, its check, naming and pruning.
#include "platform/SaveBackups.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "platform/Log.h"
#include "platform/PrefStore.h"

namespace {
// Copies the live store to a temporary name, checks the copy and then renames it, so a copy that
// fails is removed before it gets a backup name. The number in the name sets the order from then
// on: List sorts by it, Take adds one to the highest and prunes from the low end, and NewestGood
// tries the files in that order. TakeInBackground runs the same steps on another thread and keeps
// its future in running_, which Wait must collect before a new run or destruction.
constexpr const char* Prefix = "backup-";

// Best effort: a path that cannot be opened is skipped without an error, so callers learn nothing
// about a failed sync.
void Sync(const std::filesystem::path& path, int flags) {
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// "2026-12-22T10:00:00" -> "20261222-100000"
std::string Compact(const std::string& iso) {
    std::string out;
    for (char c : iso) {
        if (c >= '0' && c <= '9') out += c;
        // The separator becomes the dash between date and time; the dashes and colons of the input
        // match neither test and drop out. The result must be 15 characters long, because List
        // cuts the time out of the name by position.
        if (c == 'T' || c == ' ') out += '-';
    }
    return out;
}

std::string Iso(const std::string& compact) {
    // Text that is not in the compact form comes back unchanged, so the fixed cuts below stay
    // inside the string.
    if (compact.size() != 15) return compact;
    return compact.substr(0, 4) + "-" + compact.substr(4, 2) + "-" + compact.substr(6, 2) + "T" +
           compact.substr(9, 2) + ":" + compact.substr(11, 2) + ":" + compact.substr(13, 2);
}
}  // namespace

// folder_ is built from the member, not from the parameter that was just moved from; this relies
// on saveFolder_ being declared first. The folder itself is made in Take.
SaveBackups::SaveBackups(std::filesystem::path saveFolder)
    : saveFolder_(std::move(saveFolder)), folder_(saveFolder_ / "backups") {}

// The background thread works through this object's members, so it has to end before they go.
SaveBackups::~SaveBackups() { Wait(); }

std::vector<SaveBackups::Info> SaveBackups::List() const {
    std::vector<Info> all;
    std::error_code ec;
    // With a missing or unreadable folder, ec makes this an empty range, and the result is an
    // empty list.
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
        const std::string name = entry.path().filename().string();
        // backup-NNNNNN-YYYYMMDD-HHMMSS-REASON.db
        if (name.rfind(Prefix, 0) != 0 || entry.path().extension() != ".db" || name.size() < 7 + 6 + 1 + 15 + 1 + 3)
            continue;
        Info info;
        info.file = entry.path();
        info.number = std::atoll(name.c_str() + 7);
        info.time = Iso(name.substr(14, 15));
        // In "backup-000012-20261222-100000-quit.db" the number starts at 7, the time at 14 and
        // the reason at 30. The name has 37 characters, so 37 - 30 - 3 leaves the 4 of "quit".
        info.reason = name.substr(30, name.size() - 30 - 3);
        all.push_back(std::move(info));
    }
    // Ordered by number and not by time, so a changed system clock does not alter which backup
    // counts as newest.
    std::sort(all.begin(), all.end(), [](const Info& a, const Info& b) { return a.number > b.number; });
    return all;
}

std::filesystem::path SaveBackups::NewestGood() const {
    for (const Info& info : List()) {
        try {
            // The opened store is not used; what matters is whether opening it throws.
            PrefStore::OpenReadOnly(info.file);
            return info.file;
        } catch (const PrefStoreError& e) {
            Log::Error(std::string("backups: skipping ") + e.what());
        }
    }
    return {};
}

std::filesystem::path SaveBackups::Take(const std::string& reason, const std::string& isoTime) {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (ec) throw PrefStoreError("cannot make the backup folder " + folder_.string() + ": " + ec.message());
    // A copy left by a backup that was stopped halfway is never a backup.
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ec))
        if (entry.path().filename().string().rfind(".partial-", 0) == 0) {
            // The owner's process number follows the 9 characters of ".partial-", and atol stops
            // at the dot: ".partial-4321.db" gives 4321. This process's own leftover is removed
            // below.
            const pid_t owner = static_cast<pid_t>(std::atol(entry.path().filename().c_str() + 9));
            if (owner != ::getpid()) std::filesystem::remove(entry.path(), ec);
        }
    const std::filesystem::path source = saveFolder_ / "prefs.db";
    const std::filesystem::path partial = folder_ / (".partial-" + std::to_string(::getpid()) + ".db");
    std::filesystem::remove(partial, ec);

    sqlite3 *from = nullptr, *to = nullptr;
    std::string error;
    // SQLite normally sets the handle even when opening fails, so the message can be read from it
    // and it still has to be closed.
    if (sqlite3_open_v2(source.c_str(), &from, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        error = "cannot read " + source.string() + ": " + sqlite3_errmsg(from);
    } else if (sqlite3_open_v2(partial.c_str(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        error = "cannot write " + partial.string() + ": " + sqlite3_errmsg(to);
    } else {
        sqlite3_busy_timeout(from, 2000);
        sqlite3_backup* copy = sqlite3_backup_init(to, "main", from, "main");
        if (!copy) {
            error = std::string("cannot copy the store: ") + sqlite3_errmsg(to);
        } else {
            // One step: the copy is of one moment, however the game writes meanwhile.
            const int rc = sqlite3_backup_step(copy, -1);
            // Finishing comes before the closes below, since SQLite refuses to close a connection
            // with an unfinished backup. A complete copy gives SQLITE_DONE, so SQLITE_OK here
            // would mean pages are left.
            sqlite3_backup_finish(copy);
            if (rc != SQLITE_DONE) error = std::string("cannot copy the store: ") + sqlite3_errstr(rc);
        }
        // A backup is one plain file, readable without its WAL.
        if (error.empty() && sqlite3_exec(to, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr) != SQLITE_OK)
            error = std::string("cannot finish the backup: ") + sqlite3_errmsg(to);
    }
    // Closing a null handle does nothing, so the paths that never opened the second file need no
    // case of their own.
    sqlite3_close(from);
    if (sqlite3_close(to) != SQLITE_OK && error.empty()) error = "cannot finish the backup " + partial.string();
    if (error.empty()) {
        // The contents go to disk before the rename, so that the final name does not reach the
        // disk ahead of its data.
        Sync(partial, O_RDONLY);
        try {
            PrefStore::OpenReadOnly(partial);  // the same checks as at the game's start
        } catch (const PrefStoreError& e) {
            error = std::string("the new backup does not check out: ") + e.what();
        }
    }
    if (!error.empty()) {
        std::filesystem::remove(partial, ec);
        throw PrefStoreError("backup not taken: " + error);
    }

    const auto all = List();
    // With 12 as the highest number the next is 13, written "000013"; an empty folder starts at 1.
    const int64_t number = all.empty() ? 1 : all.front().number + 1;
    char seq[24];
    std::snprintf(seq, sizeof seq, "%06lld", static_cast<long long>(number));
    const std::filesystem::path file = folder_ / (Prefix + std::string(seq) + "-" + Compact(isoTime) + "-" + reason + ".db");
    // Both names are in one folder, so the rename is a single step, and List skips the file until
    // then because its name lacks the prefix.
    std::filesystem::rename(partial, file, ec);
    if (ec) {
        std::filesystem::remove(partial, ec);
        throw PrefStoreError("backup not taken: cannot name it " + file.string());
    }
    // Syncing the folder makes the new name itself last through a power loss.
    Sync(folder_, O_RDONLY | O_DIRECTORY);
    // The oldest go only once the new one is in place.
    const auto now = List();
    // The list is newest first, so with 11 backups index 10 is the oldest and goes. A failed
    // removal is ignored, and the next Take tries it again.
    for (size_t i = Keep; i < now.size(); ++i) std::filesystem::remove(now[i].file, ec);
    return file;
}

void SaveBackups::TakeInBackground(const std::string& reason, const std::string& isoTime) {
    Wait();
    // The strings are captured by value because the caller's may be gone before the thread reads
    // them.
    running_ = std::async(std::launch::async, [this, reason, isoTime] {
        try {
            const auto file = Take(reason, isoTime);
            Log::Info("backup taken: " + file.string());
        } catch (const PrefStoreError& e) {
            Log::Error(e.what());
        }
    });
}

void SaveBackups::Wait() {
    // get() leaves the future invalid, so a second Wait, or one before the first backup, returns
    // at once.
    if (running_.valid()) running_.get();
}
