// The two-extra-horses offer and boost; temporary horses leave when its time is up.
#pragma once
#include "boosts/BoostOffer.h"

class Plus_2_Hores_Managment : public ComponentOf<Plus_2_Hores_Managment, BoostOffer> {
public:
    bool IsActive = false;
    static inline float TimerCounter = 0.0f;  // read by every temporary horse at the end of a lap

    // Starts the 60-second boost, hides its offer panel and sends two temporary horses onto every
    // owned track, one at once and one 2 seconds later (the reward of its video).
    void Button_press();

protected:
    bool& Active() override { return IsActive; }
    float& Counter() override { return TimerCounter; }
    SceneObject* OfferPanel() const override;
};
