// The double-experience offer and boost.
#pragma once
#include "boosts/BoostOffer.h"

class TwoX_Experience : public ComponentOf<TwoX_Experience, BoostOffer> {
public:
    static inline bool IsActive = false;  // read by the finish lines at every crossing
    float TimerCounter = 0.0f;

    // Starts the 60-second boost and hides its offer panel (the reward of its video).
    void Button_press();

protected:
    bool& Active() override { return IsActive; }
    float& Counter() override { return TimerCounter; }
    SceneObject* OfferPanel() const override;
};
