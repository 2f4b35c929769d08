// Euler conversion in z-x-y order, local calendar arithmetic and the random ranges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/Clock.h"
#include "platform/Math.h"
#include "platform/Random.h"

TEST(Euler, ZThenXThenYOrder) {
    // Turning z 90 then y 90: the x axis goes to y by z, and y stays y under the y turn.
    const Quaternion q = Quaternion::Euler(0, 90, 90);
    // In the opposite order the y turn would take the x axis onto the z axis, where the z turn
    // leaves it, and v.y would be 0 instead of 1.
    const Vector3 v = q * Vector3{1, 0, 0};
    EXPECT_NEAR(v.x, 0, 1e-5);
    EXPECT_NEAR(v.y, 1, 1e-5);
    EXPECT_NEAR(v.z, 0, 1e-5);
}

TEST(Euler, AnglesRoundTrip) {
    const Vector3 cases[] = {{0, 0, 0}, {10, 20, 30}, {80, 200, 350}, {300, 45, 10}, {0, 270, 0}};
    for (Vector3 e : cases) {
        const Quaternion q = Quaternion::Euler(e);
        // Different angle triples can describe one rotation, so the angles are not compared; both
        // quaternions must turn the same probe to the same place.
        const Quaternion back = Quaternion::Euler(q.EulerAngles());
        const Vector3 probe{0.3f, -0.5f, 0.8f};
        const Vector3 a = q * probe, b = back * probe;
        EXPECT_NEAR(a.x, b.x, 1e-4) << e.x << "," << e.y << "," << e.z;
        EXPECT_NEAR(a.y, b.y, 1e-4);
        EXPECT_NEAR(a.z, b.z, 1e-4);
    }
}

// The steering's quick trigonometry against the library, over the whole circle and down to the
// tiny angles of a horse running straight (where the series must not lose the value itself).
TEST(FastTrigonometry, AgreesWithTheLibraryEverywhere) {
    float worstAtan = 0;
    // Steps of 0.05 degrees from -180 to 180, both ends included.
    for (int i = -3600; i <= 3600; ++i) {
        const double a = i * 3.14159265358979 / 3600;
        // Scaling y and x together leaves the angle unchanged. At 1e-30 the square of a float
        // underflows to zero, so a result that relied on squared lengths would show up here.
        for (double r : {1e-30, 1e-6, 1.0, 250.0}) {
            const float y = static_cast<float>(std::sin(a) * r), x = static_cast<float>(std::cos(a) * r);
            worstAtan = std::max(worstAtan, std::fabs(FastAtan2(y, x) - std::atan2(y, x)));
        }
    }
    EXPECT_LT(worstAtan, 1e-5f);
    EXPECT_EQ(FastAtan2(0, 0), 0.0f);
    // The 1e-5 bound above would accept 0 for this angle; this tolerance is a millionth of the
    // value itself.
    EXPECT_NEAR(FastAtan2(1e-20f, 1.0f), 1e-20f, 1e-26f);

    const float angles[] = {0.0f, 1e-30f, -1e-12f, 3e-5f, -0.01f, 0.3f, -0.79f, 0.8f, 0.81f, -2.5f, 40.0f};
    for (float a : angles) {
        float s = 0, c = 0;
        FastSinCos(a, s, c);
        EXPECT_NEAR(s, std::sin(a), 1.5e-7f * std::max(1.0f, std::fabs(std::sin(a)))) << a;
        EXPECT_NEAR(c, std::cos(a), 1.5e-7f) << a;
        // For 3e-5 the sine differs from the angle by about 4.5e-15 and the cosine from 1 by
        // 4.5e-10, both too small for a float to show, so equality is exact.
        if (std::fabs(a) < 1e-4f) {
            EXPECT_EQ(s, a) << "the sine of a tiny angle is the angle";
            EXPECT_EQ(c, 1.0f);
        }
    }
}

TEST(LocalDateTime, IsoTextAndCalendarArithmetic) {
    auto t = LocalDateTime::ParseIso("2026-12-22T10:00:00");
    ASSERT_TRUE(t);
    // Fourteen hours after 10:00 is exactly midnight, which must carry into the next day.
    EXPECT_EQ(t->AddSeconds(14 * 3600).ToIso(), "2026-12-23T00:00:00");
    EXPECT_EQ(LocalDateTime::ParseIso("2024-02-29T23:59:59")->AddSeconds(1).ToIso(), "2024-03-01T00:00:00");
    // In turn: a day its month lacks, a missing time, a thirteenth month, hour 24 and plain text.
    for (const char* bad : {"2026-02-30T00:00:00", "2026-12-22", "2026-13-01T00:00:00", "2026-12-22T24:00:00", "x"})
        EXPECT_FALSE(LocalDateTime::ParseIso(bad)) << bad;
}

TEST(SimulatedWallClock, AdvancesWithSimulatedTime) {
    SimulatedWallClock clock(*LocalDateTime::ParseIso("2026-12-22T10:00:00"));
    clock.Advance(3599.5);
    // The clock stands at 10:59:59.5; the text drops the half second and NowFraction returns it.
    EXPECT_EQ(clock.Now().ToIso(), "2026-12-22T10:59:59");
    EXPECT_NEAR(clock.NowFraction(), 0.5, 1e-9);
}

TEST(Random, RangesAreHalfOpenForWholeNumbersAndClosedForFloats) {
    Random::Seed(7);
    // Without these flags a generator stuck on 2 would pass the range check.
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 2000; ++i) {
        const int v = Random::Range(2, 4);
        ASSERT_TRUE(v == 2 || v == 3);
        sawLow |= v == 2;
        sawHigh |= v == 3;
        const float f = Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawLow && sawHigh);
    // An empty range gives back its lower bound.
    EXPECT_EQ(Random::Range(5, 5), 5);
    Random::Seed(42);
    const int first = Random::Range(0, 1000000);
    Random::Seed(42);
    EXPECT_EQ(Random::Range(0, 1000000), first) << "a seed repeats the draws";
}
