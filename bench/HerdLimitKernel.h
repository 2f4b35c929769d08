// The yardstick of the herd: the work of the game's horses (steering, arrival and scatter with the
// game's random source, the animation springs, the turn with its renormalisation, the finish-line
// and ground trigger tests at the fixed step) written as tightly as we can, with nothing else.
#pragma once
#include <cmath>
#include <cstdint>
#include <vector>

#include "HerdScenes.h"
#include "platform/Random.h"

// The block loops are written lane by lane for the vectoriser: O3, and no errno from sqrt.
#pragma GCC push_options
#pragma GCC optimize("O3", "no-math-errno", "no-trapping-math")

namespace herd {

// Six tracks of `perTrack` horses placed and paced as the saved herds of GameScene; all tracks
// share one loop in track-local space, which is where the kernel works.
class LimitKernel {
public:
    static constexpr int kLanes = 8;
    static constexpr int kTracks = 6;

    explicit LimitKernel(int perTrack, uint64_t seed = 7) {
        Random::Seed(seed);
        n_ = perTrack * kTracks;
        const int padded = (n_ + kLanes - 1) / kLanes * kLanes;
        for (auto* a : {&px_, &py_, &pz_, &qy_, &qw_, &tx_, &ty_, &tz_, &speed_, &radius_, &scatter_, &fwd_, &fwdVel_,
                        &turn_, &turnVel_, &slowAt_})
            a->assign(static_cast<size_t>(padded), 0.0f);
        index_.assign(static_cast<size_t>(padded), 0);
        inLine_.assign(static_cast<size_t>(padded), 0);
        // The restored herds: on the loop, a quarter turn about the vertical, sprinting for 2 or 3 s.
        const float h = 0.5f * 90.0f * kDeg2Rad;
        for (int t = 0; t < kTracks; ++t)
            for (int i = 0; i < perTrack; ++i) {
                const size_t k = static_cast<size_t>(t * perTrack + i);
                Vector3 pos, target;
                int index = 0;
                PlaceOnLoop(i, perTrack, {}, pos, target, index);
                px_[k] = pos.x, py_[k] = pos.y, pz_[k] = pos.z;
                tx_[k] = target.x, ty_[k] = target.y, tz_[k] = target.z;
                qy_[k] = std::sin(h), qw_[k] = std::cos(h);
                index_[k] = index;
                speed_[k] = kSprintSpeed, radius_[k] = kSprintRadius, scatter_[k] = 0.0f;
                slowAt_[k] = static_cast<float>(Random::Range(2, 4));
            }
        // Padding lanes sit far off and never arrive.
        for (int k = n_; k < padded; ++k) px_[static_cast<size_t>(k)] = 1e6f, tx_[static_cast<size_t>(k)] = 1e6f;
    }

    int Horses() const { return n_; }
    long Crossings() const { return crossings_; }

    // One frame of 1/60 s: the fixed steps it owes, then every horse's frame, then the slow-downs due.
    void Frame() {
        time_ += kFrame;
        accumulator_ += kFrame;
        while (accumulator_ + 1e-9 >= 0.02) {
            accumulator_ -= 0.02;
            for (int b = 0; b < n_; b += kLanes) crossings_ += TriggerBlock(b);
        }
        const int padded = static_cast<int>(px_.size());
        for (int b = 0; b < padded; b += kLanes) {
            ArriveBlock(b);
            SteerBlock(b, kFrame);
        }
        for (int k = 0; k < n_; ++k)
            if (slowAt_[static_cast<size_t>(k)] > 0 && slowAt_[static_cast<size_t>(k)] <= time_ + 1e-6f) {
                slowAt_[static_cast<size_t>(k)] = 0;
                speed_[static_cast<size_t>(k)] = 1.0f, radius_[static_cast<size_t>(k)] = kCruiseRadius,
                scatter_[static_cast<size_t>(k)] = kCruiseScatter;
            }
    }

private:
    static constexpr float kSprintSpeed = 2.5f, kSprintRadius = 3.0f, kCruiseRadius = 1.5f, kCruiseScatter = 1.0f;

    // Arrivals are rare: a lane that arrives takes the next waypoint with two draws, x before z,
    // in horse order as the game draws them.
    void ArriveBlock(int b) {
        for (int k = b; k < b + kLanes; ++k) {
            const size_t i = static_cast<size_t>(k);
            const float dx = tx_[i] - px_[i], dy = ty_[i] - py_[i], dz = tz_[i] - pz_[i];
            if (!(std::sqrt(dx * dx + dy * dy + dz * dz) < radius_[i])) continue;
            index_[i] = (index_[i] + 1) % kLoopSize;
            const Vector3 w = kLoop[index_[i]];
            const float r = scatter_[i];
            tx_[i] = Random::Range(w.x - r, w.x + r);
            ty_[i] = w.y;
            tz_[i] = Random::Range(w.z - r, w.z + r);
        }
    }

    [[gnu::target_clones("avx2", "default")]] void SteerBlock(int b, float dt) {
        float* __restrict px = px_.data() + b;
        float* __restrict py = py_.data() + b;
        float* __restrict pz = pz_.data() + b;
        float* __restrict qy = qy_.data() + b;
        float* __restrict qw = qw_.data() + b;
        const float* __restrict tx = tx_.data() + b;
        const float* __restrict ty = ty_.data() + b;
        const float* __restrict tz = tz_.data() + b;
        const float* __restrict speed = speed_.data() + b;
        float* __restrict fwd = fwd_.data() + b;
        float* __restrict fwdVel = fwdVel_.data() + b;
        float* __restrict turn = turn_.data() + b;
        float* __restrict turnVel = turnVel_.data() + b;
        constexpr float omega = 2.0f / 0.1f;
        const float x0 = omega * dt;
        const float decay = 1.0f / (1.0f + x0 + 0.48f * x0 * x0 + 0.235f * x0 * x0 * x0);
        for (int k = 0; k < kLanes; ++k) {
            const float vx = tx[k] - px[k], vy = ty[k] - py[k], vz = tz[k] - pz[k];
            const float len2 = vx * vx + vy * vy + vz * vz, len = __builtin_sqrtf(len2);
            const float inverse = len > 0.0f ? 1.0f / len : 0.0f;
            const float scale = len2 > 1.0f ? inverse : 1.0f;
            // The way in the horse's frame (turned about the vertical only).
            const float c = 1.0f - 2.0f * qy[k] * qy[k], s = 2.0f * qw[k] * qy[k];
            const float lx = c * vx - s * vz, lz = s * vx + c * vz;
            // atan2(lx, lz) by the same minimax polynomial as the game's.
            const float ax = __builtin_fabsf(lz), ay = __builtin_fabsf(lx);
            const float lo = ax < ay ? ax : ay, hi = ax < ay ? ay : ax;
            const float z = hi > 0.0f ? lo / hi : 0.0f;
            const float z2 = z * z > 1e-8f ? z * z : 1e-8f, z4 = z2 * z2, z8 = z4 * z4;
            const float p01 = 0.99999934f + z2 * -0.33329856f, p23 = 0.19946536f + z2 * -0.13908534f;
            const float p45 = 0.09642004f + z2 * -0.05590409f, p67 = 0.02186123f + z2 * -0.00405405f;
            float a = z * ((p01 + z4 * p23) + z8 * (p45 + z4 * p67));
            a = ay > ax ? kPi * 0.5f - a : a;
            a = lz < 0.0f ? kPi - a : a;
            a = lx < 0.0f ? -a : a;
            const float turnAmount = a * speed[k], forwardAmount = lz * scale * speed[k];
            // The animation springs toward both amounts.
            {
                const float change = fwd[k] - forwardAmount, temp = (fwdVel[k] + omega * change) * dt;
                fwdVel[k] = (fwdVel[k] - omega * temp) * decay;
                fwd[k] = forwardAmount + (change + temp) * decay;
            }
            {
                const float change = turn[k] - turnAmount, temp = (turnVel[k] + omega * change) * dt;
                turnVel[k] = (turnVel[k] - omega * temp) * decay;
                turn[k] = turnAmount + (change + temp) * decay;
            }
            // The body turn: 180 to 360 degrees a second by the forward amount, renormalised.
            const float t = forwardAmount < 0.0f ? 0.0f : (forwardAmount > 1.0f ? 1.0f : forwardAmount);
            const float degrees = turnAmount * (180.0f + 180.0f * t) * dt;
            const float h = degrees * kDeg2Rad * 0.5f;
            const float h2 = h * h > 1e-8f ? h * h : 1e-8f, h4 = h2 * h2, h8 = h4 * h4;
            const float sine = h * ((1.0f - h2 * (1.0f / 6)) + h4 * ((1.0f / 120) - h2 * (1.0f / 5040)) + h8 * (1.0f / 362880));
            const float cosine = (1.0f - h2 * 0.5f) + h4 * ((1.0f / 24) - h2 * (1.0f / 720)) + h8 * ((1.0f / 40320) - h2 * (1.0f / 3628800));
            const float y = qw[k] * sine + qy[k] * cosine, w = qw[k] * cosine - qy[k] * sine;
            const float inv = 1.5f - 0.5f * (y * y + w * w);
            qy[k] = degrees == 0.0f ? qy[k] : y * inv;
            qw[k] = degrees == 0.0f ? qw[k] : w * inv;
            // Straight toward the target, stopping on it.
            const float maxDelta = dt * speed[k];
            const bool reach = len <= maxDelta || len == 0.0f;
            const float step = maxDelta * inverse;
            px[k] = reach ? tx[k] : px[k] + vx * step;
            py[k] = reach ? ty[k] : py[k] + vy * step;
            pz[k] = reach ? tz[k] : pz[k] + vz * step;
        }
    }

    // The horse's body box and feet against the finish line and the ground, in track-local space;
    // returns the body entries into the line that began this step.
    [[gnu::target_clones("avx2", "default")]] int TriggerBlock(int b) {
        const float* __restrict px = px_.data() + b;
        const float* __restrict py = py_.data() + b;
        const float* __restrict pz = pz_.data() + b;
        const float* __restrict qy = qy_.data() + b;
        const float* __restrict qw = qw_.data() + b;
        uint8_t* __restrict inLine = inLine_.data() + b;
        int began = 0;
        for (int k = 0; k < kLanes; ++k) {
            const float c = 1.0f - 2.0f * qy[k] * qy[k], s = 2.0f * qw[k] * qy[k];
            const float ac = __builtin_fabsf(c), as = __builtin_fabsf(s);
            // Body: centre 0.8 up, half extents (0.3, 0.65, 0.8) turned about the vertical.
            const float ex = ac * 0.3f + as * 0.8f, ez = as * 0.3f + ac * 0.8f;
            const float cy = py[k] + 0.8f;
            const bool line = px[k] - ex <= 0.25f && px[k] + ex >= -0.25f && cy - 0.65f <= 1.5f && cy + 0.65f >= 0.0f &&
                              pz[k] - ez <= -5.0f + 2.5f && pz[k] + ez >= -5.0f - 2.5f;
            const bool ground = px[k] - ex <= 15.0f && px[k] + ex >= -15.0f && cy - 0.65f <= -0.05f &&
                                cy + 0.65f >= -1.05f && pz[k] - ez <= 10.0f && pz[k] + ez >= -10.0f;
            // Feet: spheres of 0.12 at 0.2 up and 0.6 ahead and behind.
            bool feet = false;
            for (const float f : {0.6f, -0.6f}) {
                const float fx = px[k] + s * f, fz = pz[k] + c * f, fy = py[k] + 0.2f;
                feet |= fx - 0.12f <= 0.25f && fx + 0.12f >= -0.25f && fy - 0.12f <= 1.5f && fy + 0.12f >= 0.0f &&
                        fz - 0.12f <= -2.5f && fz + 0.12f >= -7.5f;
            }
            began += line && !(inLine[k] & 1);
            inLine[k] = static_cast<uint8_t>(line | (feet << 1) | (ground << 2));
        }
        return began;
    }

    int n_ = 0;
    std::vector<float> px_, py_, pz_, qy_, qw_, tx_, ty_, tz_, speed_, radius_, scatter_, fwd_, fwdVel_, turn_, turnVel_,
        slowAt_;
    std::vector<int> index_;
    std::vector<uint8_t> inLine_;
    double time_ = 0, accumulator_ = 0;
    long crossings_ = 0;
};

// Crossings per horse and simulated minute of the kernel over `minutes`.
inline double KernelCrossingsPerHorseMinute(int perTrack, double minutes, uint64_t seed = 7) {
    LimitKernel kernel(perTrack, seed);
    const int frames = static_cast<int>(minutes * 3600.0 + 0.5);
    for (int f = 0; f < frames; ++f) kernel.Frame();
    return static_cast<double>(kernel.Crossings()) / (kernel.Horses() * minutes);
}
}  // namespace herd

#pragma GCC pop_options
