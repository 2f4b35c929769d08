// A persisted whole number with a valid range: a stored value outside it, or of another kind, is
// reported once (naming the key) and read as it stands, so the owner's rule for such values applies
// and nothing is written back unless the game sets a new value.
#pragma once
#include <cstdint>
#include <string>

#include "platform/PrefStore.h"

class RangedIntPref {
public:
    // `unreadable` is what a stored float or text reads as; pick it outside [lo, hi].
    RangedIntPref(std::string key, int32_t defaultValue, int32_t lo, int32_t hi, int32_t unreadable)
        : key_(std::move(key)), default_(defaultValue), lo_(lo), hi_(hi), unreadable_(unreadable) {}
    operator int32_t() const { return Get(); }
    int32_t Get() const;
    RangedIntPref& operator=(int32_t v) {
        PrefStore::Main().SetInt(key_, v);
        return *this;
    }
    RangedIntPref& operator=(const RangedIntPref& o) { return *this = o.Get(); }
    RangedIntPref(const RangedIntPref&) = default;
    const std::string& Key() const { return key_; }
    bool InRange(int32_t v) const { return v >= lo_ && v <= hi_; }

private:
    std::string key_;
    int32_t default_, lo_, hi_, unreadable_;
    mutable PrefStore::Memo memo_;  // see PrefStore::Memo
};
