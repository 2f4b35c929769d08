// Horse steering, paces and laps.
#include "tracks/HoresController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "boosts/BootTime_Managment.h"
#include "boosts/Plus_2_Hores_Managment.h"
#include "core/GameManager.h"
#include "platform/Clock.h"
#include "platform/Effects.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "tracks/HoresHerd.h"
#include "tracks/HorseLane.h"
#include "tracks/MapManagment.h"
#include "ui/UiManager.h"

namespace {
const std::string kForward = "Forward";
const std::string kTurn = "Turn";
// The plain slow-down and the held sprint's timer both wait under this name, so one CancelInvoke
// drops whichever is pending.
constexpr const char* kSlowRun = "SlowRun";
}  // namespace

void HoresController::Awake() {
    herd_ = nullptr;  // a copy of a horse joins a herd of its own at its start
    animator_ = Object()->GetComponent<Animator>();
    ShowSprings();
}

// The Animator reads the spring values in place, so it has to let go of them before the horse is
// gone.
void HoresController::OnDestroy() { ShowSprings(false); }

void HoresController::ShowSprings(bool show) {
    if (!animator_) return;
    animator_->ShowFloatFrom(kForward, show ? forward_.Place() : nullptr);
    animator_->ShowFloatFrom(kTurn, show ? turn_.Place() : nullptr);
}

void HoresController::Start() {
    // A target at the origin counts as unset and becomes the current waypoint itself, without
    // scatter; a bad index or null waypoint leaves it alone.
    if (Vector3(Currat_target_pos).SqrMagnitude() < 1e-10f && poscounter >= 0 &&
        poscounter < static_cast<int32_t>(Targtes.size()) && Targtes[static_cast<size_t>(poscounter)])
        Currat_target_pos = Targtes[static_cast<size_t>(poscounter)]->Position();
    // Save the content's radii before FastRun overwrites them, as SlowRun restores from these
    // copies.
    _TargetRadios = TargetRadios;
    _RandomTargetRadios = RandomTargetRadios;
    FastRun();
    ScheduleSlowRun(static_cast<float>(Random::Range(2, 4)));
    herd_ = HoresHerd::Join(this);
}

void HoresController::OnEnable() {
    // A horse enabled again after its start rejoins its herd; a new one joins at its start.
    if (Started() && !herd_) herd_ = HoresHerd::Join(this);
}

void HoresController::OnDisable() {
    if (herd_) herd_->Leave(this);
    herd_ = nullptr;
}

void HoresController::Update() {
    const Vector3 pos = Object()->Position();
    // Once Arrive returns false the object has been handed to Destroy, so the frame must stop
    // here.
    if ((Vector3(Currat_target_pos) - pos).Magnitude() < TargetRadios && !Arrive()) return;
    if (HoresHerd::RunsAsLane(*this)) {
        HoresHerd::StepLane(*this, FrameClock::deltaTime);
    } else {
        // The direction is worked out again because Arrive may have changed the target.
        SteerGeneral(Vector3(Currat_target_pos) - pos, Speed);
    }
    // Set after the step, so the sprint values take effect from the next frame.
    if (HoldsSprint()) HoldSprint();
}

bool HoresController::Arrive() {
    if (DestrildAfterArraiwDestination) {
        // Leave the track's list first, so that it keeps no pointer to a destroyed horse.
        if (mapManagment) std::erase(mapManagment->mapData.AllHoresList, this);
        GetScene()->Destroy(Object());
        return false;
    }
    ++poscounter;
    const int32_t n = static_cast<int32_t>(Targtes.size());
    // A temporary horse keeps lapping while the timer runs and can only turn for the exit at the
    // end of a lap.
    if (TempHores && poscounter >= n && Plus_2_Hores_Managment::TimerCounter <= 0) {
        TargetRadios = kLeavingTargetRadios;
        // The saved copy changes too, or a later SlowRun would bring the old radius back.
        _TargetRadios = kLeavingTargetRadios;
        poscounter = 0;
        if (SpawnPos) Currat_target_pos = SpawnPos->Position();
        DestrildAfterArraiwDestination = true;
    } else {
        if (poscounter >= n) poscounter = 0;
        if (n > 0) Currat_target_pos = ScatteredTarget(poscounter);
    }
    return true;
}

float HoresController::Lane() const {
    // Spread evenly over the herd: consecutive horses get far-apart lanes (the golden ratio's steps).
    const double f = static_cast<double>(Object()->Id()) * 0.6180339887498949;
    // Stretches the fraction from 0..1 to -1..1: id 1 gives 0.618 and lane 0.236, id 2 gives 0.236
    // and lane -0.528. It depends on the id alone, so a horse keeps its lane lap after lap.
    return static_cast<float>(f - std::floor(f)) * 2.0f - 1.0f;
}

Vector3 HoresController::ScatteredTarget(int32_t index) const {
    const size_t n = Targtes.size(), i = static_cast<size_t>(index);
    const Vector3 w = Targtes[i]->Position();
    const float r = RandomTargetRadios;
    const float x = Random::Range(w.x - r, w.x + r);
    const float z = Random::Range(w.z - r, w.z + r);
    // With fewer than three waypoints the previous and next are the same point and give no
    // direction; a sprint's zero radius yields the waypoint itself.
    if (n < 3 || r <= 0) return {x, w.y, z};
    // The herd runs side by side: each horse keeps its own lane across the track, a lateral offset
    // that takes most of the scatter, while the drawn point moves it a little around that lane. The
    // point stays inside the scatter square around the waypoint.
    const Vector3 along = Targtes[(i + 1) % n]->Position() - Targtes[(i + n - 1) % n]->Position();
    const float length = std::sqrt(along.x * along.x + along.z * along.z);
    if (length < 1e-4f) return {x, w.y, z};
    const float sideX = along.z / length, sideZ = -along.x / length;
    const float lane = Lane() * kLaneShare * r;
    // With r = 1, lane 0.236 and a track along z, the lane shifts x by 0.189 and a draw of 0.5
    // adds 0.1, so x ends 0.289 from the waypoint.
    return {w.x + sideX * lane + (x - w.x) * (1 - kLaneShare), w.y, w.z + sideZ * lane + (z - w.z) * (1 - kLaneShare)};
}

void HoresController::Move(Vector3 move, float speed) { SteerGeneral(move, speed); }

// The frame's steering in general form: any parent and any tilt.
void HoresController::SteerGeneral(Vector3 move, float speed) {
    SceneObject* self = Object();
    if (move.Magnitude() > 1.0f) move = move.Normalized();
    const Vector3 local = self->InverseTransformDirection(move);
    // An angle in radians scaled by speed: a target straight along local x gives about 1.57 at
    // speed 1.
    m_TurnAmount = FastAtan2(local.x, local.z) * speed;
    m_ForwardAmount = local.z * speed;
    const float dt = FrameClock::deltaTime;
    if (animator_) {
        const float decay = horse_lane::SpringDecay(dt);
        // The springs work on plain floats, which are then stored back into the horse's values.
        float forward = forward_, forwardVelocity = forwardVelocity_, turn = turn_, turnVelocity = turnVelocity_;
        horse_lane::Spring(forward, forwardVelocity, static_cast<float>(m_ForwardAmount), dt, decay);
        horse_lane::Spring(turn, turnVelocity, static_cast<float>(m_TurnAmount), dt, decay);
        forward_ = forward, forwardVelocity_ = forwardVelocity, turn_ = turn, turnVelocity_ = turnVelocity;
    }
    ApplyExtraTurnRotation();
    // The step heads straight for Currat_target_pos at the Speed field, whatever way the horse
    // faces; the arguments shape only turn and animation.
    self->SetPosition(Vector3::MoveTowards(self->Position(), Currat_target_pos, dt * Speed));
}

void HoresController::ApplyExtraTurnRotation() {
    const float t = std::clamp<float>(m_ForwardAmount, 0.0f, 1.0f);
    // With the default speeds, a forward amount of 0.5 turns at 270 degrees per second per unit of
    // turn amount.
    const float turnSpeed = m_StationaryTurnSpeed + (m_MovingTurnSpeed - m_StationaryTurnSpeed) * t;
    const float degrees = m_TurnAmount * turnSpeed * FrameClock::deltaTime;
    if (degrees == 0.0f) return;
    // A turn about the horse's own up axis; one Newton step renormalises the product.
    float sine, cosine;
    FastSinCos(degrees * kDeg2Rad * 0.5f, sine, cosine);
    SceneObject* self = Object();
    const Quaternion q = self->Local().rotation * Quaternion{0, sine, 0, cosine};
    // Holds only near unit length: a squared length of 1.002 gives a factor of 0.999.
    const float inv = 1.5f - 0.5f * (q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    self->Local().rotation = {q.x * inv, q.y * inv, q.z * inv, q.w * inv};
}

void HoresController::FastRun() {
    Speed = kSprintSpeed;
    TargetRadios = kSprintTargetRadios;
    RandomTargetRadios = kSprintRandomTargetRadios;
}

void HoresController::SlowRun() {
    Speed = kCruiseSpeed;
    TargetRadios = _TargetRadios;
    RandomTargetRadios = _RandomTargetRadios;
}

void HoresController::FastRun(int32_t time) {
    if (GameManager::GameTutorial == 0 && UiManager::inst && UiManager::inst->Hand) UiManager::inst->Hand->SetActive(false);
    FastRun();
    ScheduleSlowRun(static_cast<float>(time));
}

void HoresController::ScheduleSlowRun(float delay) {
    CancelInvoke(kSlowRun);
    // The held sprint's timer may just have been cancelled; clearing the flag lets the next held
    // frame start a new one.
    holdTimerPending_ = false;
    Invoke(kSlowRun, delay, [this] { SlowRun(); });
}

void HoresController::HoldSprint() {
    FastRun();
    holdUntil_ = GetScene()->Time() + 1.0;
    if (holdTimerPending_) return;
    CancelInvoke(kSlowRun);
    holdTimerPending_ = true;
    Invoke(kSlowRun, 1.0f, [this] { HoldExpired(); });
}

void HoresController::HoldExpired() {
    const double rest = holdUntil_ - GetScene()->Time();
    // Held last at 10.4 with a timer due at 11.0, the horse has 0.4 seconds left, so it waits
    // again until 11.4. The flag stays set meanwhile, which keeps HoldSprint from adding a second
    // timer.
    if (rest > 1e-6) {
        Invoke(kSlowRun, static_cast<float>(rest), [this] { HoldExpired(); });
        return;
    }
    holdTimerPending_ = false;
    SlowRun();
}
