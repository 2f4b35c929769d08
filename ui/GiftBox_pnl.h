// The collection's gift-box page: opening a box hands one part to the first mega horse still
// missing parts; with no box left the open button asks for a video that brings one.
#pragma once
#include <string>
#include <vector>

#include "platform/Component.h"

class Button;
class Image;
class MagaHores;
class MapManagment;
class MegaHores_pnl;
class Text;

class GiftBox_pnl : public ComponentOf<GiftBox_pnl> {
public:
    static constexpr const char* kMessage =
        "CONTAIN 1 MEGA MACHINE PARTS. IF A PART OF THE RECEIVED MACHINE IS CAUGHT, IT WILL BE AUTOMATICALLY REDEEMED FOR COINS";
    // The reward popup's line when a box's part is redeemed for coins.
    static constexpr const char* kRedeemedMessage = "EVERY MEGA HORSE HAS ALL ITS PARTS: THE PART IS REDEEMED FOR COINS";

    Text* Parts_txt = nullptr;
    Text* msg_txt = nullptr;
    Text* Price_txt = nullptr;  // the video hint, shown only when no box is left
    Button* Opan_btn = nullptr;
    MegaHores_pnl* megaHores_Pnl = nullptr;
    std::string _videoSprite, normalSprite;
    Image* openButtonImg = nullptr;

    void OnRefresh();
    void Opan_btn_press();

    // The mega horse the next part goes to: slot by slot across the owned tracks, earlier tracks
    // first within a slot, the first whose parts are below its need. Null when every one is full.
    static MagaHores* NextPartSlot(const std::vector<MapManagment*>& tracks);

    void OnEnable() override;

private:
    void HandOutPart(MagaHores& horse);
};
