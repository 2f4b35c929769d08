// Sound through SDL_mixer: each audio player plays its clip, content/audio/<clip>.wav, on a mixer
// channel of its own (looping for music); a clip file that is missing is reported once and
// stays silent.
#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Audio.h"

struct Mix_Chunk;

class MixerAudioOutput : public AudioOutput {
public:
    // Opens the sound device; null (with the reason in `error`) when there is none.
    static std::shared_ptr<MixerAudioOutput> Open(std::filesystem::path audioFolder, std::string& error);
    ~MixerAudioOutput() override;

    void Play(const void* source, const std::string& clip, bool loop) override;
    void Stop(const void* source) override;
    bool IsPlaying(const void* source) const override;
    // Every channel held while the window is minimised.
    void PauseAll(bool paused);

private:
    explicit MixerAudioOutput(std::filesystem::path folder) : folder_(std::move(folder)) {}
    Mix_Chunk* Clip(const std::string& clip);
    int ChannelOf(const void* source) const;

    std::filesystem::path folder_;
    std::unordered_map<std::string, Mix_Chunk*> clips_;  // null: missing, reported
    std::vector<const void*> owners_;                   // per channel
};
