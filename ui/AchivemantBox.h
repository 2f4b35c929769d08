// One track's speed-bonus card on the collection's achievement page: progress toward the next
// claim, the bonus, the increase the claim adds and five stars.
#pragma once
#include <string>

#include "platform/Component.h"

class Button;
class Image;
class MapManagment;
class Slider;
class Text;

class AchivemantBox : public ComponentOf<AchivemantBox> {
public:
    static constexpr int32_t kStars = 5;
    static constexpr int32_t kIncreaseStep = 5;

    MapManagment* mapManagment = nullptr;  // assigned by the collection each time it is shown
    Text* MapName_txt = nullptr;
    Text* CurrantBonusSpeed_txt = nullptr;
    Image* Map_ic = nullptr;
    Text* CurrantSpeed_txt = nullptr;
    Slider* CurrantSpeed_Slider = nullptr;       // full at its maximum (100)
    Slider* CurrantSpeed_Star_Slider = nullptr;  // 0 to 5
    Button* Get_btn = nullptr;
    std::string GetBtn_Active_Spr, GetBtn_Deactive_Spr;

    void Get_btn_press();

    void Update() override;
};
