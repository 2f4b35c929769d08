// Delayed calls by name, repeating calls and timed routines on simulated time.
#include <gtest/gtest.h>

#include <vector>

#include "platform/Scene.h"

namespace {
class Host : public ComponentOf<Host> {
public:
    std::vector<double> fired;
    std::vector<std::string> steps;
    // The steps record how far the routine has come: one entry before the first wait, two after
    // the timed wait and three after the single-frame wait.
    Routine Walk() {
        steps.push_back("start");
        co_await WaitSeconds{1.0f};
        steps.push_back("after 1s");
        co_await NextFrame{};
        steps.push_back("next frame");
    }
};

struct TimerFixture : ::testing::Test {
    Scene scene;
    // Members are initialised in the order they are declared, so the scene must stay above the
    // host that is created in it.
    Host* host = scene.CreateObject("Host")->AddComponent<Host>();
    void Run(double seconds) {
        // Adding 0.5 rounds to the nearest frame, because a product just below a whole number
        // would otherwise lose one. Run(0.98) gives 49.5, cut to 49 frames of 0.02 s.
        const int frames = static_cast<int>(seconds * 50 + 0.5);
        for (int i = 0; i < frames; ++i) scene.Frame(0.02f);
    }
};
}  // namespace

TEST_F(TimerFixture, CancelByNameRemovesEveryPendingCallOfThatName) {
    host->Invoke("SlowRun", 1.0f, [&] { host->fired.push_back(scene.Time()); });
    host->Invoke("SlowRun", 2.0f, [&] { host->fired.push_back(scene.Time()); });
    // Pushes -1 where the others push a time, so the one entry left shows which call survived.
    host->Invoke("Other", 1.5f, [&] { host->fired.push_back(-1); });
    EXPECT_TRUE(host->IsInvoking("SlowRun"));
    host->CancelInvoke("SlowRun");
    EXPECT_FALSE(host->IsInvoking("SlowRun"));
    Run(3);
    ASSERT_EQ(host->fired.size(), 1u);
    EXPECT_EQ(host->fired[0], -1);
}

TEST_F(TimerFixture, DelayedCallsFireOnceAtTheirTime) {
    host->Invoke("A", 1.0f, [&] { host->fired.push_back(scene.Time()); });
    Run(0.98);
    EXPECT_TRUE(host->fired.empty());
    // Two more frames bring the total to 51, or 1.02 s. The call may land on the frame at 1.0 or,
    // through rounding of the step, on the next, hence the tolerance of just over one frame.
    Run(0.04);
    ASSERT_EQ(host->fired.size(), 1u);
    EXPECT_NEAR(host->fired[0], 1.0, 0.021);
    Run(2);
    EXPECT_EQ(host->fired.size(), 1u);
}

TEST_F(TimerFixture, RepeatingCallKeepsItsFirstDelayAndRate) {
    host->InvokeRepeating("ActiveOffer", 20.0f, 20.0f, [&] { host->fired.push_back(scene.Time()); });
    // Calls are due at 20, 40 and 60 s; the run ends before the one at 80.
    Run(70);
    ASSERT_EQ(host->fired.size(), 3u);
    EXPECT_NEAR(host->fired[0], 20, 0.03);
    EXPECT_NEAR(host->fired[2], 60, 0.03);
}

TEST_F(TimerFixture, RoutineWaitsAndStopsWhenItsObjectIsDisabled) {
    host->StartRoutine(host->Walk());
    EXPECT_EQ(host->steps.size(), 1u) << "runs at once up to its first wait";
    // 51 frames pass the one-second wait with a frame to spare for rounding. Had the timed wait
    // ended a frame early, NextFrame would be over too and there would be three steps.
    Run(1.02);
    ASSERT_EQ(host->steps.size(), 2u);
    Run(0.02);
    EXPECT_EQ(host->steps.size(), 3u);

    host->steps.clear();
    host->StartRoutine(host->Walk());
    host->Object()->SetActive(false);
    // No frame runs between the two calls, so the routine must be stopped by the disabling itself.
    // Enabling the object again does not resume it, and only "start" remains.
    host->Object()->SetActive(true);
    Run(2);
    EXPECT_EQ(host->steps.size(), 1u) << "disabled objects stop their routines";
}

TEST_F(TimerFixture, DestroyedObjectsLoseTheirTimers) {
    bool fired = false;
    host->Invoke("X", 0.5f, [&] { fired = true; });
    scene.Destroy(host->Object());
    Run(1);
    EXPECT_FALSE(fired);
}

// The frame clock is shared by every scene; a routine's wait counts on the scene that runs it.
TEST_F(TimerFixture, RoutineWaitsOnItsOwnScenesClock) {
    Scene other;
    // If the wait were measured on this clock, it would end at about 101 s and the host's scene,
    // at 1.02 s, would still be waiting.
    for (int i = 0; i < 5000; ++i) other.Frame(0.02f);  // 100 s on another scene
    host->StartRoutine(host->Walk());
    Run(1.02);
    EXPECT_EQ(host->steps.size(), 2u);
}
