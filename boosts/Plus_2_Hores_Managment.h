// The two-extra-horses offer and boost; temporary horses leave when its time is up.
#pragma once
#include "platform/Component.h"

class Plus_2_Hores_Managment : public ComponentOf<Plus_2_Hores_Managment> {
public:
    // Starts the 60-second boost and hides its offer panel (the reward of its video).
    void Button_press();
    static inline float TimerCounter = 0.0f;
};
