// Sound through SDL_mixer, on SDL's silent "dummy" device: each player's clip plays on its own
// channel, replays from the start, stops alone; missing clips and missing devices stay silent.
#ifdef FURLONG_HAVE_SDL
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "TempFolder.h"
#include "platform/Log.h"
#include "platform/sdl/MixerAudioOutput.h"

namespace {
// A mono 16-bit WAV of `seconds` of a square wave.
std::string Wav(float seconds) {
    const uint32_t rate = 22050, samples = static_cast<uint32_t>(seconds * rate), bytes = samples * 2;
    std::string w = "RIFF";
    auto u32 = [&](uint32_t v) { w.append(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { w.append(reinterpret_cast<const char*>(&v), 2); };
    u32(36 + bytes);
    w += "WAVEfmt ";
    u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
    w += "data";
    u32(bytes);
    for (uint32_t i = 0; i < samples; ++i) u16((i / 50) % 2 ? 8000 : static_cast<uint16_t>(-8000));
    return w;
}

struct DesktopAudioOutputTest : testing::Test {
    TempFolder dir;
    std::shared_ptr<MixerAudioOutput> out;
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        TempFolder::WriteFile(dir / "bg.wav", Wav(5));
        TempFolder::WriteFile(dir / "Horse_Neighing.wav", Wav(5));
        std::string error;
        out = MixerAudioOutput::Open(dir.Path(), error);
        if (!out) GTEST_SKIP() << "SDL's dummy sound device is not there: " << error;
    }
    void TearDown() override {
        out.reset();
        unsetenv("SDL_AUDIODRIVER");
    }
};

TEST_F(DesktopAudioOutputTest, EachPlayerPlaysAndStopsItsOwnClip) {
    int music = 0, neigh = 0;
    out->Play(&music, "bg", true);
    out->Play(&neigh, "Horse_Neighing", false);
    EXPECT_TRUE(out->IsPlaying(&music));
    EXPECT_TRUE(out->IsPlaying(&neigh));
    out->Play(&music, "bg", true);  // again: restarts, still one player
    out->Stop(&music);
    EXPECT_FALSE(out->IsPlaying(&music));
    EXPECT_TRUE(out->IsPlaying(&neigh));
    out->Stop(&music);  // stopping what is not playing does nothing
    EXPECT_TRUE(out->IsPlaying(&neigh));
}

TEST_F(DesktopAudioOutputTest, AMissingClipIsReportedOnceAndStaysSilent) {
    Log::Capture cap;
    int player = 0;
    out->Play(&player, "Trumpet", false);
    out->Play(&player, "Trumpet", false);
    EXPECT_FALSE(out->IsPlaying(&player));
    int lines = 0;
    for (const auto& l : cap.Lines()) lines += l.text.find("Trumpet.wav") != std::string::npos ? 1 : 0;
    EXPECT_EQ(lines, 1);
}

TEST(DesktopAudioTest, WithoutASoundDeviceThereIsNoOutput) {
    setenv("SDL_AUDIODRIVER", "no-such-device", 1);
    std::string error;
    EXPECT_EQ(MixerAudioOutput::Open("/nonexistent", error), nullptr);
    EXPECT_FALSE(error.empty());
    unsetenv("SDL_AUDIODRIVER");
}
}  // namespace
#endif
