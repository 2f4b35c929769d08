// One game per save folder: a lock file held for the life of the process.
#pragma once
#include <filesystem>
#include <string>

// Takes an exclusive lock on "furlong.lock" in the folder; the system drops it when the process ends,
// however it ends, so a crash never leaves the folder locked.
class SaveFolderLock {
public:
    // Throws SaveFolderBusy when another process holds it, PrefStoreError when the file cannot be made.
    explicit SaveFolderLock(const std::filesystem::path& folder);
    ~SaveFolderLock();
    SaveFolderLock(const SaveFolderLock&) = delete;
    SaveFolderLock& operator=(const SaveFolderLock&) = delete;

private:
    int fd_ = -1;
};
