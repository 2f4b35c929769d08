// Loads the settings JSON object and finds the content folder.
#include "platform/Settings.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>

// Parses a JSON object and answers typed lookups by key, throwing SettingsError when a key is
// absent or has another type. FromFile reads the text and hands it to FromText, which refuses
// anything but an object, so lookups can rely on having one. The getters share At for the lookup
// and WrongType for the error, and both build the message from origin and prefix. Main keeps one
// shared instance, loaded from the content folder at first use unless SetMain has supplied
// another.
struct Settings::Data {
    nlohmann::json values;
    std::string origin;
    std::string prefix;  // path of a section, "ads."

    const nlohmann::json& At(std::string_view key) const {
        const auto it = values.find(key);
        if (it == values.end()) throw SettingsError(origin + ": no setting \"" + prefix + std::string(key) + "\"");
        return *it;
    }
    [[noreturn]] void WrongType(std::string_view key, std::string_view wanted) const {
        throw SettingsError(origin + ": setting \"" + prefix + std::string(key) + "\" is not " + std::string(wanted));
    }
};

namespace {
// Null means that nothing is loaded yet, or that SetMain(null) asked for the file to be read
// again.
std::unique_ptr<Settings>& MainSlot() {
    static std::unique_ptr<Settings> slot;
    return slot;
}
}  // namespace

Settings::Settings(std::unique_ptr<Data> data) : data_(std::move(data)) {}
// Defined here because unique_ptr can delete Data only where its definition is complete.
Settings::~Settings() = default;

std::unique_ptr<Settings> Settings::FromText(std::string_view json, std::string_view origin) {
    auto data = std::make_unique<Data>();
    data->origin = std::string(origin);
    // No exceptions from the parser: its messages quote the offending text, which may be a secret.
    data->values = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
    if (data->values.is_discarded()) throw SettingsError(data->origin + ": not valid JSON");
    if (!data->values.is_object()) throw SettingsError(data->origin + ": not a JSON object");
    // The constructor is private, so make_unique cannot reach it.
    return std::unique_ptr<Settings>(new Settings(std::move(data)));
}

std::unique_ptr<Settings> Settings::FromFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw SettingsError(file.string() + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return FromText(text.str(), file.string());
}

std::filesystem::path Settings::ContentDir() {
    // A variable that is set but empty counts as unset. A folder named here is returned without a
    // check that it exists.
    if (const char* env = std::getenv("FURLONG_CONTENT_DIR"); env && *env) return env;
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        // Two steps up from the executable: /opt/game/bin/app gives /opt/game/content.
        const auto beside = exe.parent_path().parent_path() / "content";
        if (std::filesystem::is_directory(beside, error)) return beside;
    }
    return std::filesystem::path(FURLONG_SOURCE_DIR) / "content";
}

const Settings& Settings::Main() {
    auto& slot = MainSlot();
    // If loading throws, the slot stays empty and the next call tries again.
    if (!slot) slot = FromFile(ContentDir() / "settings.json");
    return *slot;
}

// Replacing the settings destroys the old ones, so a reference obtained earlier from Main() must
// not be used after this.
void Settings::SetMain(std::unique_ptr<Settings> settings) { MainSlot() = std::move(settings); }

// True for a key of whatever type, even null, so a getter may still throw afterwards.
bool Settings::Has(std::string_view key) const { return data_->values.contains(key); }

std::unique_ptr<Settings> Settings::Section(std::string_view key) const {
    const auto& value = data_->At(key);
    if (!value.is_object()) data_->WrongType(key, "an object");
    auto data = std::make_unique<Data>();
    // A copy, so the section stays valid after its parent is gone.
    data->values = value;
    data->origin = data_->origin;
    // Prefixes add up with depth: section "b" inside section "a" gets "a.b.", and its key "c" is
    // reported as "a.b.c".
    data->prefix = data_->prefix + std::string(key) + ".";
    return std::unique_ptr<Settings>(new Settings(std::move(data)));
}

std::string Settings::Describe(std::string_view key) const {
    return data_->origin + ": setting \"" + data_->prefix + std::string(key) + "\"";
}

std::string Settings::GetString(std::string_view key) const {
    const auto& value = data_->At(key);
    if (!value.is_string()) data_->WrongType(key, "text");
    return value.get<std::string>();
}

int64_t Settings::GetInt(std::string_view key) const {
    const auto& value = data_->At(key);
    // Goes by how the number is written: 3 passes, while 3.0 is a floating-point value and is
    // refused.
    if (!value.is_number_integer()) data_->WrongType(key, "an integer");
    return value.get<int64_t>();
}

double Settings::GetFloat(std::string_view key) const {
    const auto& value = data_->At(key);
    if (!value.is_number()) data_->WrongType(key, "a number");
    return value.get<double>();
}
