// One track's card on the collection's mega-horse page: a row per mega horse with its parts or its
// claim button.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Component.h"

class Button;
class Image;
class MapManagment;
class Text;

class MegaHorseBox : public ComponentOf<MegaHorseBox> {
public:
    // One row, for the mega horse of the same slot.
    struct HoresRow {
        Text* MapName_txt = nullptr;  // the horse's name
        Image* Hores_ic = nullptr;
        Text* Value_txt = nullptr;
        Button* Claim_btn = nullptr;
    };

    MapManagment* mapManagment = nullptr;
    std::vector<HoresRow> Hores;
    std::string GetBtn_Active_Spr, GetBtn_Deactive_Spr;

    // Row `no`'s claim button: opens the hand-out panel for that mega horse.
    void Claim_btn_press(int32_t no);

    void Update() override;
};
