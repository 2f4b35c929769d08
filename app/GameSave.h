// The saved game of one run: the folder and its lock, the store, timed backups and the final save.
#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/PrefStore.h"
#include "platform/SaveBackups.h"
#include "platform/SaveFolderLock.h"

// Exit codes of the game (documented in the README).
namespace ExitCode {
constexpr int Ok = 0;
constexpr int Usage = 2;         // a bad command line, or the game cannot start (no window, unusable folder)
constexpr int Content = 3;       // a content file is malformed
constexpr int SaveDamaged = 4;   // the saved game fails its checks; it was left untouched
constexpr int SaveBusy = 5;      // another game holds the save folder
constexpr int NotSaved = 6;      // the final save failed: this run's progress is not on disk
}  // namespace ExitCode

class GameSave {
public:
    GameSave() = default;
    ~GameSave();

    // Chooses the folder (a headless run without one gets a new temporary folder and says so on its
    // first line), takes its lock and opens the store. Returns ExitCode::Ok or the code to exit with,
    // the reason printed. A damaged store in a window run is not an exit: the run starts on a store in
    // memory and Damaged() tells the window to offer the newest good backup.
    int Open(const std::string& saveDir, bool headless, std::string& firstLine);

    PrefStore& Store() { return *store_; }
    const std::filesystem::path& Folder() const { return folder_; }
    // Set when the saved game was refused as damaged (window runs only).
    const std::optional<std::string>& Damaged() const { return damaged_; }
    // Replaces the damaged save with the newest good backup and opens it; false (with a message) when
    // there is none or it fails.
    bool RestoreNewestBackup(std::string& message);

    // At pause and focus loss: a failure keeps the changes in memory and shows the notice.
    void SaveNow();
    // Every frame: the store's write-behind on real time, and the backups at 1, 5, 20 and 60 minutes
    // of play (scene seconds since the game scene started).
    void Tick(double realSeconds, double playSeconds);
    // The quit: the final save and the quit backup. Returns ExitCode::Ok, or NotSaved with the
    // message printed when the progress of this run could not be saved.
    int Close();

private:
    std::filesystem::path folder_;
    std::unique_ptr<SaveFolderLock> lock_;
    std::unique_ptr<PrefStore> store_;
    std::unique_ptr<SaveBackups> backups_;
    std::optional<std::string> damaged_;
    size_t nextBackup_ = 0;
};
