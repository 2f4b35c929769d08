// Animator parameter smoothing and particle effect bookkeeping.
#include "platform/Effects.h"

#include <cmath>

#include "platform/Clock.h"

// Holds named animation parameters in a flat list and works out particle playback from timestamps
// instead of ticking. Setters go through Param, which adds a missing entry; getters go through
// Find, which leaves the list alone, so an unknown name reads as zero. A reference from Param is
// good only until the next addition, which may move the list.
Animator::Parameter& Animator::Param(std::string_view name) {
    for (auto& p : params_)
        if (p.name == name) return p;
    params_.push_back({std::string(name)});
    return params_.back();
}

const Animator::Parameter* Animator::Find(std::string_view name) const {
    for (auto& p : params_)
        if (p.name == name) return &p;
    return nullptr;
}

void Animator::SetFloat(std::string_view name, float target, float dampTime, float deltaTime) {
    Parameter& p = Param(name);
    if (dampTime <= 0.0f) {
        p.value = target;
        p.velocity = 0;
        return;
    }
    // Critically damped spring toward the target, reaching it in about dampTime.
    const float omega = 2.0f / dampTime;
    const float x = omega * deltaTime;
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = p.value - target;
    const float temp = (p.velocity + omega * change) * deltaTime;
    p.velocity = (p.velocity - omega * temp) * exp;
    p.value = target + (change + temp) * exp;
}

Animator::Animator(const Animator& other)
    : ComponentOf<Animator>(other), params_(other.params_), plays_(other.plays_), state_(other.state_) {
    // Taking the value and dropping the pointer frees the copy from the lifetime of the original's
    // source.
    for (Parameter& p : params_)
        if (p.shownFrom) {
            p.value = *p.shownFrom;
            p.shownFrom = nullptr;
        }
}

void Animator::ShowFloatFrom(std::string_view name, const float* place) {
    Parameter& p = Param(name);
    // Reads the old place one last time, so it must still be valid here.
    if (!place && p.shownFrom) p.value = *p.shownFrom;
    p.shownFrom = place;
}

float Animator::GetFloat(std::string_view name) const {
    const Parameter* p = Find(name);
    if (!p) return 0.0f;
    return p->shownFrom ? *p->shownFrom : p->value;
}

int Animator::GetInteger(std::string_view name) const {
    const Parameter* p = Find(name);
    return p ? p->integer : 0;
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
