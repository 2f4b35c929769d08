// The coin that floats over the screen: a tap pays a bonus or opens the investment offer. It is
// tapped through the Button on its object, to which it adds itself when it is created.
#pragma once
#include "platform/Component.h"

class Bonus_Coin : public ComponentOf<Bonus_Coin> {
public:
    bool GetBonusAfterVideo = false;
    void Awake() override;
    void OnTap() override;
    void Destroy();

private:
    bool tapped_ = false;  // a press and a tap in one frame pay once
};
