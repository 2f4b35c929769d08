// The audio output registry and the recording output.
#include "platform/Audio.h"

#include <algorithm>

#include "platform/Clock.h"

namespace {
// Made on first use, with events kept by default. A long run that must not grow the list sets its
// own output through SetMain.
std::shared_ptr<AudioOutput>& MainOutput() {
    static std::shared_ptr<AudioOutput> out = std::make_shared<RecordingAudioOutput>();
    return out;
}
}  // namespace

AudioOutput& AudioOutput::Main() { return *MainOutput(); }
void AudioOutput::SetMain(std::shared_ptr<AudioOutput> output) {
    MainOutput() = output ? std::move(output) : std::make_shared<RecordingAudioOutput>();
}

void RecordingAudioOutput::Play(const void* source, const std::string& clip, bool loop) {
    // A source has at most one entry, so playing again replaces it. The replaced clip gets no stop
    // event, only a second play event.
    std::erase_if(playing_, [&](const Playing& p) { return p.source == source; });
    playing_.push_back({source, clip, loop});
    if (keepEvents_) events_.push_back({FrameClock::time, clip, true, loop});
}

void RecordingAudioOutput::Stop(const void* source) {
    auto it = std::find_if(playing_.begin(), playing_.end(), [&](const Playing& p) { return p.source == source; });
    // AudioSource stops itself when destroyed, playing or not; a source without an entry leaves no
    // stray stop event.
    if (it == playing_.end()) return;
    if (keepEvents_) events_.push_back({FrameClock::time, it->clip, false, it->loop});
    playing_.erase(it);
}

bool RecordingAudioOutput::IsPlaying(const void* source) const {
    return std::any_of(playing_.begin(), playing_.end(), [&](const Playing& p) { return p.source == source; });
}

// Counts recorded starts, so a clip restarted twice counts 3 while IsClipPlaying sees one entry.
// It is 0 without keepEvents and starts over after ClearEvents.
int RecordingAudioOutput::PlayCount(const std::string& clip) const {
    return static_cast<int>(std::count_if(events_.begin(), events_.end(),
                                          [&](const Event& e) { return e.play && e.clip == clip; }));
}

// An entry lasts until Stop or a new Play from its source; time does not end it, even for a clip
// that does not loop.
bool RecordingAudioOutput::IsClipPlaying(const std::string& clip) const {
    return std::any_of(playing_.begin(), playing_.end(), [&](const Playing& p) { return p.clip == clip; });
}
