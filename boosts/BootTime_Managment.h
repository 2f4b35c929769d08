// The speed-boost offer and its 60-second boost; every horse sprints while it runs.
#pragma once
#include "boosts/BoostOffer.h"

class BootTime_Managment : public ComponentOf<BootTime_Managment, BoostOffer> {
public:
    static inline bool IsActive = false;  // read by every horse, every frame
    float TimerCounter = 0.0f;

    // Starts the 60-second boost and hides its offer panel (the reward of its video).
    void Button_press();

protected:
    bool& Active() override { return IsActive; }
    float& Counter() override { return TimerCounter; }
    SceneObject* OfferPanel() const override;
};
