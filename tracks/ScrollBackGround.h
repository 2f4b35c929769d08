// Scrolls the texture of its object's picture on every physics step; the offset grows without
// wrapping, so the picture's texture must repeat.
#pragma once
#include "platform/Component.h"
#include "platform/Math.h"

class ScrollBackGround : public ComponentOf<ScrollBackGround> {
public:
    static constexpr bool kDrawnOnly = true;  // a decoration: only its picture moves
    float Speed = 0;  // kept from the content; the step is Offset
    Vector2 Offset;   // texture units per physics step
    void FixedUpdate() override;
};
