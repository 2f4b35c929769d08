// Animator parameters and particle effects: state the game sets and the renderer shows.
#pragma once
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Component.h"

class Animator : public ComponentOf<Animator> {
public:
    // Moves the float toward `target` with a damping time over `deltaTime` (critically damped).
    void SetFloat(std::string_view name, float target, float dampTime, float deltaTime);
    void SetFloat(std::string_view name, float value) { values_[Param(name)] = value; }
    // Where a float's value lives, for callers that set it every frame without a lookup by name
    // (the horses). It stays valid for the animator's life: parameters are only ever added, and
    // their values never move.
    float* FloatPlace(std::string_view name) { return &values_[Param(name)]; }
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value) { params_[Param(name)].integer = value; }
    int GetInteger(std::string_view name) const;
    void Play(const std::string& state);
    const std::string& State() const { return state_; }
    int PlayCount(const std::string& state) const;

private:
    // A handful of parameters per animator: a flat list searched by name beats hashing here (the
    // horses set two floats every frame). The float values are kept apart, side by side in blocks
    // that never move: a horse's two fit one cache line, written without a look at the rest.
    struct Parameter {
        std::string name;
        float velocity = 0;
        int integer = 0;
    };
    // The parameter's index, added if new.
    size_t Param(std::string_view name);
    const Parameter* Find(std::string_view name, size_t* index = nullptr) const;
    std::vector<Parameter> params_;
    std::deque<float> values_;  // per parameter
    std::unordered_map<std::string, int> plays_;
    std::string state_;
};

class ParticleEffect : public ComponentOf<ParticleEffect> {
public:
    void Play();
    void Stop() { playing_ = false; }
    // Playing until `duration` seconds after the last Play (no per-frame work).
    bool IsPlaying() const;
    int PlayCount() const { return plays_; }
    double LastPlayTime() const { return lastPlay_; }
    float duration = 1.0f;

private:
    bool playing_ = false;
    int plays_ = 0;
    double lastPlay_ = -1;
};
