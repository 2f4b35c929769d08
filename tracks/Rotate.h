// Turns its object about the vertical at 100 degrees per second, keeping the other two angles.
#pragma once
#include "platform/Component.h"
#include "platform/Math.h"

class Rotate : public ComponentOf<Rotate> {
public:
    static constexpr bool kDrawnOnly = true;  // a decoration: only its picture moves
    static constexpr float kDegreesPerSecond = 100.0f;
    void Start() override;
    void Update() override;

private:
    Vector3 angle;
    // The x and z parts of Quaternion::Euler(angle), which never change: the frame makes only the y
    // part and composes the three in Euler's order, so the turn is the same to the bit.
    Quaternion tiltX_, tiltZ_;
};
