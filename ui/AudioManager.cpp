// Audio manager (the full manager arrives with the interface work).
#include "ui/AudioManager.h"

void AudioManager::Awake() {
    if (!Inst) Inst = this;
}
void AudioManager::Start() {}
void AudioManager::OnDestroy() {
    if (Inst == this) Inst = nullptr;
}
void AudioManager::MPlay(const std::string&) {}
void AudioManager::SPlay(const std::string&) {}
void AudioManager::Stop(const std::string&) {}
