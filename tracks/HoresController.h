// One horse: heads for a point scattered around the current waypoint, takes the next one on
// arrival, sprints or cruises, and a temporary horse leaves through the spawn point.
#pragma once
#include <cstdint>
#include <vector>

#include "boosts/BootTime_Managment.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "tracks/HorseValue.h"

class Animator;
class HoresHerd;
class MapManagment;

class HoresController : public ComponentOf<HoresController> {
public:
    static constexpr float kSprintSpeed = 2.5f;
    static constexpr float kSprintTargetRadios = 3.0f;
    static constexpr float kSprintRandomTargetRadios = 0.0f;
    static constexpr float kCruiseSpeed = 1.0f;
    static constexpr float kLeavingTargetRadios = 0.5f;
    static constexpr float kAnimationDamping = 0.1f;

    // What a frame reads and writes. While the horse runs in a herd these live in the herd's
    // arrays (HorseValue): the frame never touches the horse itself, and they read and assign as
    // plain values.
    HorseValue<Vector3> Currat_target_pos;
    HorseValue<bool> IsFastHores = false;
    HorseValue<float> TargetRadios = 1.5f;
    HorseValue<float> Speed = kCruiseSpeed;
    HorseValue<float> m_MovingTurnSpeed = 360.0f;
    HorseValue<float> m_StationaryTurnSpeed = 180.0f;
    HorseValue<float> m_TurnAmount = 0.0f;
    HorseValue<float> m_ForwardAmount = 0.0f;

private:
    // "Forward" and "Turn" approach their targets with the Animator's own critically damped
    // spring, kept here; the Animator shows forward_ and turn_ from wherever they live (ShowSprings),
    // so no frame writes to it.
    HorseValue<float> forward_ = 0, forwardVelocity_ = 0, turn_ = 0, turnVelocity_ = 0;
    Animator* animator_ = nullptr;

public:
    MapManagment* mapManagment = nullptr;
    std::vector<SceneObject*> Targtes;
    SceneObject* SpawnPos = nullptr;
    bool TempHores = false;
    float RandomTargetRadios = 1.0f;
    int32_t poscounter = 0;
    float _TargetRadios = 0.0f;
    float _RandomTargetRadios = 0.0f;
    bool DestrildAfterArraiwDestination = false;

    // Sprints for `time` seconds; a later call replaces the pending slow-down.
    void FastRun(int32_t time);
    // The sprint values without a slow-down (bound in content).
    void FastRun();
    void SlowRun();
    void Move(Vector3 move, float speed);
    void ApplyExtraTurnRotation();

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    // The per-frame update of this horse alone. The loop does not call it: the horse's herd
    // (HoresHerd) runs the frames of all its horses as one batch, the same steps in the same order.
    void Update() override;
    unsigned Hooks() const override { return 0; }

private:
    friend class HoresHerd;
    // The point to head for around waypoint `index`: the drawn scatter, shifted into this horse's lane.
    Vector3 ScatteredTarget(int32_t index) const;
    // This horse's lane, from -1 (one edge of the scatter) to 1 (the other).
    float Lane() const;
    static constexpr float kLaneShare = 0.8f;  // the part of the scatter the lane takes
    // Takes the next waypoint (or leaves, for a temporary horse); false when the horse is gone.
    bool Arrive();
    // The frame after the arrival check, for a horse that is not upright under a plain track.
    void SteerGeneral(Vector3 move, float speed);
    // The held sprint of the speed boost and the fast horse.
    bool HoldsSprint() const { return BootTime_Managment::IsActive || IsFastHores; }
    void ScheduleSlowRun(float delay);
    // Points the Animator's "Forward" and "Turn" at the springs, after they moved (or nowhere).
    void ShowSprings(bool show = true);
    void HoldSprint();
    void HoldExpired();

    // The held sprint (speed boost, fast horse) renews its one-second slow-down every frame. Rather
    // than rescheduling a timer per frame, one timer waits and, when it fires early, waits again
    // for the rest: the slow-down still comes exactly one second after the last held frame.
    double holdUntil_ = 0.0;
    bool holdTimerPending_ = false;
    HoresHerd* herd_ = nullptr;
};
