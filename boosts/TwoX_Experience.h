// The double-experience offer and boost.
#pragma once
#include "platform/Component.h"

class TwoX_Experience : public ComponentOf<TwoX_Experience> {
public:
    // Starts the 60-second boost and hides its offer panel (the reward of its video).
    void Button_press();
    static inline bool IsActive = false;
};
