// The manager perk panel; the manager doubles the offline earnings once owned, after three videos.
#pragma once
#include <cstdint>

#include "core/Prefs.h"
#include "platform/Component.h"

class Text;

class PersonalManager_pnl : public ComponentOf<PersonalManager_pnl> {
public:
    static constexpr int32_t kVideosNeeded = 3;
    static inline FlagPref PersonalManager{"PersonalManager", false};
    static inline IntPref ADPersonalManager{"ADPersonalManager", 0};

    Text* Hire_txt = nullptr;

    // The video button: a rewarded video whose earned reward counts toward the manager.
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
