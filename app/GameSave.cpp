// The run's saved game: folder choice, lock, opening with its checks, backups and the final save.
#include "app/GameSave.h"

#include <stdlib.h>

#include <iostream>
#include <sstream>

#include "app/SaveCommand.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/SaveFolder.h"

namespace {
// Must stay in ascending order, because Tick waits for one entry at a time and never looks ahead.
constexpr double BackupMinutes[] = {1, 5, 20, 60};
// Returns a reference to the pointer, so callers can assign through it as well as read it.
GameSave*& CurrentSave() {
    static GameSave* current = nullptr;
    return current;
}
}  // namespace

GameSave* GameSave::Current() { return CurrentSave(); }

// Waits for a backup still being copied before the members go. The members are then destroyed in
// reverse order of declaration, so the store is gone before the folder lock is released. The
// global pointers are cleared only where they still refer to this object.
GameSave::~GameSave() {
    if (CurrentSave() == this) CurrentSave() = nullptr;
    if (backups_) backups_->Wait();
    if (store_ && &PrefStore::Main() == store_.get()) PrefStore::SetMain(nullptr);
}

int GameSave::Open(const std::string& saveDir, bool headless, std::string& firstLine) {
    if (!saveDir.empty()) {
        folder_ = saveDir;
    } else if (headless) {
        // A headless run on a made-up clock must never write into the player's own save.
        std::string pattern = (std::filesystem::temp_directory_path() / "furlong-headless-XXXXXX").string();
        // mkdtemp creates the folder and replaces the X characters in place, so afterwards the
        // string holds the real path.
        if (!mkdtemp(pattern.data())) {
            std::cerr << "furlong: cannot make a temporary save folder in " << std::filesystem::temp_directory_path()
                      << "\n";
            return ExitCode::Usage;
        }
        folder_ = pattern;
        firstLine = "furlong: headless run without --save-dir: saving to the new temporary folder " +
                    folder_.string() + " (your own saved game is not touched)";
        std::cerr << firstLine << "\n" << std::flush;
    } else {
        folder_ = DefaultSaveFolder();
    }
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    // A path can exist without being a folder and leave no system error; the message then supplies
    // its own words.
    if (ec || !std::filesystem::is_directory(folder_, ec)) {
        std::cerr << "furlong: cannot use the save folder " << folder_.string() << ": "
                  << (ec ? ec.message() : "it is not a folder") << "\n";
        return ExitCode::Usage;
    }
    // The lock is taken before the store is opened and held until this object is destroyed. A busy
    // folder has its own exit code, apart from other failures.
    try {
        lock_ = std::make_unique<SaveFolderLock>(folder_);
    } catch (const SaveFolderBusy& e) {
        std::cerr << "furlong: " << e.what() << "\n";
        return ExitCode::SaveBusy;
    } catch (const PrefStoreError& e) {
        std::cerr << "furlong: " << e.what() << "\n";
        return ExitCode::Usage;
    }
    backups_ = std::make_unique<SaveBackups>(folder_);
    try {
        store_ = PrefStore::OpenFolder(folder_);
    } catch (const PrefStoreDamaged& e) {
        const auto good = backups_->NewestGood();
        const std::string advice =
            good.empty() ? std::string(" There is no good backup in ") + backups_->Folder().string() + "."
                         : " The newest good backup is " + good.string() + "; restore it with: furlong save restore --save-dir " +
                               folder_.string();
        Log::Error(std::string("the saved game is damaged: ") + e.what());
        // A headless run has no player to offer the backup to, so it ends here.
        if (headless) {
            std::cerr << "furlong: the saved game is damaged and was not changed: " << e.what() << "." << advice << "\n";
            return ExitCode::SaveDamaged;
        }
        // From here on this value is what keeps SaveNow, the timed backups and Close from saving.
        damaged_ = std::string(e.what()) + "." + advice;
        goodBackup_ = good;
        store_ = std::make_unique<PrefStore>();  // nothing of this run is written until it is restored
    } catch (const PrefStoreError& e) {
        std::cerr << "furlong: " << e.what() << "\n";
        return ExitCode::Usage;
    }
    // The loop's saves go on the store's writer thread: a slow disk must not hold up a frame.
    store_->SetBackgroundWrites(true);
    PrefStore::SetMain(store_.get());
    // Set last, so Current() stays null after an Open that failed.
    CurrentSave() = this;
    return ExitCode::Ok;
}

// Every path fills in the message. The restored flag is set before quit is called, so that Close,
// which runs later, asks for a restart.
bool GameSave::RestoreAndRestart(std::string& message) {
    if (!damaged_ || goodBackup_.empty()) {
        message = "there is no good backup to restore";
        return false;
    }
    std::ostringstream out;
    if (RestoreSave(folder_, goodBackup_, out) != 0) {
        message = out.str();
        Log::Error("restoring " + goodBackup_.string() + " failed: " + message);
        return false;
    }
    Log::Info("the saved game was restored from " + goodBackup_.string() + "; " + out.str());
    restored_ = true;
    message = "restored " + goodBackup_.string();
    if (quit) quit();
    return true;
}

void GameSave::SaveNow() {
    if (!damaged_) store_->TrySave();
}

// Takes at most one backup per call. If play time jumps to 400 s, this call makes the 1min backup
// and the next one the 5min backup. The index is tested before the array is read, which ends the
// series after the last entry.
void GameSave::Tick(double realSeconds, double playSeconds) {
    store_->Tick(realSeconds);
    if (damaged_ || nextBackup_ >= std::size(BackupMinutes) || playSeconds < BackupMinutes[nextBackup_] * 60) return;
    // The step counts as done before anything is written, so a failed backup is not tried again
    // every frame.
    const int minutes = static_cast<int>(BackupMinutes[nextBackup_++]);
    // Saved first, so the backup holds this moment even when simulated time runs far ahead of the
    // write-behind; the copy itself runs beside the game.
    store_->TrySave();
    backups_->TakeInBackground(std::to_string(minutes) + "min", WallClock::Main().Now().ToIso());
}

int GameSave::Close() {
    // A timed copy still running must finish before the quit backup starts or the game restarts.
    if (backups_) backups_->Wait();
    // Tested before the damage, because a restored run still has damaged_ set.
    if (restored_) return ExitCode::Restart;
    if (damaged_) {
        std::cerr << "furlong: the saved game in " << folder_.string()
                  << " is damaged and was left as it was; nothing of this run was saved\n";
        return ExitCode::SaveDamaged;
    }
    const bool saved = store_->TrySave();
    if (!saved) {
        std::cerr << "furlong: the progress of this run is NOT saved: the save folder " << folder_.string()
                  << " cannot be written (see furlong.log there); it was kept in memory until now\n";
        Log::Error("quit with unsaved changes: the final save to " + folder_.string() + " failed");
        return ExitCode::NotSaved;
    }
    try {
        // Taken directly, not in the background, and only after a successful save, so the backup
        // holds the run's final state.
        backups_->Take("quit", WallClock::Main().Now().ToIso());
    } catch (const PrefStoreError& e) {
        Log::Error(e.what());  // the save itself is on disk; a missing backup is reported, not fatal
    }
    return ExitCode::Ok;
}
