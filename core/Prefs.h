// Persisted values as properties: every read goes to the store with its default, every write at once.
#pragma once
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

#include "platform/LastResult.h"
#include "platform/PrefStore.h"

// A stored text that its owner cannot parse (a balance that is not a decimal integer, a stamp that
// is not a date). The read reports it; the entry stays as it is until the game writes a new value.
class PrefParseError : public std::runtime_error {
public:
    PrefParseError(std::string key, std::string text, const std::string& expected);
    const std::string& Key() const { return key_; }

private:
    std::string key_;
};

// Logs an error line once per distinct text, so a bad entry read every frame does not flood the log.
// Every report of a damaged or unusable stored value goes through here.
void ReportPrefOnce(const std::string& line);
// Logs a parse error once per key and text.
void ReportPrefParseError(const PrefParseError& e);
// Logs, once per key and value, a stored value outside its sane range and what is used instead.
void ReportPrefOutOfRange(const std::string& key, const std::string& value, const std::string& rule);

// The sane values of a persisted number. A stored value below `min` (or not a number) reads as the
// default, as if absent; one above `max` reads as `max`. Either is reported once; the entry stays as it
// is until the game writes a new value.
struct PrefRange {
    double min, max;
};

// The value of `key` in the main store if it is a T, else null (through the property's memo).
template <class T>
const T* PeekPref(const std::string& key, PrefStore::Memo& memo) {
    return std::get_if<T>(PrefStore::Main().Peek(key, memo));
}

// a + b and a - b held at the ends of the 32-bit range instead of wrapping.
int32_t SaturatingAdd(int32_t a, int64_t b);
int64_t SaturatingAdd64(int64_t a, int64_t b);

class IntPref {
public:
    IntPref(std::string key, int32_t defaultValue) : key_(std::move(key)), default_(defaultValue) {}
    IntPref(std::string key, int32_t defaultValue, PrefRange range)
        : key_(std::move(key)), default_(defaultValue), range_(range) {}
    // The default follows a configuration field (read at every access).
    IntPref(std::string key, const int32_t* defaultRef) : key_(std::move(key)), defaultRef_(defaultRef) {}
    operator int32_t() const { return Get(); }
    int32_t Get() const {
        const int32_t fallback = defaultRef_ ? *defaultRef_ : default_;
        const int32_t* stored = PeekPref<int32_t>(key_, memo_);
        const int32_t v = stored ? *stored : fallback;
        return range_ && (v < range_->min || v > range_->max) ? OutOfRange(v, fallback) : v;
    }
    IntPref& operator=(int32_t v) {
        PrefStore::Main().SetInt(key_, v);
        return *this;
    }
    IntPref& operator=(const IntPref& o) { return *this = o.Get(); }
    IntPref(const IntPref&) = default;
    // Additions saturate: a counter at the top of its range stays there.
    IntPref& operator+=(int32_t v) { return *this = SaturatingAdd(Get(), v); }
    IntPref& operator-=(int32_t v) { return *this = SaturatingAdd(Get(), -int64_t{v}); }
    const std::string& Key() const { return key_; }
    void Rebind(std::string key, const int32_t* defaultRef = nullptr) {
        key_ = std::move(key);
        memo_ = {};
        if (defaultRef) defaultRef_ = defaultRef;
    }

private:
    int32_t OutOfRange(int32_t v, int32_t fallback) const;
    std::string key_;
    mutable PrefStore::Memo memo_;
    int32_t default_ = 0;
    const int32_t* defaultRef_ = nullptr;
    std::optional<PrefRange> range_;
};

// A flag: true exactly when the stored integer is 1; written 1 or 0.
class FlagPref {
public:
    FlagPref(std::string key, bool defaultValue) : key_(std::move(key)), default_(defaultValue) {}
    FlagPref(const FlagPref&) = default;
    operator bool() const { return Get(); }
    bool Get() const {
        const int32_t* stored = PeekPref<int32_t>(key_, memo_);
        return stored ? *stored == 1 : default_;
    }
    FlagPref& operator=(bool v) {
        PrefStore::Main().SetInt(key_, v ? 1 : 0);
        return *this;
    }
    FlagPref& operator=(const FlagPref& o) { return *this = o.Get(); }
    const std::string& Key() const { return key_; }
    void Rebind(std::string key) {
        key_ = std::move(key);
        memo_ = {};
    }

private:
    std::string key_;
    bool default_;
    mutable PrefStore::Memo memo_;
};

class FloatPref {
public:
    FloatPref(std::string key, float defaultValue) : key_(std::move(key)), default_(defaultValue) {}
    FloatPref(std::string key, float defaultValue, PrefRange range)
        : key_(std::move(key)), default_(defaultValue), range_(range) {}
    FloatPref(const FloatPref&) = default;
    operator float() const { return Get(); }
    float Get() const {
        const float* stored = PeekPref<float>(key_, memo_);
        const float v = stored ? *stored : default_;
        return range_ && !(v >= range_->min && v <= range_->max) ? OutOfRange(v) : v;
    }
    FloatPref& operator=(float v) {
        PrefStore::Main().SetFloat(key_, v);
        return *this;
    }
    FloatPref& operator=(const FloatPref& o) { return *this = o.Get(); }
    FloatPref& operator+=(float v) { return *this = Get() + v; }

private:
    float OutOfRange(float v) const;
    std::string key_;
    float default_;
    std::optional<PrefRange> range_;
    mutable PrefStore::Memo memo_;
};

// A flag kept as a float: true exactly when the stored float is 1.0; written 1.0 or 0.0.
class FloatFlagPref {
public:
    FloatFlagPref(std::string key, bool defaultValue) : key_(std::move(key)), default_(defaultValue) {}
    operator bool() const { return Get(); }
    bool Get() const { return PrefStore::Main().GetFloat(key_, default_ ? 1.0f : 0.0f) == 1.0f; }
    FloatFlagPref& operator=(bool v) {
        PrefStore::Main().SetFloat(key_, v ? 1.0f : 0.0f);
        return *this;
    }

private:
    std::string key_;
    bool default_;
};

class TextPref {
public:
    TextPref(std::string key, std::string defaultValue) : key_(std::move(key)), default_(std::move(defaultValue)) {}
    TextPref(const TextPref&) = default;
    operator std::string() const { return Get(); }
    std::string Get() const { return PrefStore::Main().GetString(key_, default_); }
    TextPref& operator=(std::string_view v) {
        PrefStore::Main().SetString(key_, v);
        return *this;
    }
    bool operator==(std::string_view v) const { return Get() == v; }

private:
    std::string key_;
    std::string default_;
};

// A 64-bit signed count kept as decimal text (the coin balance).
class Int64TextPref {
public:
    Int64TextPref(std::string key, std::string defaultText) : key_(std::move(key)), default_(std::move(defaultText)) {}
    operator int64_t() const { return Get(); }
    // A stored text that is not a decimal integer in range is reported once and reads as the default,
    // so the run counts on from there and loses nothing it earns; the first write keeps the unreadable
    // text under RecoveryKey() (see there) before it replaces it.
    int64_t Get() const;
    Int64TextPref& operator=(int64_t v);
    // Additions saturate at the ends of the 64-bit range.
    Int64TextPref& operator+=(int64_t v);
    Int64TextPref& operator-=(int64_t v) {
        return v == INT64_MIN ? (*this += INT64_MAX) += 1 : *this += -v;
    }
    const std::string& Key() const { return key_; }
    // Where an unreadable text goes when the game first writes the key: the key + ".unreadable"
    // (the first such text is kept; a later one does not replace it).
    std::string RecoveryKey() const { return key_ + ".unreadable"; }

    static std::optional<int64_t> Parse(std::string_view text);

private:
    // The stored value when it is readable (absent: the default); nullopt when it is not.
    std::optional<int64_t> Stored() const;
    // Reports the unreadable stored text and reads the default; apart from Get, whose usual read
    // then costs only the lookup.
    [[gnu::noinline]] int64_t Unreadable() const;
    void Write(int64_t v);
    std::string key_;
    std::string default_;
    mutable PrefStore::Memo memo_;
    mutable LastResult<std::string, std::optional<int64_t>> parsed_;  // the last text read, parsed
};

// A 64-bit float kept as text in the general decimal form with at most 15 significant digits.
class DoubleTextPref {
public:
    DoubleTextPref(std::string key, std::string defaultText) : key_(std::move(key)), default_(std::move(defaultText)) {}
    DoubleTextPref(const DoubleTextPref&) = default;
    operator double() const { return Get(); }
    double Get() const;
    DoubleTextPref& operator=(double v);
    DoubleTextPref& operator=(const DoubleTextPref& o) { return *this = o.Get(); }

    void Rebind(std::string key) {
        key_ = std::move(key);
        memo_ = {};
    }
    static std::string Format(double v);
    static std::optional<double> Parse(std::string_view text);

private:
    std::string key_;
    std::string default_;
    mutable PrefStore::Memo memo_;
    mutable LastResult<std::string, std::optional<double>> parsed_;  // the last text read, parsed
};
