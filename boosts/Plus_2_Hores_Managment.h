// The two-extra-horses offer and boost; temporary horses leave when its time is up.
#pragma once
#include "platform/Component.h"

class Plus_2_Hores_Managment : public ComponentOf<Plus_2_Hores_Managment> {
public:
    static inline float TimerCounter = 0.0f;
};
