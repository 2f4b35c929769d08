// The audio manager: one player per named clip, music gated by its switch and by adverts,
// sound effects by theirs. One manager lives for the whole program.
#include "ui/AudioManager.h"

#include "platform/Scene.h"
#include "platform/Ui.h"

void AudioManager::Awake() {
    if (Inst && Inst != this) {
        GetScene()->Destroy(Object());
        return;
    }
    Inst = this;
    GetScene()->DontDestroyOnLoad(Object());
    for (SounsManager& entry : sounsManagers) {
        auto* source = Object()->AddComponent<AudioSource>();
        source->clip = entry.audioClip;
        source->loop = entry.IsLoop;
        source->playOnAwake = false;
        entry.AudioSource_ = source;
    }
    UiPresses::onPressed = [] {
        if (Inst) Inst->SPlay("Button");
    };
}

void AudioManager::Start() {
    // A second copy waits for its removal at the end of the frame; it plays nothing.
    if (Inst == this) MPlay("bg");
}

void AudioManager::OnDestroy() {
    if (Inst == this) {
        Inst = nullptr;
        UiPresses::onPressed = nullptr;
    }
}

void AudioManager::Effect(const std::string& soundname) {
    if (Inst) Inst->SPlay(soundname);
}

void AudioManager::MPlay(const std::string& soundname) {
    if (!(MusicOn && IsMusicPlay)) {
        Stop(soundname);
        return;
    }
    for (SounsManager& entry : sounsManagers)
        if (entry.name == soundname && entry.AudioSource_) entry.AudioSource_->Play();
}

void AudioManager::SPlay(const std::string& soundname) {
    if (!SoundOn) return;
    const double now = GetScene() ? GetScene()->Time() : 0.0;
    for (SounsManager& entry : sounsManagers) {
        if (entry.name != soundname || !entry.AudioSource_) continue;
        if (entry.MinInterval > 0 && now - entry.lastStart_ < entry.MinInterval) continue;
        entry.lastStart_ = now;
        entry.AudioSource_->Play();
    }
}

void AudioManager::Stop(const std::string& soundname) {
    for (SounsManager& entry : sounsManagers)
        if (entry.name == soundname && entry.AudioSource_) entry.AudioSource_->Stop();
}
