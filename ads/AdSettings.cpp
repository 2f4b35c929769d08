// Reading and checking the advert settings. Messages name the field and the form it should have,
// never its value.
#include "ads/AdSettings.h"

#include <cctype>
#include <sstream>

#include "platform/Log.h"
#include "platform/SceneLoader.h"
#include "platform/Settings.h"

namespace {
// Checks the half-open range from `from` up to, but not including, `to`. An empty range passes, so
// callers that need characters must test the length themselves, and `to` must not exceed the size
// because s[i] is unchecked.
bool AllOf(const std::string& s, size_t from, size_t to, int (*test)(int)) {
    // The cctype tests accept unsigned char values or EOF; a plain char can be negative for
    // non-ASCII bytes, which would be undefined behaviour without the cast.
    for (size_t i = from; i < to; ++i)
        if (!test(static_cast<unsigned char>(s[i]))) return false;
    return true;
}
int IsUpperOrDigit(int c) { return std::isupper(c) || std::isdigit(c); }

// The ad network's form: an 11-character publisher prefix, 16 digits, a slash and 10 digits.
bool IsNetworkUnit(const std::string& s) {
    // The length test must come first, since the index accesses after it rely on 38 characters
    // being there. Digits are expected at 11 to 26 and 28 to 37, with the slash at 27; the prefix
    // is held to its length alone.
    return s.size() == 38 && AllOf(s, 11, 27, ::isdigit) && s[27] == '/' && AllOf(s, 28, 38, ::isdigit);
}

std::string Figure(double v) {
    // Default stream formatting keeps the limits short in messages: 600 prints as 600 and 0.1 as
    // 0.1, without trailing zeros.
    std::ostringstream out;
    out << v;
    return out.str();
}

struct Reader {
    // Held by reference, so the section must outlive the reader; FromSettings keeps each section
    // in a local for that reason.
    const Settings& s;
    std::string Text(const char* key, bool (*valid)(const std::string&), const char* form) const {
        std::string v = s.GetString(key);
        if (!valid(v)) throw SettingsError(s.Describe(key) + " is not " + form);
        return v;
    }
    double Number(const char* key, double min, double max, double fallback) const {
        // An absent number is not an error and takes the fallback, which is returned without a
        // range check.
        if (!s.Has(key)) return fallback;
        const double v = s.GetFloat(key);
        // Written as a negated conjunction so that NaN, which fails both comparisons, is rejected
        // too.
        if (!(v >= min && v <= max))
            throw SettingsError(s.Describe(key) + " is not a number from " + Figure(min) + " to " + Figure(max));
        return v;
    }
};

std::optional<AdSettings>& MainSlot() {
    static std::optional<AdSettings> slot;
    return slot;
}
bool& MainRead() {
    static bool read = false;
    return read;
}
}  // namespace

std::optional<AdSettings> AdSettings::FromSettings(const Settings& settings, std::string& error) {
    try {
        const auto ads = settings.Section("ads");
        const Reader r{*ads};
        AdSettings a;
        // The validators must stay free of captures, because Text takes a plain function pointer.
        const auto unit = [](const std::string& v) { return IsNetworkUnit(v); };
        const char* unitForm = "a 38-character ad-network unit identifier";
        a.BannerID = r.Text("BannerID", unit, unitForm);
        a.IntertitialID = r.Text("IntertitialID", unit, unitForm);
        a.IntertitialHighID = r.Text("IntertitialHighID", unit, unitForm);
        a.RewardVideoID = r.Text("RewardVideoID", unit, unitForm);
        a.RewardVideoHighID = r.Text("RewardVideoHighID", unit, unitForm);
        a.NativePlacementID = r.Text("NativePlacementID", unit, unitForm);
        // The emptiness test is needed because AllOf accepts an empty range.
        const auto named = [](const std::string& v) { return !v.empty() && AllOf(v, 0, v.size(), ::isalnum); };
        const char* namedForm = "a mediation unit identifier (letters and digits)";
        a.maxRewardID = r.Text("maxRewardID", named, namedForm);
        a.maxInterstitalID = r.Text("maxInterstitalID", named, namedForm);
        a.maxBannerID = r.Text("maxBannerID", named, namedForm);
        a.maxNativeID = r.Text("maxNativeID", named, namedForm);
        a.mediationSdkKey = r.Text(
            "mediationSdkKey", [](const std::string& v) { return v.size() == 86 && AllOf(v, 0, v.size(), ::isalnum); },
            "an 86-character key of letters and digits");
        a.attributionApiKey = r.Text(
            "attributionApiKey", [](const std::string& v) { return v.size() == 32 && AllOf(v, 0, v.size(), IsUpperOrDigit); },
            "a 32-character key of capital letters and digits");
        a.appsDevKey = r.Text(
            "appsDevKey", [](const std::string& v) { return v.size() == 22 && AllOf(v, 0, v.size(), ::isalnum); },
            "a 22-character key of letters and digits");
        const auto house = ads->Section("house");
        const Reader h{*house};
        HouseAdSettings& hs = a.house;
        hs.fill = h.Number("fill", 0, 1, hs.fill);
        // Falls back to the fill just read, so the order of these two lines matters: a fill of 0.4
        // with no mrecFill gives 0.4 for both.
        hs.mrecFill = h.Number("mrecFill", 0, 1, hs.fill);
        hs.latency = h.Number("latency", 0, 600, hs.latency);
        hs.loadFailure = h.Number("loadFailure", 0, 1, hs.loadFailure);
        hs.displayFailure = h.Number("displayFailure", 0, 1, hs.displayFailure);
        hs.countdown = h.Number("countdown", 0.1, 600, hs.countdown);
        hs.interstitialCloseAfter = h.Number("interstitialCloseAfter", 0, 600, hs.interstitialCloseAfter);
        return a;
    } catch (const SettingsError& e) {
        error = e.what();
        return std::nullopt;
    }
}

const AdSettings* AdSettings::Main() {
    if (!MainRead()) {
        // Set before the attempt, so a failed read is not repeated and its error is logged once.
        MainRead() = true;
        std::string error;
        try {
            const auto settings = Settings::FromFile(ContentFolder() / "settings.json");
            MainSlot() = FromSettings(*settings, error);
        } catch (const SettingsError& e) {
            error = e.what();
        }
        if (!MainSlot()) Log::Error(error + "; adverts and attribution are off");
    }
    return MainSlot() ? &*MainSlot() : nullptr;
}

void AdSettings::SetMain(std::optional<AdSettings> settings) {
    MainSlot() = std::move(settings);
    // A supplied value counts as read and keeps Main from opening the file; an empty one leaves
    // the flag false, so the next call reads it.
    MainRead() = MainSlot().has_value();
}
