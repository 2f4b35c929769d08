// The double-experience offer and boost.
#pragma once
#include "platform/Component.h"

class TwoX_Experience : public ComponentOf<TwoX_Experience> {
public:
    static inline bool IsActive = false;
};
