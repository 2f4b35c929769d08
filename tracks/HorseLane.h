// One frame of an upright horse's steering and motion, written once for one horse (float) and for
// eight at a time (lanes::F8): HoresController runs it for itself, HoresHerd for its batches.
#pragma once
#include <cmath>

#include "platform/Lanes.h"
#include "platform/Math.h"

// The values one frame reads and writes, in world space; F is float or lanes::F8.
template <class F>
struct HorseLane {
    F px, py, pz;        // position
    F tx, ty, tz;        // Currat_target_pos
    F qy, qw;            // rotation about the vertical (x and z are 0)
    F speed;             // Speed
    F moving, stationary;  // m_MovingTurnSpeed, m_StationaryTurnSpeed
    F forward, forwardVelocity, turn, turnVelocity;  // the animation springs of "Forward" and "Turn"
    F turnAmount, forwardAmount;  // m_TurnAmount, m_ForwardAmount
};

namespace horse_lane {
constexpr float kOmega = 2.0f / 0.1f;  // 2 / the animation damping time

// The critically damped spring's factor for a frame: shared by every horse of the frame.
inline float SpringDecay(float deltaTime) {
    const float x = kOmega * deltaTime;
    return 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
}

LANES_INLINE void TurnSinCos(float a, float& sine, float& cosine) { FastSinCos(a, sine, cosine); }
// The lanes beyond the short series take the library's: out of line, so the batch's registers need
// not be kept around library calls that hardly any frame makes.
[[gnu::noinline, gnu::cold]] inline void TurnSinCosFar(const lanes::F8& a, lanes::F8& sine, lanes::F8& cosine) {
    for (int k = 0; k < lanes::kWidth; ++k)
        if (!(std::fabs(a[k]) <= 0.8f)) {
            sine[k] = std::sin(a[k]);
            cosine[k] = std::cos(a[k]);
        }
}
// Lanes beyond the short series (a turn of more than 90 degrees in one frame, or not a number)
// take the library's.
LANES_INLINE void TurnSinCos(const lanes::F8& a, lanes::F8& sine, lanes::F8& cosine) {
    lanes::SinCosSmall(a, sine, cosine);
    if (!lanes::All(lanes::Abs(a) <= 0.8f)) TurnSinCosFar(a, sine, cosine);
}

template <class F>
LANES_INLINE void Spring(F& value, F& velocity, const F& target, float dt, float decay) {
    const F change = value - target;
    const F temp = (velocity + kOmega * change) * dt;
    velocity = (velocity - kOmega * temp) * decay;
    value = target + (change + temp) * decay;
}

// Steers toward the target (turn and forward amounts from the way in the horse's own frame), steps
// the springs, turns the body about its vertical and moves straight toward the target by at most
// dt × speed, stopping on it.
template <class F>
LANES_INLINE void Step(HorseLane<F>& h, float dt, float decay) {
    using lanes::Select;
    const F vx = h.tx - h.px, vy = h.ty - h.py, vz = h.tz - h.pz;
    const F length2 = vx * vx + vy * vy + vz * vz, length = lanes::Sqrt(length2);
    const F zero = length * 0.0f;
    // One reciprocal of the way serves the step and the normalising of a way longer than 1.
    const F inverse = Select(length > 0.0f, 1.0f / length, zero);
    const F scale = Select(length2 > 1.0f, inverse, zero + 1.0f);
    // The way in the horse's frame: the inverse turn in the plane.
    const F c = 1.0f - 2.0f * h.qy * h.qy, s = 2.0f * h.qw * h.qy;
    const F x = c * vx - s * vz, z = s * vx + c * vz;
    h.turnAmount = lanes::Atan2(x, z) * h.speed;
    h.forwardAmount = z * scale * h.speed;
    Spring(h.forward, h.forwardVelocity, h.forwardAmount, dt, decay);
    Spring(h.turn, h.turnVelocity, h.turnAmount, dt, decay);
    // ApplyExtraTurnRotation: the turn rate lies between the stationary and moving rates by the
    // forward amount. The product of unit quaternions is unit up to rounding: one Newton step
    // renormalises it.
    const F t = Select(h.forwardAmount < 0.0f, zero, Select(1.0f < h.forwardAmount, zero + 1.0f, h.forwardAmount));
    const F degrees = h.turnAmount * (h.stationary + (h.moving - h.stationary) * t) * dt;
    F sine, cosine;
    TurnSinCos(degrees * kDeg2Rad * 0.5f, sine, cosine);
    const F y = h.qw * sine + h.qy * cosine, w = h.qw * cosine - h.qy * sine;
    const F inv = 1.5f - 0.5f * (y * y + w * w);
    const auto still = degrees == 0.0f;
    h.qy = Select(still, h.qy, y * inv);
    h.qw = Select(still, h.qw, w * inv);
    // Vector3::MoveTowards with the way already measured.
    const F reach = h.speed * dt;
    const auto arrives = (length <= reach) | (length == 0.0f);
    const F step = reach * inverse;
    h.px = Select(arrives, h.tx, h.px + vx * step);
    h.py = Select(arrives, h.ty, h.py + vy * step);
    h.pz = Select(arrives, h.tz, h.pz + vz * step);
}
}  // namespace horse_lane
