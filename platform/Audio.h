// Audio players on scene objects and the output they play through (a device, or a recorder).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // `source` identifies the player; playing again restarts it from the beginning.
    virtual void Play(const void* source, const std::string& clip, bool loop) = 0;
    virtual void Stop(const void* source) = 0;
    virtual bool IsPlaying(const void* source) const = 0;

    static AudioOutput& Main();
    static void SetMain(std::shared_ptr<AudioOutput> output);
};

// Plays nothing and keeps what would have played, for headless runs and tests. Without
// `keepEvents` it only knows what is playing: a long headless run keeps no growing list.
class RecordingAudioOutput : public AudioOutput {
public:
    explicit RecordingAudioOutput(bool keepEvents = true) : keepEvents_(keepEvents) {}
    struct Event {
        double time;
        std::string clip;
        bool play;  // false: stop
        bool loop;
    };
    void Play(const void* source, const std::string& clip, bool loop) override;
    void Stop(const void* source) override;
    bool IsPlaying(const void* source) const override;
    const std::vector<Event>& Events() const { return events_; }
    int PlayCount(const std::string& clip) const;
    bool IsClipPlaying(const std::string& clip) const;
    void ClearEvents() { events_.clear(); }

private:
    struct Playing {
        const void* source;
        std::string clip;
        bool loop;
    };
    bool keepEvents_;
    std::vector<Event> events_;
    std::vector<Playing> playing_;
};

class AudioSource : public ComponentOf<AudioSource> {
public:
    std::string clip;
    bool loop = false;
    bool playOnAwake = false;
    void Play() { AudioOutput::Main().Play(this, clip, loop); }
    void Stop() { AudioOutput::Main().Stop(this); }
    bool IsPlaying() const { return AudioOutput::Main().IsPlaying(this); }
    void OnDestroy() override { Stop(); }
};
