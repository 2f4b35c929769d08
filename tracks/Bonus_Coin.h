// The coin that floats over the screen: a tap pays a bonus or opens the investment offer.
#pragma once
#include "platform/Component.h"

class Bonus_Coin : public ComponentOf<Bonus_Coin> {
public:
    bool GetBonusAfterVideo = false;
    void OnTap() override;
    void Destroy();
};
