// The saved game of one run: the folder and its lock, the store, timed backups and the final save.
#pragma once
#include <filesystem>
#include <functional>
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
constexpr int Restart = -1;      // internal: a backup was restored in the window; start the game again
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
    // The newest good backup found when the save was refused, or empty.
    const std::filesystem::path& GoodBackup() const { return goodBackup_; }
    // The player agreed: puts the newest good backup in place of the damaged save (which is kept
    // aside unchanged) and ends the run so that the game starts again on it. False, with the reason,
    // when it could not.
    bool RestoreAndRestart(std::string& message);
    // Ends the run (set by the loop).
    std::function<void()> quit;

    // The run's save, for the window's notices; null outside a run.
    static GameSave* Current();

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
    std::filesystem::path goodBackup_;
    bool restored_ = false;
    size_t nextBackup_ = 0;
};
