// The herd's frame: arrivals one by one in horse order (they draw random numbers), then the
// steering and motion of every upright horse in batches of eight, then the write-back.
#include "tracks/HoresHerd.h"

#include <algorithm>
#include <cstring>

#include "platform/Clock.h"
#include "platform/Effects.h"
#include "platform/Lanes.h"
#include "platform/Scene.h"
#include "tracks/HoresController.h"
#include "tracks/HorseLane.h"

namespace {
// The horse's parent when it is a plain track: a root that neither turns nor scales, so world and
// local places differ by the track's offset alone.
const SceneObject* PlainTrack(const SceneObject& horse) {
    const SceneObject* p = horse.Parent();
    if (p && !p->Parent() && p->localRotation == Quaternion::Identity() && p->localScale == Vector3::One()) return p;
    return nullptr;
}

bool Upright(const SceneObject& o) { return o.localRotation.x == 0.0f && o.localRotation.z == 0.0f; }

HorseLane<float> LaneOf(const HoresController& h, Vector3 pos) {
    const Quaternion& q = h.Object()->localRotation;
    HorseLane<float> lane{};
    lane.px = pos.x, lane.py = pos.y, lane.pz = pos.z;
    lane.tx = h.Currat_target_pos.x, lane.ty = h.Currat_target_pos.y, lane.tz = h.Currat_target_pos.z;
    lane.qy = q.y, lane.qw = q.w;
    lane.speed = h.Speed;
    lane.moving = h.m_MovingTurnSpeed, lane.stationary = h.m_StationaryTurnSpeed;
    return lane;
}
}  // namespace

HoresHerd* HoresHerd::Join(HoresController* horse) {
    SceneObject* self = horse->Object();
    SceneObject* home = self->Parent() ? self->Parent() : self;
    HoresHerd* herd = home->GetComponent<HoresHerd>();
    if (!herd) herd = home->AddComponent<HoresHerd>();
    auto& list = herd->horses_;
    if (std::find(list.begin(), list.end(), horse) != list.end()) return herd;
    // Usually the newest object: it goes last.
    const auto at = std::upper_bound(list.begin(), list.end(), self->Id(),
                                     [](uint64_t id, const HoresController* h) { return id < h->Object()->Id(); });
    list.insert(at, horse);
    return herd;
}

void HoresHerd::Leave(HoresController* horse) { std::erase(horses_, horse); }

bool HoresHerd::RunsAsLane(const HoresController& horse) {
    return PlainTrack(*horse.Object()) && Upright(*horse.Object());
}

void HoresHerd::StepLane(HoresController& h, float deltaTime) {
    SceneObject* self = h.Object();
    const SceneObject* track = PlainTrack(*self);
    HorseLane<float> lane = LaneOf(h, self->localPosition + track->localPosition);
    lane.forward = h.forward_, lane.forwardVelocity = h.forwardVelocity_;
    lane.turn = h.turn_, lane.turnVelocity = h.turnVelocity_;
    horse_lane::Step(lane, deltaTime, horse_lane::SpringDecay(deltaTime));
    self->localPosition = Vector3{lane.px, lane.py, lane.pz} - track->localPosition;
    self->localRotation = {0.0f, lane.qy, 0.0f, lane.qw};
    h.m_TurnAmount = lane.turnAmount;
    h.m_ForwardAmount = lane.forwardAmount;
    if (h.forwardValue_) {
        h.forward_ = lane.forward, h.forwardVelocity_ = lane.forwardVelocity;
        h.turn_ = lane.turn, h.turnVelocity_ = lane.turnVelocity;
        *h.forwardValue_ = h.forward_;
        *h.turnValue_ = h.turn_;
    }
}

// The AVX2 clone runs a batch in one register per value; the default one is the portable build.
[[gnu::target_clones("avx2", "default")]] void HoresHerd::StepBatches(Batch* batches, size_t count, float deltaTime,
                                                                    float decay) {
    using lanes::Load;
    using lanes::Store;
    for (size_t i = 0; i < count; ++i) {
        Batch& a = batches[i];
        HorseLane<lanes::F8> l{Load(a.px), Load(a.py), Load(a.pz), Load(a.tx), Load(a.ty), Load(a.tz), Load(a.qy),
                               Load(a.qw), Load(a.speed), Load(a.moving), Load(a.stationary), Load(a.forward),
                               Load(a.forwardVelocity), Load(a.turn), Load(a.turnVelocity), {}, {}};
        horse_lane::Step(l, deltaTime, decay);
        Store(a.px, l.px), Store(a.py, l.py), Store(a.pz, l.pz), Store(a.qy, l.qy), Store(a.qw, l.qw);
        Store(a.forward, l.forward), Store(a.forwardVelocity, l.forwardVelocity);
        Store(a.turn, l.turn), Store(a.turnVelocity, l.turnVelocity);
        Store(a.turnAmount, l.turnAmount), Store(a.forwardAmount, l.forwardAmount);
    }
}

// The arrival test of every lane, `(Currat_target_pos - pos).Magnitude() < TargetRadios` as the
// horse writes it (the same sums in the same order), eight at a time.
[[gnu::target_clones("avx2", "default")]] bool HoresHerd::FindArrivals(Batch* batches, size_t count, uint8_t* anyArrived) {
    using lanes::Load;
    bool any = false;
    for (size_t i = 0; i < count; ++i) {
        Batch& a = batches[i];
        const lanes::F8 dx = Load(a.tx) - Load(a.px), dy = Load(a.ty) - Load(a.py), dz = Load(a.tz) - Load(a.pz);
        const lanes::M8 arrived = lanes::Sqrt(dx * dx + dy * dy + dz * dz) < Load(a.radius);
        std::memcpy(a.arrived, &arrived, sizeof arrived);
        bool some = false;
        for (int k = 0; k < lanes::kWidth; ++k) some |= arrived[k] != 0;
        anyArrived[i] = some;
        any |= some;
    }
    return any;
}

void HoresHerd::Update() {
    const float dt = FrameClock::deltaTime;
    const size_t n = horses_.size();
    if (n == 0) return;
    const size_t blocks = (n + lanes::kWidth - 1) / lanes::kWidth;
    if (lanes_.size() < n) lanes_.resize(n);
    if (batches_.size() < blocks) batches_.resize(blocks);
    if (anyArrived_.size() < blocks) anyArrived_.resize(blocks);
    Lane* lanes = lanes_.data();
    Batch* batches = batches_.data();
    // Every horse's numbers into its lane. Each value is read into a local before any is stored:
    // the batch's floats could alias the horse's for all the compiler knows.
    const SceneObject* parent = nullptr;  // the herd's horses share their track: it is looked at once
    const SceneObject* track = nullptr;
    bool anyGeneral = false;
    for (size_t b = 0; b < blocks; ++b) {
        Batch& a = batches[b];
        a.anyGeneral = false;
        for (size_t j = 0; j < lanes::kWidth; ++j) {
            const size_t i = b * lanes::kWidth + j;
            HoresController* h = i < n ? horses_[i] : nullptr;
            const SceneObject* o = h ? h->Object() : nullptr;
            if (o && (o->Parent() != parent || !parent)) {
                parent = o->Parent();
                track = PlainTrack(*o);
            }
            if (!o || !track || !Upright(*o)) {
                // At rest on its target: a lane whose numbers stay plain.
                a.px[j] = a.py[j] = a.pz[j] = a.tx[j] = a.ty[j] = a.tz[j] = a.qy[j] = 0.0f;
                a.qw[j] = 1.0f;
                a.speed[j] = a.moving[j] = a.stationary[j] = a.radius[j] = 0.0f;
                a.forward[j] = a.forwardVelocity[j] = a.turn[j] = a.turnVelocity[j] = 0.0f;
                if (h) {
                    lanes[i] = {h, nullptr, Run::General};
                    a.anyGeneral = anyGeneral = true;
                }
                continue;
            }
            const Vector3 pos = o->localPosition + track->localPosition;
            const Vector3 target = h->Currat_target_pos;
            const float qy = o->localRotation.y, qw = o->localRotation.w;
            const float speed = h->Speed, moving = h->m_MovingTurnSpeed, stationary = h->m_StationaryTurnSpeed;
            const float radius = h->TargetRadios;
            const float forward = h->forward_, forwardVelocity = h->forwardVelocity_;
            const float turn = h->turn_, turnVelocity = h->turnVelocity_;
            a.px[j] = pos.x, a.py[j] = pos.y, a.pz[j] = pos.z;
            a.tx[j] = target.x, a.ty[j] = target.y, a.tz[j] = target.z;
            a.qy[j] = qy, a.qw[j] = qw;
            a.speed[j] = speed, a.moving[j] = moving, a.stationary[j] = stationary, a.radius[j] = radius;
            a.forward[j] = forward, a.forwardVelocity[j] = forwardVelocity;
            a.turn[j] = turn, a.turnVelocity[j] = turnVelocity;
            lanes[i] = {h, track, Run::Lane};
        }
    }
    uint8_t* anyArrived = anyArrived_.data();
    const bool arrivals = FindArrivals(batches, blocks, anyArrived);
    // Arrivals and the general form in horse order, as the horses draw their scatter one after the
    // other. Neither changes another horse's numbers, so the lanes read before stay right; an
    // arrival's new target goes into its lane. Most frames and batches have neither.
    for (size_t b = 0; (arrivals || anyGeneral) && b < blocks; ++b) {
        Batch& a = batches[b];
        if (!anyArrived[b] && !a.anyGeneral) continue;
        for (size_t j = 0; j < lanes::kWidth && b * lanes::kWidth + j < n; ++j) {
            Lane& lane = lanes[b * lanes::kWidth + j];
            if (lane.run == Run::General) {
                lane.horse->Update();  // the general form, one horse at a time
            } else if (a.arrived[j]) {
                HoresController* h = lane.horse;
                if (!h->Arrive()) {
                    lane.run = Run::Gone;
                    continue;
                }
                a.tx[j] = h->Currat_target_pos.x, a.ty[j] = h->Currat_target_pos.y, a.tz[j] = h->Currat_target_pos.z;
            }
        }
    }
    StepBatches(batches, blocks, dt, horse_lane::SpringDecay(dt));
    // Written back once: the place and turn of each object, the horse's amounts and springs.
    for (size_t b = 0; b < blocks; ++b) {
        const Batch& a = batches[b];
        for (size_t j = 0; j < lanes::kWidth; ++j) {
            const size_t i = b * lanes::kWidth + j;
            if (i >= n) break;
            const Lane lane = lanes[i];
            if (lane.run != Run::Lane) continue;
            HoresController* h = lane.horse;
            SceneObject* o = h->Object();
            const Vector3 pos = Vector3{a.px[j], a.py[j], a.pz[j]} - lane.track->localPosition;
            const float qy = a.qy[j], qw = a.qw[j];
            const float turnAmount = a.turnAmount[j], forwardAmount = a.forwardAmount[j];
            const float forward = a.forward[j], forwardVelocity = a.forwardVelocity[j];
            const float turn = a.turn[j], turnVelocity = a.turnVelocity[j];
            o->localPosition = pos;
            o->localRotation = {0.0f, qy, 0.0f, qw};
            h->m_TurnAmount = turnAmount;
            h->m_ForwardAmount = forwardAmount;
            if (h->forwardValue_) {
                h->forward_ = forward, h->forwardVelocity_ = forwardVelocity;
                h->turn_ = turn, h->turnVelocity_ = turnVelocity;
                *h->forwardValue_ = forward;
                *h->turnValue_ = turn;
            }
            if (h->HoldsSprint()) h->HoldSprint();
        }
    }
}
