// Stamps in the US-English short date and long time form ("12/22/2026 10:00:00 AM").
#include "core/TargetTime.h"

#include <cmath>
#include <cstdio>

#include "core/Prefs.h"
#include "platform/Log.h"
#include "platform/PrefStore.h"

namespace {
// Present minus stamp in seconds, with the present's fraction of a second.
double SecondsSince(const LocalDateTime& stamp) {
    // The whole seconds are subtracted as integers first and the clock's fraction is added after,
    // so a stamp of 10:00:00 read at 10:00:05.25 gives 5.25. A stamp still ahead gives a negative
    // result: 10:00:10 read at the same moment gives -4.75.
    const WallClock& clock = WallClock::Main();
    return static_cast<double>(clock.Now().ToSeconds() - stamp.ToSeconds()) + clock.NowFraction();
}

// Callers check HasKey first, so a missing stamp does not get here. A malformed one is reported
// before the throw, which lets a catcher such as Wecomeback_pnl::Calculate fall back without
// logging again.
LocalDateTime ReadStamp(const std::string& key) {
    const std::string text = PrefStore::Main().GetString(key);
    auto t = TargetTime::Parse(text);
    if (!t) {
        PrefParseError err(key, text, "a date and time");
        ReportPrefParseError(err);
        throw err;
    }
    return *t;
}
}  // namespace

std::string TargetTime::Format(const LocalDateTime& t) {
    int h12 = t.hour % 12;
    // Hours 0 and 12 both leave remainder 0 and are written as 12, so 0 becomes 12 AM, 12 becomes
    // 12 PM and 13 becomes 1 PM.
    if (h12 == 0) h12 = 12;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%d/%d/%04d %d:%02d:%02d %s", t.month, t.day, t.year, h12, t.minute, t.second,
                  t.hour < 12 ? "AM" : "PM");
    return buf;
}

std::optional<LocalDateTime> TargetTime::Parse(std::string_view text) {
    int mo, d, y, h, mi, s, n = 0;
    char ampm[3] = {};
    const std::string str(text);
    // %n is not counted in the 7 and is stored only once the final M has matched. Without that M,
    // n keeps its 0 and the length test below refuses the text, as it does when anything follows
    // the M.
    if (std::sscanf(str.c_str(), "%d/%d/%d %d:%d:%d %2[AP]M%n", &mo, &d, &y, &h, &mi, &s, ampm, &n) != 7) return std::nullopt;
    if (static_cast<size_t>(n) != str.size() || str.size() < 2 || str.back() != 'M') return std::nullopt;
    if (h < 1 || h > 12 || y < 1 || y > 9999) return std::nullopt;
    // The inverse of Format's hour: 12 AM gives 0, 12 PM gives 12 and 3 PM gives 15.
    int hour = h % 12 + (ampm[0] == 'P' ? 12 : 0);
    char iso[32];
    std::snprintf(iso, sizeof iso, "%04d-%02d-%02dT%02d:%02d:%02d", y, mo, d, hour, mi, s);
    auto t = LocalDateTime::ParseIso(iso);
    // The text must be exactly the written form (no leading zeros on month, day and hour).
    if (!t || Format(*t) != str) return std::nullopt;
    return t;
}

std::string TargetTime::FormatReadable(const std::string& key, const LocalDateTime& t) {
    // Only what Parse reads back is written: a moment outside years 1 to 9999 is held at the nearest end.
    static const LocalDateTime first{1, 1, 1, 0, 0, 0}, last{9999, 12, 31, 23, 59, 59};
    if (t >= first && t <= last) return Format(t);
    const LocalDateTime held = t < first ? first : last;
    Log::Error("stamp \"" + key + "\": the clock reads " + t.ToIso() + ", outside the years a stamp can hold; stamped " +
               held.ToIso() + " instead");
    return Format(held);
}

void TargetTime::SetTime(const std::string& key) {
    PrefStore::Main().SetString(key, FormatReadable(key, WallClock::Main().Now()));
    Log::Info("<color=yellow>" + key + " set</color>");
}

void TargetTime::SetTime(const std::string& key, int32_t TargetHores, int32_t TargetMinut, int32_t TargetSecond) {
    // Widened before multiplying, because 600000 hours is already 2160000000 seconds, more than 32
    // bits hold.
    const int64_t shift = int64_t(TargetHores) * 3600 + int64_t(TargetMinut) * 60 + TargetSecond;
    PrefStore::Main().SetString(key, FormatReadable(key, WallClock::Main().Now().AddSeconds(shift)));
}

int32_t TargetTime::GetDifferenceHours(const std::string& key) {
    if (!PrefStore::Main().HasKey(key)) return 0;
    const double hours = SecondsSince(ReadStamp(key)) / 3600.0;
    // Truncation is toward zero: 5.9 hours away counts as 5, and a stamp half an hour ahead gives
    // 0, not -1.
    return static_cast<int32_t>(std::trunc(hours));
}

int32_t TargetTime::GetDifferenceMinutes(const std::string& key) {
    if (!PrefStore::Main().HasKey(key)) {
        Log::Error(key + " This Key have not Data.");
        return 0;
    }
    // Negated, so the result is positive while the stamp is ahead, the opposite sense to
    // GetDifferenceHours.
    const double span = -SecondsSince(ReadStamp(key));
    // fmod drops the whole hours and keeps the sign. A stamp 3 h 25 min 40 s ahead is 12340
    // seconds, which leaves 1540 and gives 25; the same distance in the past gives -25.
    return static_cast<int32_t>(std::trunc(std::fmod(span, 3600.0) / 60.0));
}

int32_t TargetTime::GetDifferenceSecond(const std::string& key) {
    if (!PrefStore::Main().HasKey(key)) {
        Log::Error(key + " This Key have not Data.");
        return 0;
    }
    const double span = -SecondsSince(ReadStamp(key));
    // The same 12340 seconds leave 40 here.
    return static_cast<int32_t>(std::trunc(std::fmod(span, 60.0)));
}
