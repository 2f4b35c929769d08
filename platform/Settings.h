// Build settings of the game (content/settings.json): values read by key.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

// Raised when the settings file cannot be read or parsed, or a key is absent or of another type.
// Messages name the file and the key, never a value (some values are secrets).
class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Settings {
public:
    // Parses a JSON object; its top-level members are the settings.
    static std::unique_ptr<Settings> FromText(std::string_view json, std::string_view origin = "settings");
    static std::unique_ptr<Settings> FromFile(const std::filesystem::path& file);
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // The folder of the game's content: $FURLONG_CONTENT_DIR when set, else <executable dir>/../content
    // when it exists, else the source tree's content folder.
    static std::filesystem::path ContentDir();

    // The settings the game uses: settings.json of ContentDir(), loaded at first use. Tests may set
    // their own; null returns to the file.
    static const Settings& Main();
    static void SetMain(std::unique_ptr<Settings> settings);

    bool Has(std::string_view key) const;
    // A nested object of settings; its errors name the key path ("ads.BannerID").
    std::unique_ptr<Settings> Section(std::string_view key) const;
    // "FILE: setting \"PATH\"", for messages about a value that has the right type but not the
    // right form (the value itself is never quoted).
    std::string Describe(std::string_view key) const;
    std::string GetString(std::string_view key) const;
    int64_t GetInt(std::string_view key) const;
    // Accepts integer values too.
    double GetFloat(std::string_view key) const;

private:
    struct Data;
    explicit Settings(std::unique_ptr<Data> data);
    std::unique_ptr<Data> data_;
};
