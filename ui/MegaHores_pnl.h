// The panel that shows the mega horse a gift box's part went to, with its parts so far.
#pragma once
#include "platform/Component.h"

class Button;
class Image;
class Slider;
class Text;

class MegaHores_pnl : public ComponentOf<MegaHores_pnl> {
public:
    Image* Hores_ic = nullptr;
    Text* Value_txt = nullptr;
    Slider* Value_slider = nullptr;
    Button* Con_btn = nullptr;  // continue: closes the panel

    void OnEnable() override;
    void OnDisable() override;
};
