// The running motion of one horse: a stride phase that advances with the animator's "Forward"
// amount, and the pose of legs, body, head and tail that follows from it and from "Turn".
#pragma once

// Angles in radians. A leg swing above zero carries the hoof forward; a knee above zero folds the
// lower leg back. Legs are front-left, front-right, hind-left, hind-right.
struct HorsePose {
    float legSwing[4] = {0, 0, 0, 0};
    float knee[4] = {0, 0, 0, 0};
    float bodyBob = 0;    // scene units up
    float bodyPitch = 0;  // nose down above zero
    float bodyRoll = 0;   // leaning right below zero (rotation about the forward axis)
    float headYaw = 0;    // toward the right above zero
    float neckPitch = 0;
    float tailSwing = 0;
};

class HorseGait {
public:
    // `forward` is the animator's "Forward" (about 1 when cruising, 2.5 when sprinting), `turn` its
    // "Turn" (radians times speed, right above zero); `strideLength` the ground covered per cycle.
    void Advance(float forward, float turn, float deltaTime, float strideLength);
    HorsePose Pose() const;
    float Phase() const { return phase_; }
    // Weight of the gallop against the trot, 0..1, from the forward amount.
    static float GallopWeight(float forward);

private:
    float phase_ = 0;  // 0..1 along the stride
    float forward_ = 0, turn_ = 0;
    float idle_ = 0;  // seconds, for the tail's idle sway
};
