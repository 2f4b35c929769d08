// The herd runs the horses as they ran one by one: over ten simulated minutes of six tracks of
// thirty horses the crossings per horse and minute stay those measured before the batch.
#include <gtest/gtest.h>

#include "bench/HerdScenes.h"

TEST(HerdBehaviour, CrossingsPerHorseMinuteStayWithinOnePercentOfTheOneByOneRun) {
    // Measured on the same scene and seed while every horse still had its own frame call (with
    // each horse's lane in the waypoint scatter; 1.259444 before the lanes).
    constexpr double kOneByOne = 1.277222;
    const double now = herd::GameCrossingsPerHorseMinute(30, 10.0);
    EXPECT_NEAR(now, kOneByOne, 0.01 * kOneByOne);
}
