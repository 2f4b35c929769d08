// The manager perk panel; the manager doubles the offline earnings once owned.
#pragma once
#include "core/Prefs.h"
#include "platform/Component.h"

class PersonalManager_pnl : public ComponentOf<PersonalManager_pnl> {
public:
    static inline FlagPref PersonalManager{"PersonalManager", false};
};
