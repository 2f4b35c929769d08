// Reads of a ranged whole number, with a bad stored value reported once per key and value.
#include "core/RangedIntPref.h"

#include "core/Prefs.h"

namespace {
void ReportOnce(const std::string& key, const std::string& what) { ReportPrefOnce("Stored \"" + key + "\" " + what); }
}  // namespace

int32_t RangedIntPref::Get() const {
    PrefStore& store = PrefStore::Main();
    const auto kind = store.KindOf(key_);
    if (!kind) return default_;
    if (*kind != PrefStore::Kind::Int) {
        const std::string stored = *kind == PrefStore::Kind::Text ? "\"" + store.GetString(key_) + "\""
                                                                  : std::to_string(store.GetFloat(key_));
        ReportOnce(key_, "is not a whole number (" + stored + "); read as " + std::to_string(unreadable_));
        return unreadable_;
    }
    const int32_t v = store.GetInt(key_, default_);
    if (!InRange(v))
        ReportOnce(key_, "is " + std::to_string(v) + ", outside " + std::to_string(lo_) + " to " + std::to_string(hi_));
    return v;
}
