// One horse: heads for a point scattered around the current waypoint, takes the next one on
// arrival, sprints or cruises, and a temporary horse leaves through the spawn point.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

class Animator;
class MapManagment;

class HoresController : public ComponentOf<HoresController> {
public:
    static constexpr float kSprintSpeed = 2.5f;
    static constexpr float kSprintTargetRadios = 3.0f;
    static constexpr float kSprintRandomTargetRadios = 0.0f;
    static constexpr float kCruiseSpeed = 1.0f;
    static constexpr float kLeavingTargetRadios = 0.5f;
    static constexpr float kAnimationDamping = 0.1f;

    MapManagment* mapManagment = nullptr;
    std::vector<SceneObject*> Targtes;
    SceneObject* SpawnPos = nullptr;
    Vector3 Currat_target_pos;
    bool TempHores = false;
    bool IsFastHores = false;
    float TargetRadios = 1.5f;
    float RandomTargetRadios = 1.0f;
    int32_t poscounter = 0;
    float _TargetRadios = 0.0f;
    float _RandomTargetRadios = 0.0f;
    float Speed = kCruiseSpeed;
    float m_MovingTurnSpeed = 360.0f;
    float m_StationaryTurnSpeed = 180.0f;
    bool DestrildAfterArraiwDestination = false;
    float m_TurnAmount = 0.0f;
    float m_ForwardAmount = 0.0f;

    // Sprints for `time` seconds; a later call replaces the pending slow-down.
    void FastRun(int32_t time);
    // The sprint values without a slow-down (bound in content).
    void FastRun();
    void SlowRun();
    void Move(Vector3 move, float speed);
    void ApplyExtraTurnRotation();

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    // Takes the next waypoint (or leaves, for a temporary horse); false when the horse is gone.
    // The point to head for around waypoint `index`: the drawn scatter, shifted into this horse's lane.
    Vector3 ScatteredTarget(int32_t index) const;
    // This horse's lane, from -1 (one edge of the scatter) to 1 (the other).
    float Lane() const;
    static constexpr float kLaneShare = 0.8f;  // the part of the scatter the lane takes
    bool Arrive();
    void Turn();
    void ScheduleSlowRun(float delay);
    void HoldSprint();
    void HoldExpired();

    // "Forward" and "Turn" approach their targets with the Animator's own critically damped spring;
    // keeping the spring here hands the Animator one value per parameter and frame instead of a
    // value and a velocity, which halves its lookups on the horses' hot path.
    struct DampedParameter {
        float value = 0, velocity = 0;
        // `omega` is 2 / damping time and `decay` the spring's factor for this frame (SpringDecay).
        float Step(float target, float omega, float decay, float deltaTime);
    };
    static float SpringDecay(float omega, float deltaTime);
    // A vector with its squared length and length, measured once for the frame.
    struct Way {
        Vector3 v;
        float length2 = 0, length = 0;
    };
    static Way WayOf(Vector3 v);
    // Move from the horse's position `pos`, with `toTarget` the way from there to
    // Currat_target_pos and `plainParent` a plain root track or null: Update has all of them from
    // its arrival check and the place does not change until the final step.
    void Steer(const Way& move, float speed, Vector3 pos, const Way& toTarget, const SceneObject* plainParent);
    DampedParameter forward_, turn_;
    Animator* animator_ = nullptr;
    int forwardParam_ = -1, turnParam_ = -1;  // places of "Forward" and "Turn" in animator_
    // The held sprint (speed boost, fast horse) renews its one-second slow-down every frame. Rather
    // than rescheduling a timer per frame, one timer waits and, when it fires early, waits again
    // for the rest: the slow-down still comes exactly one second after the last held frame.
    double holdUntil_ = 0.0;
    bool holdTimerPending_ = false;
};
