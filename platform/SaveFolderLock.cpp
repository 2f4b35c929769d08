// The save folder's lock file.
#include "platform/SaveFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/PrefStore.h"

// Holds an flock on the lock file through fd_ for as long as the object lives, and writes the
// process number into the file so that a second start can name the holder.
SaveFolderLock::SaveFolderLock(const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / "furlong.lock";
    // Opened without truncating, so a refused start can still read the holder's number. O_CLOEXEC
    // keeps a program started from here from inheriting the descriptor and with it the lock.
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) throw PrefStoreError("cannot make the lock file " + file.string() + ": " + std::strerror(errno));
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, because the read and the close below may overwrite errno.
        const int err = errno;
        char buf[32] = {};
        const ssize_t n = ::pread(fd_, buf, sizeof buf - 1, 0);
        ::close(fd_);
        fd_ = -1;
        if (err == EWOULDBLOCK) {
            std::string holder = n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
            while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' ')) holder.pop_back();
            throw SaveFolderBusy("the save folder " + folder.string() + " is in use by another Furlong" +
                                 (holder.empty() ? std::string() : " (process " + holder + ")") +
                                 "; close that game first, or choose another folder with --save-dir");
        }
        throw PrefStoreError("cannot lock " + file.string() + ": " + std::strerror(err));
    }
    // The holder's process number, for the message of a second start.
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Written only once the lock is held. Emptying the file first keeps digits of a longer old
    // number from staying behind; a failure costs just the hint in the message.
    if (::ftruncate(fd_, 0) == 0) (void)!::pwrite(fd_, pid.data(), pid.size(), 0);
}

SaveFolderLock::~SaveFolderLock() {
    if (fd_ >= 0) ::close(fd_);
}
