// The speed-boost offer and its 60-second boost; every horse sprints while it runs.
#pragma once
#include "platform/Component.h"

class BootTime_Managment : public ComponentOf<BootTime_Managment> {
public:
    // Starts the 60-second boost and hides its offer panel (the reward of its video).
    void Button_press();
    static inline bool IsActive = false;
};
