// The herd spreads across the track: horses cruising the same loop keep their own lanes, so one
// seldom runs through another, while a lap takes as long as before.
#include <gtest/gtest.h>

#include <cmath>

#include "TrackTestScene.h"

namespace {
class HerdSpreadTest : public TrackTestScene {
protected:
    // Twelve horses with the content's cruising radii on the first track's oval, joining a few
    // seconds apart, with a tap on the track every 20 s; pairs are sampled ten times a second.
    void Herd(float seconds) {
        // The first track's oval, as the content lays it out.
        const Vector3 oval[] = {{6, 0, -5}, {10, 0, -2}, {10, 0, 2}, {6, 0, 5}, {-6, 0, 5}, {-10, 0, 2}, {-10, 0, -2}, {-6, 0, -5}};
        track->Targets.clear();
        for (const Vector3& p : oval) {
            SceneObject* w = scene.CreateObject("W", track->Object());
            w->Local().position = p;
            track->Targets.push_back(w);
        }
        auto* cruise = registry->Hores->GetComponent<HoresController>();
        cruise->TargetRadios = 1.5f;
        cruise->RandomTargetRadios = 1.0f;
        // One more horse every few seconds, as level-ups bring them, spread around the loop.
        for (int i = 0; i < 11; ++i) {
            Run(3.3f);
            track->GanaretHores();
        }
        Run(4);  // past the last one's first sprint
        const int64_t before = Coins();
        const int frames = static_cast<int>(seconds * 60);
        for (int f = 0; f < frames; ++f) {
            Run(kFrame);
            if (f % 1200 == 600)  // a tap on the track now and then: everyone sprints a while
                for (HoresController* h : Horses()) h->FastRun(7);
            if (f % 6) continue;
            for (size_t a = 0; a < Horses().size(); ++a)
                for (size_t b = a + 1; b < Horses().size(); ++b) {
                    const Vector3 d = Horses()[a]->Object()->Position() - Horses()[b]->Object()->Position();
                    ++pairs;
                    if (std::sqrt(d.x * d.x + d.z * d.z) < 1.0f) ++overlapping;
                }
        }
        crossingsPerHorseMinute = static_cast<double>(Coins() - before) / 10.0 / 12.0 / (seconds / 60.0);
    }
    long pairs = 0, overlapping = 0;
    double crossingsPerHorseMinute = 0;
};
}  // namespace

TEST_F(HerdSpreadTest, HorsesSeldomOverlapAndLapAsOftenAsBefore) {
    Herd(120);
    const double overlapShare = static_cast<double>(overlapping) / static_cast<double>(pairs);
    // Without lanes the same herd has 2.2% of its pairs within a body's width of each other and
    // crosses the line 2.04 times a horse-minute; with them, 1.4% and 2.00.
    EXPECT_LT(overlapShare, 0.018);
    EXPECT_NEAR(crossingsPerHorseMinute, 2.04, 0.1);
}
