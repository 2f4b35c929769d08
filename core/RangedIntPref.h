// A persisted whole number with a valid range: a stored value outside it, or of another kind, is
// reported once (naming the key) and read as it stands, so the owner's rule for such values applies
// and nothing is written back unless the game sets a new value.
#pragma once
#include <cstdint>
#include <string>
#include <variant>

#include "platform/PrefStore.h"

class RangedIntPref {
public:
    // `unreadable` is what a stored float or text reads as; pick it outside [lo, hi].
    RangedIntPref(std::string key, int32_t defaultValue, int32_t lo, int32_t hi, int32_t unreadable)
        : key_(std::move(key)), default_(defaultValue), lo_(lo), hi_(hi), unreadable_(unreadable) {}
    operator int32_t() const { return Get(); }
    // Inline for the usual read of an absent key or a whole number in range (many a frame); the
    // rest, with its reports, out of line.
    int32_t Get() const {
        const PrefStore::Value* held = PrefStore::Main().Peek(key_, memo_);
        if (!held) return default_;
        const int32_t* whole = std::get_if<int32_t>(held);
        return whole && InRange(*whole) ? *whole : Unusual(*held);
    }
    RangedIntPref& operator=(int32_t v) {
        PrefStore::Main().SetInt(key_, v);
        return *this;
    }
    RangedIntPref& operator=(const RangedIntPref& o) { return *this = o.Get(); }
    RangedIntPref(const RangedIntPref&) = default;
    const std::string& Key() const { return key_; }
    bool InRange(int32_t v) const { return v >= lo_ && v <= hi_; }

private:
    int32_t Unusual(const PrefStore::Value& held) const;
    std::string key_;
    int32_t default_, lo_, hi_, unreadable_;
    mutable PrefStore::Memo memo_;  // see PrefStore::Memo
};
