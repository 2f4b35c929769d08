// Checked reads of stored counts and flags, each bad value reported once.
#include "core/PrefCheck.h"

#include <string>

#include "platform/PrefStore.h"

namespace {
// True when the key holds an entry of another kind than a whole number (it then reads as its default).
bool StoredAsOtherKind(const std::string& key) {
    const auto kind = PrefStore::Main().KindOf(key);
    return kind && *kind != PrefStore::Kind::Int;
}
}  // namespace

int32_t PrefCheck::Clamped(const IntPref& pref, int32_t lo, int32_t hi) {
    const int32_t v = pref.Get();
    if (StoredAsOtherKind(pref.Key()))
        ReportPrefOnce("Stored \"" + pref.Key() + "\" is not a whole number; read as " + std::to_string(v));
    if (v < lo || v > hi) {
        const int32_t used = v < lo ? lo : hi;
        ReportPrefOutOfRange(pref.Key(), std::to_string(v),
                             "expected " + std::to_string(lo) + " to " + std::to_string(hi) + ", using " + std::to_string(used));
        return used;
    }
    return v;
}

bool PrefCheck::Flag(const FlagPref& pref) {
    const bool on = pref.Get();
    if (StoredAsOtherKind(pref.Key())) {
        ReportPrefOnce("Stored \"" + pref.Key() + "\" is not a whole number; read as " + (on ? "1" : "0"));
    } else if (PrefStore::Main().HasKey(pref.Key())) {
        const int32_t v = PrefStore::Main().GetInt(pref.Key());
        if (v != 0 && v != 1) ReportPrefOutOfRange(pref.Key(), std::to_string(v), "expected 0 or 1, using 0");
    }
    return on;
}
