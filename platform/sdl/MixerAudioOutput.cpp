// SDL_mixer output.
#include "platform/sdl/MixerAudioOutput.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>

#include "platform/Log.h"

namespace {
// Whether any sound output could be there: a sound card, a sound server's socket, or a driver
// named by the user. Probing ALSA on a machine without one only fills the console with errors.
bool MaybeHasSound() {
    // With an error code, exists() answers false for a path it can't examine instead of throwing.
    std::error_code ec;
    if (std::getenv("SDL_AUDIODRIVER") || std::getenv("PULSE_SERVER")) return true;
    if (std::filesystem::exists("/dev/snd", ec)) return true;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"))
        for (const char* sock : {"pulse/native", "pipewire-0"})
            if (std::filesystem::exists(std::filesystem::path(run) / sock, ec)) return true;
    return false;
}
}  // namespace

std::shared_ptr<MixerAudioOutput> MixerAudioOutput::Open(std::filesystem::path audioFolder, std::string& error) {
    if (!MaybeHasSound()) {
        error = "no sound card or sound server";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // The buffer of 1024 sample frames at 44100 Hz adds about 23 ms of delay. If opening fails,
    // the audio subsystem started above is shut down again.
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // The constructor is private, so std::make_shared could not call it.
    auto out = std::shared_ptr<MixerAudioOutput>(new MixerAudioOutput(std::move(audioFolder)));
    out->owners_.assign(static_cast<size_t>(Mix_AllocateChannels(24)), nullptr);
    return out;
}

MixerAudioOutput::~MixerAudioOutput() {
    // Channels are halted before their chunks are freed, and the chunks are freed before the mixer
    // closes.
    Mix_HaltChannel(-1);
    for (auto& [name, chunk] : clips_)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudioOutput::Clip(const std::string& clip) {
    auto it = clips_.find(clip);
    if (it != clips_.end()) return it->second;
    const std::filesystem::path file = folder_ / (clip + ".wav");
    Mix_Chunk* chunk = Mix_LoadWAV(file.string().c_str());
    if (!chunk) Log::Info("sound " + file.string() + " is not there or not readable (" + Mix_GetError() + "); it stays silent");
    // A failed load is stored as null too, so the file is neither tried nor logged again.
    clips_.emplace(clip, chunk);
    return chunk;
}

int MixerAudioOutput::ChannelOf(const void* source) const {
    // An entry in owners_ outlives its sound, so the channel must also still be playing. A paused
    // channel counts as playing.
    for (size_t ch = 0; ch < owners_.size(); ++ch)
        if (owners_[ch] == source && Mix_Playing(static_cast<int>(ch))) return static_cast<int>(ch);
    return -1;
}

void MixerAudioOutput::Play(const void* source, const std::string& clip, bool loop) {
    Stop(source);  // playing again restarts from the beginning
    Mix_Chunk* chunk = Clip(clip);
    if (!chunk) return;
    // The first -1 asks for any free channel; as the loop count, -1 repeats without end and 0
    // plays once.
    const int ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (ch < 0) return;  // every channel busy: this sound is dropped
    if (static_cast<size_t>(ch) >= owners_.size()) owners_.resize(static_cast<size_t>(ch) + 1, nullptr);
    owners_[static_cast<size_t>(ch)] = source;
}

void MixerAudioOutput::Stop(const void* source) {
    const int ch = ChannelOf(source);
    if (ch >= 0) Mix_HaltChannel(ch);
    // This also clears entries left by sounds that ended by themselves, for which ChannelOf finds
    // no channel.
    for (auto& o : owners_)
        if (o == source) o = nullptr;
}

bool MixerAudioOutput::IsPlaying(const void* source) const { return ChannelOf(source) >= 0; }

void MixerAudioOutput::PauseAll(bool paused) {
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}
