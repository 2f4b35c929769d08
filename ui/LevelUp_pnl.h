// The player level-up panel: the new level against the next track's unlock level, a preview of
// that track and the coin bonus, paid with one gift box whenever the panel is hidden.
#pragma once
#include <cstdint>

#include "platform/Component.h"
#include "platform/Ui.h"

class LevelUp_pnl : public ComponentOf<LevelUp_pnl> {
public:
    Text* LevelUpPnl_Level_txt = nullptr;
    Text* Bonus_txt = nullptr;
    Text* NewTrack_txt = nullptr;
    Image* Map_ic = nullptr;
    Image* Lock_ic = nullptr;
    Slider* LevelUpPnl_LevelUp_slider = nullptr;
    int32_t Bonus = 0;

    // "NEW TRACK UNLOCK" when this level unlocks the previewed track, "NEW TRACK" otherwise.
    static constexpr Color UnlockColor{0.0f, 1.0f, 0.0f, 1.0f};
    static constexpr Color LockedColor{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};

    // The hide handler: runs on every hide, whichever control hid the panel.
    void OnDisable() override;
};
