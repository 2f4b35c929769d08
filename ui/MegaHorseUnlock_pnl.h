// The hand-out panel of a complete mega horse: its picture and coin gift, and the get button that
// puts it on its track.
#pragma once
#include <cstdint>

#include "platform/Component.h"

class Button;
class Image;
class MapManagment;
class Text;

class MegaHorseUnlock_pnl : public ComponentOf<MegaHorseUnlock_pnl> {
public:
    int32_t No = 0;          // the slot being claimed
    int32_t Pricevalue = 0;  // the coin gift
    Image* Horse_ic = nullptr;
    Text* Pricevalue_txt = nullptr;
    Button* Get_btn = nullptr;
    MapManagment* mapManagment = nullptr;

    // Shows the gift of the horse on offer.
    void Refresh();
    void Get_btn_press();

    void OnEnable() override;
};
