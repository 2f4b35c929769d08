// Reads of a ranged whole number, with a bad stored value reported once per key and value.
#include "core/RangedIntPref.h"

#include "core/Prefs.h"

namespace {
void ReportOnce(const std::string& key, const std::string& what) { ReportPrefOnce("Stored \"" + key + "\" " + what); }
}  // namespace

// Another kind than a whole number, or one out of range.
int32_t RangedIntPref::Unusual(const PrefStore::Value& held) const {
    const int32_t* whole = std::get_if<int32_t>(&held);
    if (!whole) {
        const std::string* text = std::get_if<std::string>(&held);
        const std::string stored = text ? "\"" + *text + "\"" : std::to_string(std::get<float>(held));
        ReportOnce(key_, "is not a whole number (" + stored + "); read as " + std::to_string(unreadable_));
        return unreadable_;
    }
    const int32_t v = *whole;
    ReportOnce(key_, "is " + std::to_string(v) + ", outside " + std::to_string(lo_) + " to " + std::to_string(hi_));
    return v;
}
