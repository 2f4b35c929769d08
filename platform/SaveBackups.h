// Rolling backups of the store file in the save folder's "backups" folder.
#pragma once
#include <cstdint>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

// A backup is a complete store file taken with SQLite's online backup from a connection of its own
// (so the game's writer goes on meanwhile), checked after it is written, and only then given its
// name "backup-NNNNNN-YYYYMMDD-HHMMSS-REASON.db". Only the newest `Keep` are kept.
class SaveBackups {
public:
    static constexpr size_t Keep = 10;
    struct Info {
        std::filesystem::path file;
        int64_t number = 0;
        std::string time;    // local time of the backup, "2026-12-22T10:00:00"
        std::string reason;  // "1min", "quit", "before-import" ...
    };

    explicit SaveBackups(std::filesystem::path saveFolder);
    ~SaveBackups();

    // Takes a backup of "prefs.db" now; `time` is the local time for its name. Returns its file.
    // Throws PrefStoreError when it cannot be taken or does not check out (nothing is then kept).
    std::filesystem::path Take(const std::string& reason, const std::string& isoTime);
    // The same on a thread of its own; a failure is logged. One at a time: a call while one runs waits.
    void TakeInBackground(const std::string& reason, const std::string& isoTime);
    void Wait();

    // Every finished backup, newest first.
    std::vector<Info> List() const;
    // The newest backup that passes the store's checks, or empty.
    std::filesystem::path NewestGood() const;

    const std::filesystem::path& Folder() const { return folder_; }

private:
    std::filesystem::path saveFolder_, folder_;
    std::future<void> running_;
};
