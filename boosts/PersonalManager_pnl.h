// The manager perk panel; the manager doubles the offline earnings once owned, after three videos.
#pragma once
#include "boosts/AdWatchPerk.h"

class PersonalManager_pnl : public ComponentOf<PersonalManager_pnl, AdWatchPerk> {
public:
    static constexpr int32_t kVideosNeeded = 3;
    static inline FlagPref PersonalManager{"PersonalManager", false};  // read by the welcome-back panel
    static inline IntPref ADPersonalManager{"ADPersonalManager", 0};

    Text* Hire_txt = nullptr;

protected:
    IntPref& StoredCount() override { return ADPersonalManager; }
    FlagPref& Owned() override { return PersonalManager; }
    int32_t VideosNeeded() const override { return kVideosNeeded; }
    const char* RewardKey() const override { return "PersonalManager"; }
    Text* Caption() const override { return Hire_txt; }
    void OnOwned() override;
};
