// Turns its object by fixed Euler angles about its own axes on every physics step.
#pragma once
#include "platform/Component.h"
#include "platform/LastResult.h"
#include "platform/Math.h"

class Rotation : public ComponentOf<Rotation> {
public:
    static constexpr bool kDrawnOnly = true;  // a decoration: only its picture moves
    Vector3 Diraction;  // degrees per physics step
    void FixedUpdate() override;

private:
    LastResult<Vector3, Quaternion> turn_;  // Quaternion::Euler(Diraction)
};
