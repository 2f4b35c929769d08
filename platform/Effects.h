// Animator parameters and particle effects: state the game sets and the renderer shows.
#pragma once
#include <string>
#include <unordered_map>

#include "platform/Component.h"

class Animator : public ComponentOf<Animator> {
public:
    // Moves the float toward `target` with a damping time over `deltaTime` (critically damped).
    void SetFloat(const std::string& name, float target, float dampTime, float deltaTime);
    void SetFloat(const std::string& name, float value) { floats_[name] = value; }
    float GetFloat(const std::string& name) const;
    void SetInteger(const std::string& name, int value) { ints_[name] = value; }
    int GetInteger(const std::string& name) const;
    void Play(const std::string& state);
    const std::string& State() const { return state_; }
    int PlayCount(const std::string& state) const;

private:
    std::unordered_map<std::string, float> floats_;
    std::unordered_map<std::string, float> velocities_;
    std::unordered_map<std::string, int> ints_;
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
