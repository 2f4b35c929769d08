// The double-earnings perk panel; the perk is owned for good after five videos.
#pragma once
#include "boosts/AdWatchPerk.h"

class TwoX_pnl : public ComponentOf<TwoX_pnl, AdWatchPerk> {
public:
    static constexpr int32_t kVideosNeeded = 5;
    static inline FlagPref TwoXEarning{"TwoXEarning", false};  // read by every finish line
    static inline IntPref AdTwoXEarning{"AdTwoXEarning", 0};

    Text* button_txt = nullptr;

protected:
    IntPref& StoredCount() override { return AdTwoXEarning; }
    FlagPref& Owned() override { return TwoXEarning; }
    int32_t VideosNeeded() const override { return kVideosNeeded; }
    const char* RewardKey() const override { return "SpecialOffer"; }
    Text* Caption() const override { return button_txt; }
    void OnOwned() override;
};
