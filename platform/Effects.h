// Animator parameters and particle effects: state the game sets and the renderer shows.
#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Component.h"

class Animator : public ComponentOf<Animator> {
public:
    Animator() = default;
    // A copy holds the values its original showed, as values of its own.
    Animator(const Animator& other);
    Animator& operator=(const Animator&) = delete;

    // Moves the float toward `target` with a damping time over `deltaTime` (critically damped).
    void SetFloat(std::string_view name, float target, float dampTime, float deltaTime);
    void SetFloat(std::string_view name, float value) { Param(name).value = value; }
    // The float shows the value at `place`, which its owner keeps and changes there anyway (a
    // horse's animation springs), instead of a value set on the animator; nullptr ends that and the
    // animator keeps the last value shown. The owner sets it there only: a value set on the
    // animator meanwhile is not shown. The owner calls again before `place` goes or moves.
    void ShowFloatFrom(std::string_view name, const float* place);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value) { Param(name).integer = value; }
    int GetInteger(std::string_view name) const;
    void Play(const std::string& state);
    const std::string& State() const { return state_; }
    int PlayCount(const std::string& state) const;

private:
    // A handful of parameters per animator: a flat list searched by name beats hashing here (the
    // renderer reads two floats of every horse each frame).
    struct Parameter {
        std::string name;
        float value = 0, velocity = 0;
        int integer = 0;
        const float* shownFrom = nullptr;  // see ShowFloatFrom
    };
    Parameter& Param(std::string_view name);  // added if new
    const Parameter* Find(std::string_view name) const;
    std::vector<Parameter> params_;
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
