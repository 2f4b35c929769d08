// The settings panel: switches for sound effects, music and vibration, kept in the store.
#pragma once
#include "core/Prefs.h"
#include "platform/Component.h"
#include "platform/Ui.h"

class Setting : public ComponentOf<Setting> {
public:
    static inline Setting* inst = nullptr;
    static inline FlagPref VibrationOn{"VibrationOn", true};

    Toggle* sount_toggle = nullptr;
    Toggle* Music_toggle = nullptr;
    Toggle* Vibration_toggle = nullptr;

    void Sound_Toggle_press();
    void Music_Toggle_press();
    void Vibration_Toggle_press();

    // A device vibration, ignored while vibration is switched off. Every vibration of the game
    // goes through here.
    static void Vibrate(int milliseconds);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};
