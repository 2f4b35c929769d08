// The welcome-back panel: pays for the hours away (at most eight) on every owned track, in 64-bit
// arithmetic, when it is hidden.
#pragma once
#include <cstdint>

#include "platform/Component.h"

class Slider;
class Text;

class Wecomeback_pnl : public ComponentOf<Wecomeback_pnl> {
public:
    static constexpr int32_t kMaxHours = 8;

    Text* Double_Coins_txt = nullptr;
    Text* Coins_txt = nullptr;
    Slider* slider = nullptr;
    // Our own: the time away in words ("You were away 5 hours"); may be absent.
    Text* Away_txt = nullptr;
    int32_t Hours = 0;
    int64_t Coins = 0;

    // Counts the hours since the last quit and the coins they earned; the manager perk doubles them.
    void Calculate();
    // The close button's handler: hides the panel, which pays.
    void Close();

    void OnEnable() override;
    void OnDisable() override;

private:
    bool calculated_ = false;
};
