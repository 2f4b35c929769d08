// A coin bag: when it lands it pays a bonus, or opens the investment offer; it vanishes either way.
#pragma once
#include "platform/Component.h"

class Coins_Potli_Managment : public ComponentOf<Coins_Potli_Managment> {
public:
    bool IsWhiteEgaleCoinsBag = false;

    void Update() override;
    void OnCollisionEnter(Collider& other) override;

private:
    bool landed_ = false;  // two contacts in one step pay once
};
