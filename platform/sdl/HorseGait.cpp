// Trot and gallop cycles blended by speed.
#include "platform/sdl/HorseGait.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kTwoPi = 6.28318530718f;
// Phase offsets of the four legs: a trot moves diagonal pairs together; a gallop lands the hind
// legs, then the front ones, each pair slightly apart.
constexpr float kTrot[4] = {0.0f, 0.5f, 0.5f, 0.0f};
constexpr float kGallop[4] = {0.5f, 0.62f, 0.0f, 0.12f};
}  // namespace

float HorseGait::GallopWeight(float forward) { return std::clamp((forward - 1.3f) / 0.9f, 0.0f, 1.0f); }

void HorseGait::Advance(float forward, float turn, float deltaTime, float strideLength) {
    forward_ = forward;
    turn_ = turn;
    idle_ += deltaTime;
    const float speed = std::max(0.0f, forward);
    if (strideLength > 1e-4f) phase_ += speed * deltaTime / strideLength;
    phase_ -= std::floor(phase_);
}

HorsePose HorseGait::Pose() const {
    HorsePose p;
    const float speed = std::max(0.0f, forward_);
    const float move = std::clamp(speed / 0.8f, 0.0f, 1.0f);
    const float g = GallopWeight(forward_);
    const float amp = move * (0.42f + 0.25f * g);
    for (int i = 0; i < 4; ++i) {
        const float a = kTwoPi * (phase_ + kTrot[i] + (kGallop[i] - kTrot[i]) * g);
        p.legSwing[i] = amp * std::sin(a);
        // The leg folds while it swings forward (the swing grows), and is straight while it pushes.
        p.knee[i] = amp * 1.3f * std::max(0.0f, std::cos(a));
    }
    const float cycle = kTwoPi * phase_;
    // A trot bobs twice a stride; a gallop rocks the body once.
    p.bodyBob = move * ((1 - g) * 0.035f * std::fabs(std::sin(2 * cycle)) + g * 0.06f * (0.5f + 0.5f * std::sin(cycle)));
    p.bodyPitch = move * g * 0.07f * std::sin(cycle + 0.6f);
    p.neckPitch = move * (0.05f + 0.1f * g) * std::sin(cycle + 1.2f);
    p.bodyRoll = std::clamp(-turn_ * 0.1f, -0.22f, 0.22f) * std::min(1.0f, speed);
    p.headYaw = std::clamp(turn_ * 0.15f, -0.35f, 0.35f);
    p.tailSwing = 0.22f * move * std::sin(cycle) + 0.08f * std::sin(idle_ * 1.7f);
    return p;
}
