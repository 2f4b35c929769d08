// The benchmark's yardstick does the game's work: over ten simulated minutes its horses cross the
// finish line as often as the game's.
#include <gtest/gtest.h>

#include "bench/HerdLimitKernel.h"
#include "bench/HerdScenes.h"

TEST(HerdLimitKernel, CrossesTheFinishLineAsOftenAsTheGame) {
    const double game = herd::GameCrossingsPerHorseMinute(30, 10.0);
    const double kernel = herd::KernelCrossingsPerHorseMinute(30, 10.0);
    EXPECT_GT(game, 1.0) << "the herds lap";
    EXPECT_NEAR(kernel, game, 0.01 * game) << "game " << game << ", kernel " << kernel;
}
