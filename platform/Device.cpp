// Device services and the desktop opener.
#include "platform/Device.h"

#include <filesystem>

#include <spawn.h>
#include <sys/wait.h>

#include "platform/Log.h"

extern char** environ;

namespace {
std::shared_ptr<DeviceBackend>& MainBackend() {
    static std::shared_ptr<DeviceBackend> b = std::make_shared<RecordingDevice>();
    return b;
}
}  // namespace

void DesktopDevice::OpenUrl(const std::string& url) {
    RecordingDevice::OpenUrl(url);
    // Web addresses go to the opener, and local pages only as an existing plain file (the pages the
    // game ships); anything else could name a program or a folder.
    const bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
    bool page = false;
    if (url.rfind("file:///", 0) == 0) {
        std::error_code ec;
        const std::filesystem::path file = url.substr(7);
        const std::string ext = file.extension().string();
        page = std::filesystem::is_regular_file(file, ec) && (ext == ".md" || ext == ".html" || ext == ".txt");
    }
    if (!web && !page) {
        Log::Error("Refusing to open an address that is not a web address or a page of the game: " + url);
        return;
    }
    pid_t pid = 0;
    std::string prog = "xdg-open";
    char* argv[] = {prog.data(), const_cast<char*>(url.c_str()), nullptr};
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        Log::Error("Could not start xdg-open for " + url);
        return;
    }
    // Reap it without blocking the frame for long; xdg-open returns quickly.
    int status = 0;
    waitpid(pid, &status, WNOHANG);
}

namespace Device {
void SetBackend(std::shared_ptr<DeviceBackend> backend) {
    MainBackend() = backend ? std::move(backend) : std::make_shared<RecordingDevice>();
}
DeviceBackend& Backend() { return *MainBackend(); }
void Vibrate(int ms) { Backend().Vibrate(ms); }
void OpenUrl(const std::string& url) { Backend().OpenUrl(url); }
void SetKeepScreenAwake(bool awake) { Backend().SetKeepScreenAwake(awake); }
std::string Version() { return FURLONG_VERSION; }
std::string PackageId() { return "com.furlong.idletracks"; }
}  // namespace Device
