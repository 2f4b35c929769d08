// The three switches of the settings panel and the vibration they govern.
#include "ui/Setting.h"

#include "platform/Device.h"
#include "ui/AudioManager.h"

void Setting::Awake() { inst = this; }

void Setting::OnDestroy() {
    if (inst == this) inst = nullptr;
}

void Setting::Start() {
    // Initial positions only: setting them must not act like a press. The vibration switch shows
    // the stored choice too (left at the content's position it showed "on" after a restart with
    // vibration off).
    if (sount_toggle) sount_toggle->SetIsOnWithoutNotify(AudioManager::SoundOn);
    if (Music_toggle) Music_toggle->SetIsOnWithoutNotify(AudioManager::MusicOn);
    if (Vibration_toggle) Vibration_toggle->SetIsOnWithoutNotify(VibrationOn);
}

void Setting::Sound_Toggle_press() {
    if (sount_toggle) AudioManager::SoundOn = sount_toggle->IsOn();
}

void Setting::Music_Toggle_press() {
    if (!Music_toggle) return;
    AudioManager::MusicOn = Music_toggle->IsOn();
    if (AudioManager::Inst) AudioManager::Inst->MPlay("bg");
}

void Setting::Vibration_Toggle_press() {
    if (!Vibration_toggle) return;
    VibrationOn = Vibration_toggle->IsOn();
    Vibrate(50);
}

void Setting::Vibrate(int milliseconds) {
    if (VibrationOn) Device::Vibrate(milliseconds);
}
