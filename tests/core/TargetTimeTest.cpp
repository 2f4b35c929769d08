// Stamps and elapsed whole hours, minute and second parts, and unreadable stamps.
#include <gtest/gtest.h>

#include "core/Prefs.h"
#include "core/TargetTime.h"
#include "platform/Log.h"
#include "tests/core/CoreFixture.h"

namespace {
// Pins how a moment of the wall clock is stored as text under a key and read back as a time span.
// Tests set the clock through the fixture, stamp a key with SetTime, move the clock where needed,
// and then ask for a difference or read the stored text itself. The directions differ: hours are
// now minus the stamp, while minutes and seconds are the stamp minus now, so a future stamp gives
// negative hours but positive minutes.
struct TargetTimeTest : ::testing::Test, CoreFixture {};
}  // namespace

TEST_F(TargetTimeTest, StampTextIsTheUsShortDateAndLongTime) {
    SetNow("2026-03-05T00:07:09");
    TargetTime::SetTime("K");
    EXPECT_EQ(store.GetString("K"), "3/5/2026 12:07:09 AM");
    SetNow("2026-12-22T13:00:00");
    TargetTime::SetTime("K");
    EXPECT_EQ(store.GetString("K"), "12/22/2026 1:00:00 PM");
    EXPECT_EQ(TargetTime::Parse("12/22/2026 1:00:00 PM")->ToIso(), "2026-12-22T13:00:00");
    // Parse gives no value for an empty text, a missing time, month 13, a zero-padded hour or the
    // ISO form.
    for (const char* bad : {"", "12/22/2026", "13/1/2026 1:00:00 PM", "12/22/2026 01:00:00 PM", "2026-12-22T10:00:00"})
        EXPECT_FALSE(TargetTime::Parse(bad)) << bad;
}

TEST_F(TargetTimeTest, WholeHoursSinceTheStamp) {
    struct Case {
        const char* now;
        int hours;
    } cases[] = {{"2026-12-22T10:59:59", 0}, {"2026-12-22T11:59:59", 1}, {"2026-12-22T12:00:00", 2},
                 {"2026-12-25T10:00:00", 72}, {"2026-12-22T08:30:00", -1}};
    // The last row reads 1.5 hours before the stamp: -1.5 is cut toward zero to -1, where rounding
    // down would give -2.
    for (const Case& c : cases) {
        SetNow("2026-12-22T10:00:00");
        TargetTime::SetTime("OffLineGameEarnig");
        SetNow(c.now);
        EXPECT_EQ(TargetTime::GetDifferenceHours("OffLineGameEarnig"), c.hours) << c.now;
    }
}

TEST_F(TargetTimeTest, AbsentKeyIsZeroHoursSilentlyButMinutesComplain) {
    Log::Capture capture;
    EXPECT_EQ(TargetTime::GetDifferenceHours("Never"), 0);
    // The silence has to be checked here, because the minutes read below logs its error into the
    // same capture.
    EXPECT_TRUE(capture.Lines().empty());
    EXPECT_EQ(TargetTime::GetDifferenceMinutes("Never"), 0);
    EXPECT_TRUE(capture.Contains("Never This Key have not Data.", Log::Level::Error));
}

TEST_F(TargetTimeTest, MinuteAndSecondPartsOfTheSpanAhead) {
    TargetTime::SetTime("T", 2, 5, 7);
    // These are parts of the span 2:05:07, not totals: 5 and not 125 minutes, 7 and not 7507
    // seconds.
    EXPECT_EQ(TargetTime::GetDifferenceMinutes("T"), 5);
    EXPECT_EQ(TargetTime::GetDifferenceSecond("T"), 7);
    // Stamps keep whole seconds: a fraction into the present second leaves just under 90 s.
    SetNow("2026-12-22T10:00:00", 0.4);
    // The stamp reads 10:01:30 and the clock 10:00:00.4, so 89.6 s remain: 1 minute and 29 whole
    // seconds.
    TargetTime::SetTime("T", 0, 1, 30);
    EXPECT_EQ(TargetTime::GetDifferenceMinutes("T"), 1);
    EXPECT_EQ(TargetTime::GetDifferenceSecond("T"), 29);
    // A stamp in the past gives negative parts.
    TargetTime::SetTime("P", 0, -3, -20);
    EXPECT_EQ(TargetTime::GetDifferenceMinutes("P"), -3);
}

TEST_F(TargetTimeTest, UnreadableStampIsAnErrorNamingTheKeyAndIsLeftAlone) {
    store.SetString("OffLineGameEarnig", "yesterday");
    Log::Capture capture;
    EXPECT_THROW(TargetTime::GetDifferenceHours("OffLineGameEarnig"), PrefParseError);
    EXPECT_TRUE(capture.Contains("OffLineGameEarnig", Log::Level::Error));
    EXPECT_EQ(store.GetString("OffLineGameEarnig"), "yesterday");
}

// A clock past what a stamp can hold writes the last moment it can, which the next start reads.
TEST_F(TargetTimeTest, NoStampIsWrittenThatTheReaderRefuses) {
    SetNow("9999-12-31T23:59:58");
    // Five seconds on would be 00:00:03 in the year 10000, beyond a four-digit year.
    clock->Advance(5);
    TargetTime::SetTime("OffLineGameEarnig");
    TargetTime::SetTime("Ahead", 2, 0, 0);
    for (const char* key : {"OffLineGameEarnig", "Ahead"}) {
        const std::string text = store.GetString(key);
        EXPECT_EQ(text, "12/31/9999 11:59:59 PM") << key;
        EXPECT_TRUE(TargetTime::Parse(text)) << key;
    }
}
