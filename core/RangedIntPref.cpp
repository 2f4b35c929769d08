// Reads of a ranged whole number, with a bad stored value reported once per key and value.
#include "core/RangedIntPref.h"

#include "core/Prefs.h"

namespace {
void ReportOnce(const std::string& key, const std::string& what) { ReportPrefOnce("Stored \"" + key + "\" " + what); }
}  // namespace

int32_t RangedIntPref::Get() const {
    const PrefStore::Value* held = PrefStore::Main().Peek(key_, memo_);
    if (!held) return default_;
    const int32_t* whole = std::get_if<int32_t>(held);
    if (!whole) {
        const std::string* text = std::get_if<std::string>(held);
        const std::string stored = text ? "\"" + *text + "\"" : std::to_string(std::get<float>(*held));
        ReportOnce(key_, "is not a whole number (" + stored + "); read as " + std::to_string(unreadable_));
        return unreadable_;
    }
    const int32_t v = *whole;
    if (!InRange(v))
        ReportOnce(key_, "is " + std::to_string(v) + ", outside " + std::to_string(lo_) + " to " + std::to_string(hi_));
    return v;
}
