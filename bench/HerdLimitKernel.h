// The yardstick of the herd: the work of the game's horses (steering, arrival and scatter with the
// game's random source, the animation springs, the turn with its renormalisation, the finish-line
// and ground trigger tests at the fixed step) written as tightly as we can, with nothing else.
#pragma once
#include <cmath>
#include <cstdint>
#include <vector>

#include "HerdScenes.h"
#include "platform/Lanes.h"
#include "platform/Random.h"
#include "tracks/HorseLane.h"

namespace herd {

// `tracks` tracks (six, as GameScene) of `perTrack` horses placed and paced as the saved herds of
// GameScene; all tracks share one loop in track-local space, which is where the kernel works.
class LimitKernel {
public:
    static constexpr int kLanes = 8;

    explicit LimitKernel(int perTrack, uint64_t seed = 7, int tracks = 6) {
        Random::Seed(seed);
        n_ = perTrack * tracks;
        const int padded = (n_ + kLanes - 1) / kLanes * kLanes;
        for (auto* a : {&px_, &py_, &pz_, &qy_, &qw_, &tx_, &ty_, &tz_, &speed_, &radius_, &scatter_, &fwd_, &fwdVel_,
                        &turn_, &turnVel_, &slowAt_})
            a->assign(static_cast<size_t>(padded), 0.0f);
        index_.assign(static_cast<size_t>(padded), 0);
        lane_.assign(static_cast<size_t>(padded), 0.0f);
        inLine_.assign(static_cast<size_t>(padded), 0);
        // The restored herds: on the loop, a quarter turn about the vertical, sprinting for 2 or 3 s.
        const float h = 0.5f * 90.0f * kDeg2Rad;
        for (int t = 0; t < tracks; ++t)
            for (int i = 0; i < perTrack; ++i) {
                const size_t k = static_cast<size_t>(t * perTrack + i);
                Vector3 pos, target;
                int index = 0;
                PlaceOnLoop(i, perTrack, {}, pos, target, index);
                px_[k] = pos.x, py_[k] = pos.y, pz_[k] = pos.z;
                tx_[k] = target.x, ty_[k] = target.y, tz_[k] = target.z;
                qy_[k] = std::sin(h), qw_[k] = std::cos(h);
                index_[k] = index;
                // Lanes spread by the golden ratio's steps, from -1 to 1.
                const double f = static_cast<double>(k) * 0.6180339887498949;
                lane_[k] = static_cast<float>(f - std::floor(f)) * 2.0f - 1.0f;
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
    static constexpr float kLaneShare = 0.8f;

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
            const float x = Random::Range(w.x - r, w.x + r), z = Random::Range(w.z - r, w.z + r);
            tx_[i] = x, ty_[i] = w.y, tz_[i] = z;
            if (r <= 0) continue;
            // The horse's own lane across the track takes most of the scatter, as in the game.
            const Vector3 along = kLoop[(index_[i] + 1) % kLoopSize] - kLoop[(index_[i] + kLoopSize - 1) % kLoopSize];
            const float length = std::sqrt(along.x * along.x + along.z * along.z);
            const float lane = lane_[i] * kLaneShare * r;
            tx_[i] = w.x + along.z / length * lane + (x - w.x) * (1 - kLaneShare);
            tz_[i] = w.z - along.x / length * lane + (z - w.z) * (1 - kLaneShare);
        }
    }

    // The steering and motion of eight horses: the game's lane formula on the kernel's own arrays.
    [[gnu::target_clones("avx2", "default")]] void SteerBlock(int b, float dt) {
        using lanes::Load;
        using lanes::Store;
        const size_t i = static_cast<size_t>(b);
        HorseLane<lanes::F8> l{Load(&px_[i]), Load(&py_[i]), Load(&pz_[i]), Load(&tx_[i]), Load(&ty_[i]), Load(&tz_[i]),
                               Load(&qy_[i]), Load(&qw_[i]), Load(&speed_[i]), lanes::Splat(360.0f), lanes::Splat(180.0f),
                               Load(&fwd_[i]), Load(&fwdVel_[i]), Load(&turn_[i]), Load(&turnVel_[i]), {}, {}};
        horse_lane::Step(l, dt, horse_lane::SpringDecay(dt));
        Store(&px_[i], l.px), Store(&py_[i], l.py), Store(&pz_[i], l.pz), Store(&qy_[i], l.qy), Store(&qw_[i], l.qw);
        Store(&fwd_[i], l.forward), Store(&fwdVel_[i], l.forwardVelocity);
        Store(&turn_[i], l.turn), Store(&turnVel_[i], l.turnVelocity);
    }

    // The horse's body box and feet against the finish line and the ground, in track-local space;
    // returns the body entries into the line that began this step.
    [[gnu::target_clones("avx2", "default")]] int TriggerBlock(int b) {
        using lanes::Abs;
        using lanes::F8;
        using lanes::M8;
        const size_t i = static_cast<size_t>(b);
        const F8 px = lanes::Load(&px_[i]), py = lanes::Load(&py_[i]), pz = lanes::Load(&pz_[i]);
        const F8 qy = lanes::Load(&qy_[i]), qw = lanes::Load(&qw_[i]);
        const F8 c = 1.0f - 2.0f * qy * qy, s = 2.0f * qw * qy, ac = Abs(c), as = Abs(s);
        // Body: centre 0.8 up, half extents (0.3, 0.65, 0.8) turned about the vertical.
        const F8 ex = ac * 0.3f + as * 0.8f, ez = as * 0.3f + ac * 0.8f, cy = py + 0.8f;
        const M8 line = (px - ex <= 0.25f) & (px + ex >= -0.25f) & (cy - 0.65f <= 1.5f) & (cy + 0.65f >= 0.0f) &
                        (pz - ez <= -2.5f) & (pz + ez >= -7.5f);
        const M8 ground = (px - ex <= 15.0f) & (px + ex >= -15.0f) & (cy - 0.65f <= -0.05f) & (cy + 0.65f >= -1.05f) &
                          (pz - ez <= 10.0f) & (pz + ez >= -10.0f);
        // Feet: spheres of 0.12 at 0.2 up and 0.6 ahead and behind.
        M8 feet = line & 0;
        for (const float f : {0.6f, -0.6f}) {
            const F8 fx = px + s * f, fz = pz + c * f, fy = py + 0.2f;
            feet |= (fx - 0.12f <= 0.25f) & (fx + 0.12f >= -0.25f) & (fy - 0.12f <= 1.5f) & (fy + 0.12f >= 0.0f) &
                    (fz - 0.12f <= -2.5f) & (fz + 0.12f >= -7.5f);
        }
        int began = 0;
        for (int k = 0; k < kLanes; ++k) {
            uint8_t& was = inLine_[i + static_cast<size_t>(k)];
            began += line[k] && !(was & 1);
            was = static_cast<uint8_t>((line[k] & 1) | (feet[k] & 2) | (ground[k] & 4));
        }
        return began;
    }

    int n_ = 0;
    std::vector<float> px_, py_, pz_, qy_, qw_, tx_, ty_, tz_, speed_, radius_, scatter_, fwd_, fwdVel_, turn_, turnVel_,
        slowAt_;
    std::vector<int> index_;
    std::vector<float> lane_;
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
