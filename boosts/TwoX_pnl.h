// The double-earnings perk panel; the perk is owned for good after five videos.
#pragma once
#include <cstdint>

#include "core/Prefs.h"
#include "platform/Component.h"

class Text;

class TwoX_pnl : public ComponentOf<TwoX_pnl> {
public:
    static constexpr int32_t kVideosNeeded = 5;
    static inline FlagPref TwoXEarning{"TwoXEarning", false};
    static inline IntPref AdTwoXEarning{"AdTwoXEarning", 0};

    Text* button_txt = nullptr;

    // The video button: a rewarded video whose earned reward counts toward the perk.
    void Hire_btn_press();
    // The completion action of an earned video.
    void VideoWatched();
    int32_t VideoCount() const { return videoCount_; }

    void Start() override;

private:
    void Load();
    void ShowCount();
    int32_t videoCount_ = 0;
    bool loaded_ = false;
};
