// Animator parameter smoothing and particle effect bookkeeping.
#include "platform/Effects.h"

#include <cmath>

#include "platform/Clock.h"

size_t Animator::Param(std::string_view name) {
    for (size_t i = 0; i < params_.size(); ++i)
        if (params_[i].name == name) return i;
    params_.push_back({std::string(name)});
    values_.push_back(0.0f);
    return params_.size() - 1;
}

const Animator::Parameter* Animator::Find(std::string_view name, size_t* index) const {
    for (size_t i = 0; i < params_.size(); ++i)
        if (params_[i].name == name) {
            if (index) *index = i;
            return &params_[i];
        }
    return nullptr;
}

void Animator::SetFloat(std::string_view name, float target, float dampTime, float deltaTime) {
    const size_t i = Param(name);
    Parameter& p = params_[i];
    float& value = values_[i];
    if (dampTime <= 0.0f) {
        value = target;
        p.velocity = 0;
        return;
    }
    // Critically damped spring toward the target, reaching it in about dampTime.
    const float omega = 2.0f / dampTime;
    const float x = omega * deltaTime;
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = value - target;
    const float temp = (p.velocity + omega * change) * deltaTime;
    p.velocity = (p.velocity - omega * temp) * exp;
    value = target + (change + temp) * exp;
}

Animator::Animator(const Animator& other)
    : ComponentOf<Animator>(other), params_(other.params_), values_(other.values_), plays_(other.plays_),
      state_(other.state_) {
    for (size_t i = 0; i < params_.size(); ++i)
        if (params_[i].shownFrom) {
            values_[i] = *params_[i].shownFrom;
            params_[i].shownFrom = nullptr;
        }
}

void Animator::ShowFloatFrom(std::string_view name, const float* place) {
    const size_t i = Param(name);
    Parameter& p = params_[i];
    if (!place && p.shownFrom) values_[i] = *p.shownFrom;
    p.shownFrom = place;
}

float Animator::GetFloat(std::string_view name) const {
    size_t i = 0;
    if (!Find(name, &i)) return 0.0f;
    return params_[i].shownFrom ? *params_[i].shownFrom : values_[i];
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
