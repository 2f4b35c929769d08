// The behaviour the two ad-watch perks share: a count of earned videos kept in the store and shown
// on the panel's video button, and the perk owned for good once the count reaches its need.
#pragma once
#include <cstdint>

#include "core/Prefs.h"
#include "platform/Component.h"

class Text;

class AdWatchPerk : public Component {
public:
    // The video button: a rewarded video whose earned reward counts toward the perk. A video that
    // is not available, or closed before its reward, counts nothing.
    void Hire_btn_press();
    // The completion action of an earned video.
    void VideoWatched();
    int32_t VideoCount() const { return videoCount_; }

    void Start() override;

protected:
    AdWatchPerk() = default;
    AdWatchPerk(const AdWatchPerk&) = default;

    virtual IntPref& StoredCount() = 0;
    virtual FlagPref& Owned() = 0;
    virtual int32_t VideosNeeded() const = 0;
    virtual const char* RewardKey() const = 0;
    virtual Text* Caption() const = 0;
    // What owning the perk changes on the screen.
    virtual void OnOwned() = 0;

private:
    void Load();
    void ShowCount();
    int32_t videoCount_ = 0;
    bool loaded_ = false;
};
