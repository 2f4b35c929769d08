// Device services: vibration, opening web addresses, the app's version and identifier, the screen.
#pragma once
#include <memory>
#include <string>
#include <vector>

class DeviceBackend {
public:
    virtual ~DeviceBackend() = default;
    virtual void Vibrate(int milliseconds) = 0;
    virtual void OpenUrl(const std::string& url) = 0;
    virtual void SetKeepScreenAwake(bool awake) = 0;
};

// Records every request (headless runs and tests).
class RecordingDevice : public DeviceBackend {
public:
    void Vibrate(int ms) override { vibrations.push_back(ms); }
    void OpenUrl(const std::string& url) override { urls.push_back(url); }
    void SetKeepScreenAwake(bool awake) override { keepAwake = awake; }
    std::vector<int> vibrations;
    std::vector<std::string> urls;
    bool keepAwake = false;
};

// The desktop: opens addresses with the desktop's opener, passed as one argument, never a shell.
class DesktopDevice : public RecordingDevice {
public:
    void OpenUrl(const std::string& url) override;
};

namespace Device {
void SetBackend(std::shared_ptr<DeviceBackend> backend);
DeviceBackend& Backend();
void Vibrate(int milliseconds);
void OpenUrl(const std::string& url);
void SetKeepScreenAwake(bool awake);
std::string Version();
std::string PackageId();
}  // namespace Device
