// The double-earnings perk panel; the perk is owned for good after five videos.
#pragma once
#include "core/Prefs.h"
#include "platform/Component.h"

class TwoX_pnl : public ComponentOf<TwoX_pnl> {
public:
    static inline FlagPref TwoXEarning{"TwoXEarning", false};
};
