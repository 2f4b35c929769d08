// The headless audio output: what plays, and the list of events only when it is kept.
#include <gtest/gtest.h>

#include "platform/Audio.h"

TEST(RecordingAudioOutputTest, WithoutKeptEventsItStillKnowsWhatIsPlaying) {
    for (const bool keep : {true, false}) {
        RecordingAudioOutput out(keep);
        int a = 0, b = 0;
        out.Play(&a, "bg", true);
        out.Play(&b, "Coin", false);
        out.Stop(&a);
        EXPECT_FALSE(out.IsPlaying(&a)) << keep;
        EXPECT_TRUE(out.IsPlaying(&b)) << keep;
        EXPECT_TRUE(out.IsClipPlaying("Coin")) << keep;
        EXPECT_EQ(out.Events().size(), keep ? 3u : 0u);
    }
}
