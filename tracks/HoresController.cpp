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
#include "tracks/MapManagment.h"
#include "ui/UiManager.h"

namespace {
const std::string kForward = "Forward";
const std::string kTurn = "Turn";
constexpr const char* kSlowRun = "SlowRun";

// A horse's parent is its track: a root that neither turns nor scales, so world and local places
// differ by the track's offset alone (the scene's general transform gives the same numbers, slower).
inline const SceneObject* PlainRootParent(const SceneObject& o) {
    const SceneObject* p = o.Parent();
    if (p && !p->Parent() && BitwiseEqual(p->localRotation, Quaternion::Identity()) && BitwiseEqual(p->localScale, Vector3::One()))
        return p;
    return nullptr;
}

Vector3 WorldPosition(const SceneObject& o, const SceneObject* plainParent) {
    return plainParent ? o.localPosition + plainParent->localPosition : o.Position();
}
}  // namespace

void HoresController::Awake() {
    animator_ = Object()->GetComponent<Animator>();
    if (animator_) {
        forwardParam_ = animator_->FloatIndex(kForward);
        turnParam_ = animator_->FloatIndex(kTurn);
    }
}

void HoresController::Start() {
    if (Currat_target_pos.SqrMagnitude() < 1e-10f && poscounter >= 0 &&
        poscounter < static_cast<int32_t>(Targtes.size()) && Targtes[static_cast<size_t>(poscounter)])
        Currat_target_pos = Targtes[static_cast<size_t>(poscounter)]->Position();
    _TargetRadios = TargetRadios;
    _RandomTargetRadios = RandomTargetRadios;
    FastRun();
    ScheduleSlowRun(static_cast<float>(Random::Range(2, 4)));
}

HoresController::Way HoresController::WayOf(Vector3 v) {
    const float length2 = v.SqrMagnitude();
    return {v, length2, std::sqrt(length2)};  // as Vector3::Magnitude
}

float HoresController::SpringDecay(float omega, float deltaTime) {
    // The frame time rarely changes: every horse of a frame shares the one division.
    static float lastOmega = 0, lastDeltaTime = -1, lastDecay = 1;
    if (omega != lastOmega || deltaTime != lastDeltaTime) {
        const float x = omega * deltaTime;
        lastDecay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
        lastOmega = omega;
        lastDeltaTime = deltaTime;
    }
    return lastDecay;
}

float HoresController::DampedParameter::Step(float target, float omega, float exp, float deltaTime) {
    const float change = value - target;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    value = target + (change + temp) * exp;
    return value;
}

[[gnu::always_inline]] inline void HoresController::Turn() {
    const float t = std::clamp(m_ForwardAmount, 0.0f, 1.0f);
    const float turnSpeed = m_StationaryTurnSpeed + (m_MovingTurnSpeed - m_StationaryTurnSpeed) * t;
    const float degrees = m_TurnAmount * turnSpeed * FrameClock::deltaTime;
    if (degrees == 0.0f) return;
    // A turn about the horse's own up axis.
    float sine, cosine;
    FastSinCos(degrees * kDeg2Rad * 0.5f, sine, cosine);
    SceneObject* self = Object();
    const Quaternion& r = self->localRotation;
    // The product of unit quaternions is unit up to rounding: one Newton step renormalises it.
    if (r.x == 0.0f && r.z == 0.0f) {
        // Upright: the product keeps to the vertical.
        const float y = r.w * sine + r.y * cosine, w = r.w * cosine - r.y * sine;
        const float inv = 1.5f - 0.5f * (y * y + w * w);
        self->localRotation = {0.0f, y * inv, 0.0f, w * inv};
        return;
    }
    const Quaternion q = r * Quaternion{0, sine, 0, cosine};
    const float n2 = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    const float inv = 1.5f - 0.5f * n2;
    self->localRotation = {q.x * inv, q.y * inv, q.z * inv, q.w * inv};
}

// Inlined into Update, the horses' hot path; the arrival work stays out of line.
[[gnu::always_inline]] inline void HoresController::Steer(const Way& way, float speed, Vector3 pos, const Way& toTarget, const SceneObject* plain) {
    // One reciprocal of the way to the target serves the step and, when the move is that way (as
    // in Update), its normalising too.
    const float inverse = toTarget.length > 0.0f ? 1.0f / toTarget.length : 0.0f;
    const float scale = way.length2 > 1.0f ? (&way == &toTarget ? inverse : 1.0f / way.length) : 1.0f;
    // The move in the horse's own frame, not yet scaled: the heading does not depend on length.
    SceneObject* self = Object();
    const Quaternion& q = self->localRotation;
    float x, z;
    if (plain && q.x == 0.0f && q.z == 0.0f) {
        // Turned about the vertical only, as running horses are: the inverse turn in the plane.
        const float c = 1.0f - 2.0f * q.y * q.y, s = 2.0f * q.w * q.y;
        x = c * way.v.x - s * way.v.z;
        z = s * way.v.x + c * way.v.z;
    } else {
        const Vector3 local = plain ? q.Inverse() * way.v : self->InverseTransformDirection(way.v);
        x = local.x;
        z = local.z;
    }
    m_TurnAmount = FastAtan2(x, z) * speed;
    m_ForwardAmount = z * scale * speed;
    const float dt = FrameClock::deltaTime;
    if (animator_) {
        constexpr float omega = 2.0f / kAnimationDamping;
        const float decay = SpringDecay(omega, dt);
        animator_->SetFloatAt(forwardParam_, forward_.Step(m_ForwardAmount, omega, decay, dt));
        animator_->SetFloatAt(turnParam_, turn_.Step(m_TurnAmount, omega, decay, dt));
    }
    Turn();
    // Vector3::MoveTowards(pos, Currat_target_pos, dt * Speed) with the way already measured.
    const float maxDelta = dt * Speed;
    const Vector3 next = toTarget.length <= maxDelta || toTarget.length == 0.0f
                             ? Currat_target_pos
                             : pos + toTarget.v * (maxDelta * inverse);
    if (plain)
        self->localPosition = next - plain->localPosition;
    else
        self->SetPosition(next);
}

void HoresController::Update() {
    SceneObject* self = Object();
    const SceneObject* plain = PlainRootParent(*self);
    const Vector3 pos = WorldPosition(*self, plain);
    Way toTarget = WayOf(Currat_target_pos - pos);
    if (toTarget.length < TargetRadios) {
        if (!Arrive()) return;
        toTarget = WayOf(Currat_target_pos - pos);
    }
    Steer(toTarget, Speed, pos, toTarget, plain);
    if (BootTime_Managment::IsActive || IsFastHores) HoldSprint();
}

[[gnu::noinline]] bool HoresController::Arrive() {
    if (DestrildAfterArraiwDestination) {
        if (mapManagment) std::erase(mapManagment->mapData.AllHoresList, this);
        GetScene()->Destroy(Object());
        return false;
    }
    ++poscounter;
    const int32_t n = static_cast<int32_t>(Targtes.size());
    if (TempHores && poscounter >= n && Plus_2_Hores_Managment::TimerCounter <= 0) {
        TargetRadios = kLeavingTargetRadios;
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
    return static_cast<float>(f - std::floor(f)) * 2.0f - 1.0f;
}

Vector3 HoresController::ScatteredTarget(int32_t index) const {
    const size_t n = Targtes.size(), i = static_cast<size_t>(index);
    const Vector3 w = Targtes[i]->Position();
    const float r = RandomTargetRadios;
    const float x = Random::Range(w.x - r, w.x + r);
    const float z = Random::Range(w.z - r, w.z + r);
    if (n < 3 || r <= 0) return {x, w.y, z};
    // The herd runs side by side: each horse keeps its own lane across the track, a lateral offset
    // that takes most of the scatter, while the drawn point moves it a little around that lane. The
    // point stays inside the scatter square around the waypoint.
    const Vector3 along = Targtes[(i + 1) % n]->Position() - Targtes[(i + n - 1) % n]->Position();
    const float length = std::sqrt(along.x * along.x + along.z * along.z);
    if (length < 1e-4f) return {x, w.y, z};
    const float sideX = along.z / length, sideZ = -along.x / length;
    const float lane = Lane() * kLaneShare * r;
    return {w.x + sideX * lane + (x - w.x) * (1 - kLaneShare), w.y, w.z + sideZ * lane + (z - w.z) * (1 - kLaneShare)};
}

void HoresController::Move(Vector3 move, float speed) {
    const SceneObject* plain = PlainRootParent(*Object());
    const Vector3 pos = WorldPosition(*Object(), plain);
    Steer(WayOf(move), speed, pos, WayOf(Currat_target_pos - pos), plain);
}

void HoresController::ApplyExtraTurnRotation() { Turn(); }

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
    if (rest > 1e-6) {
        Invoke(kSlowRun, static_cast<float>(rest), [this] { HoldExpired(); });
        return;
    }
    holdTimerPending_ = false;
    SlowRun();
}
