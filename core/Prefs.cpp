// Parsing and formatting of the persisted values kept as text.
#include "core/Prefs.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>

#include "platform/Log.h"

// Turns stored entries into numbers and back, and settles what a read gives when an entry is
// damaged. The inline reads of IntPref and FloatPref come here only for a value outside their
// range, while the two text types look the entry up through their memo and parse it. Int64TextPref
// falls back to its default and sets the bad text aside at the next write; DoubleTextPref throws
// instead. Reports of bad reads end in ReportPrefOnce, whose record of logged lines is shared by
// the whole process.
PrefParseError::PrefParseError(std::string key, std::string text, const std::string& expected)
    : std::runtime_error("stored value of \"" + key + "\" is not " + expected + ": \"" + text + "\""),
      key_(std::move(key)) {}

void ReportPrefOnce(const std::string& line) {
    static std::mutex m;
    static std::set<std::string> seen;
    std::lock_guard lock(m);
    // The whole line is the identity, so the same key with a different bad value is logged again.
    if (seen.insert(line).second) Log::Error(line);
}

void ReportPrefParseError(const PrefParseError& e) { ReportPrefOnce(e.what()); }

void ReportPrefOutOfRange(const std::string& key, const std::string& value, const std::string& rule) {
    ReportPrefOnce("stored value of \"" + key + "\" is out of its range: " + value + "; " + rule +
                   " (the entry is kept until the game writes a new value)");
}

int32_t SaturatingAdd(int32_t a, int64_t b) {
    // Clamping b first keeps the 64-bit sum itself from overflowing, whatever b is.
    const int64_t r = int64_t{a} + std::clamp<int64_t>(b, INT32_MIN * 2LL, INT32_MAX * 2LL);
    return static_cast<int32_t>(std::clamp<int64_t>(r, INT32_MIN, INT32_MAX));
}

int64_t SaturatingAdd64(int64_t a, int64_t b) {
    int64_t r;
    // A sum overflows only when both operands have the same sign, so the sign of b tells which end
    // was passed.
    if (__builtin_add_overflow(a, b, &r)) return b < 0 ? INT64_MIN : INT64_MAX;
    return r;
}

namespace {
std::string Text(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}
}  // namespace

int32_t IntPref::OutOfRange(int32_t v, int32_t fallback) const {
    const bool low = v < range_->min;
    // Too low gives the default, not the minimum: with range 1 to 10 and default 5, a stored 0
    // reads as 5 and a stored 12 as 10.
    const int32_t used = low ? fallback : static_cast<int32_t>(range_->max);
    ReportPrefOutOfRange(key_, std::to_string(v),
                         "expected " + Text(range_->min) + " to " + Text(range_->max) + ", using " + std::to_string(used));
    return used;
}

float FloatPref::OutOfRange(float v) const {
    const bool high = v > range_->max;  // false for NaN
    const float used = high ? static_cast<float>(range_->max) : default_;
    ReportPrefOutOfRange(key_, Text(v),
                         "expected " + Text(range_->min) + " to " + Text(range_->max) + ", using " + Text(used));
    return used;
}

std::optional<int64_t> Int64TextPref::Parse(std::string_view text) {
    // Blanks around the number and a leading sign are accepted, nothing else.
    size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
    // from_chars takes a minus sign but refuses a plus, so the plus is skipped here.
    if (b < e && text[b] == '+') ++b;
    if (b == e) return std::nullopt;
    int64_t v = 0;
    auto [ptr, ec] = std::from_chars(text.data() + b, text.data() + e, v);
    // The pointer check refuses trailing characters, as in "12a"; ec covers numbers beyond 64
    // bits.
    if (ec != std::errc() || ptr != text.data() + e) return std::nullopt;
    return v;
}

std::optional<int64_t> Int64TextPref::Stored() const {
    // An entry of another kind than text gives null here too, and so reads as the default.
    const std::string* text = PeekPref<std::string>(key_, memo_);
    return parsed_.Of(text ? std::string_view(*text) : std::string_view(default_), Parse);
}

int64_t Int64TextPref::Get() const {
    if (const auto v = Stored()) return *v;
    return Unreadable();
}

int64_t Int64TextPref::Unreadable() const {
    const std::string text = PrefStore::Main().GetString(key_, default_);
    ReportPrefParseError(PrefParseError(key_, text, "a decimal integer; counting on from " + default_ +
                                                        ", the text is kept under \"" + RecoveryKey() + "\" at the next write"));
    const auto fallback = Parse(default_);
    return fallback ? *fallback : 0;
}

Int64TextPref& Int64TextPref::operator+=(int64_t v) {
    // The common case reads and parses the text once; an unreadable one goes the long way.
    if (const auto stored = Stored()) {
        // The text has just parsed, so there is nothing to set aside and the checks in operator=
        // can be skipped.
        Write(SaturatingAdd64(*stored, v));
        return *this;
    }
    // With default "500" and stored "abc", adding 20 reports the text, keeps "abc" under the
    // recovery key and stores 520.
    return *this = SaturatingAdd64(Get(), v);
}

Int64TextPref& Int64TextPref::operator=(int64_t v) {
    PrefStore& store = PrefStore::Main();
    // This must come before Write, which replaces the text.
    if (store.HasKey(key_) && !Stored() && !store.HasKey(RecoveryKey())) {
        const std::string old = store.GetString(key_, default_);
        store.SetString(RecoveryKey(), old);
        Log::Error("stored value of \"" + key_ + "\" was unreadable (\"" + old + "\"); kept under \"" + RecoveryKey() +
                   "\"");
    }
    Write(v);
    return *this;
}

void Int64TextPref::Write(int64_t v) {
    // The longest value, INT64_MIN, takes 20 characters, so the conversion cannot run out of room.
    char buf[24];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
    (void)ec;
    PrefStore::Main().SetString(key_, std::string_view(buf, static_cast<size_t>(ptr - buf)));
}

std::string DoubleTextPref::Format(double v) {
    // Also catches negative zero, which would print as "-0".
    if (v == 0) return "0";
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    std::string s = buf;
    // The general form writes the exponent as E+XX.
    if (auto p = s.find('e'); p != std::string::npos) {
        std::string mant = s.substr(0, p);
        // atoi reads the signed exponent: "1e+20" gives 20 and becomes "1E+20".
        int exp = std::atoi(s.c_str() + p + 1);
        char eb[16];
        std::snprintf(eb, sizeof eb, "E%c%02d", exp < 0 ? '-' : '+', std::abs(exp));
        s = mant + eb;
    }
    return s;
}

std::optional<double> DoubleTextPref::Parse(std::string_view text) {
    std::string s;
    for (char c : text)
        if (c != ',') s += c;  // group separators
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    s = s.substr(b, e - b);
    if (s.empty()) return std::nullopt;
    // strtod would also accept "inf", "nan" and hexadecimal, so other characters are refused
    // first.
    for (char c : s)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return std::nullopt;
    char* end = nullptr;
    // strtod leaves errno alone on success, so an old ERANGE would otherwise reject a good number.
    errno = 0;
    const double v = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size() || errno == ERANGE || !std::isfinite(v)) return std::nullopt;
    return v;
}

double DoubleTextPref::Get() const {
    const std::string* stored = PeekPref<std::string>(key_, memo_);
    const std::string_view text = stored ? std::string_view(*stored) : std::string_view(default_);
    const auto& v = parsed_.Of(text, Parse);
    if (!v) {
        PrefParseError err(key_, std::string(text), "a decimal number");
        ReportPrefParseError(err);
        // Logged once per text but thrown at every read, so conversions and copies from this
        // property can throw too.
        throw err;
    }
    return *v;
}

DoubleTextPref& DoubleTextPref::operator=(double v) {
    PrefStore::Main().SetString(key_, Format(v));
    return *this;
}
