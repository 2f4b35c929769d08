// The main screen's controller: references to every element and panel of the heads-up display.
#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/Ui.h"

class UiManager : public ComponentOf<UiManager> {
public:
    static inline UiManager* inst = nullptr;

    Text* Main_Coin_txt = nullptr;
    Text* Map_Name_txt = nullptr;
    Text* MainLevel_txt = nullptr;
    Slider* MainLevelUp_Slider = nullptr;
    Button* MainLevelUp_btn = nullptr;
    SceneObject* Hand = nullptr;
    SceneObject* BootTime = nullptr;
    SceneObject* Plus2Hores = nullptr;
    SceneObject* TwoXExperience = nullptr;
    SceneObject* WelComeBack_pnl = nullptr;
    Slider* Two_x_Earning_slider = nullptr;
    SceneObject* Investment_pnl = nullptr;
    Text* Investment_txt = nullptr;
    SceneObject* Reward_pnl = nullptr;

    void Awake() override { inst = this; }
    void OnDestroy() override {
        if (inst == this) inst = nullptr;
    }
};
