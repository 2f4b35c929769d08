// Animator parameter smoothing and particle effect bookkeeping.
#include "platform/Effects.h"

#include <cmath>

#include "platform/Clock.h"

void Animator::SetFloat(const std::string& name, float target, float dampTime, float deltaTime) {
    float& current = floats_[name];
    float& vel = velocities_[name];
    if (dampTime <= 0.0f) {
        current = target;
        vel = 0;
        return;
    }
    // Critically damped spring toward the target, reaching it in about dampTime.
    const float omega = 2.0f / dampTime;
    const float x = omega * deltaTime;
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (vel + omega * change) * deltaTime;
    vel = (vel - omega * temp) * exp;
    current = target + (change + temp) * exp;
}

float Animator::GetFloat(const std::string& name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

int Animator::GetInteger(const std::string& name) const {
    auto it = ints_.find(name);
    return it == ints_.end() ? 0 : it->second;
}

void Animator::Play(const std::string& state) {
    state_ = state;
    ++plays_[state];
}

int Animator::PlayCount(const std::string& state) const {
    auto it = plays_.find(state);
    return it == plays_.end() ? 0 : it->second;
}

void ParticleEffect::Play() {
    playing_ = true;
    ++plays_;
    lastPlay_ = FrameClock::time;
}

bool ParticleEffect::IsPlaying() const { return playing_ && FrameClock::time - lastPlay_ <= duration; }
