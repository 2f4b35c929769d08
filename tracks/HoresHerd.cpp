// The herd's frame: arrivals one by one in horse order (they draw random numbers), then the
// steering and motion of every upright horse in batches of eight, then the write-back.
#include "tracks/HoresHerd.h"

#include <algorithm>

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
    if (h.animator_) {
        h.forward_ = lane.forward, h.forwardVelocity_ = lane.forwardVelocity;
        h.turn_ = lane.turn, h.turnVelocity_ = lane.turnVelocity;
        h.animator_->SetFloatAt(h.forwardParam_, h.forward_);
        h.animator_->SetFloatAt(h.turnParam_, h.turn_);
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

void HoresHerd::Update() {
    const float dt = FrameClock::deltaTime;
    lanes_.clear();
    const size_t most = (horses_.size() + lanes::kWidth - 1) / lanes::kWidth;
    if (batches_.size() < most) batches_.resize(most);
    // Arrivals in horse order, as the horses draw their scatter one after the other.
    const SceneObject* parent = nullptr;  // the herd's horses share their track: it is looked at once
    const SceneObject* track = nullptr;
    for (size_t i = 0; i < horses_.size(); ++i) {
        HoresController* h = horses_[i];
        SceneObject* o = h->Object();
        if (o->Parent() != parent || !parent) {
            parent = o->Parent();
            track = PlainTrack(*o);
        }
        if (!track || !Upright(*o)) {
            h->Update();  // the general form, one horse at a time
            continue;
        }
        const Vector3 pos = o->localPosition + track->localPosition;
        if ((h->Currat_target_pos - pos).Magnitude() < h->TargetRadios && !h->Arrive()) continue;
        const size_t k = lanes_.size();
        Batch& a = batches_[k / lanes::kWidth];
        const size_t j = k % lanes::kWidth;
        a.px[j] = pos.x, a.py[j] = pos.y, a.pz[j] = pos.z;
        a.tx[j] = h->Currat_target_pos.x, a.ty[j] = h->Currat_target_pos.y, a.tz[j] = h->Currat_target_pos.z;
        a.qy[j] = o->localRotation.y, a.qw[j] = o->localRotation.w;
        a.speed[j] = h->Speed, a.moving[j] = h->m_MovingTurnSpeed, a.stationary[j] = h->m_StationaryTurnSpeed;
        a.forward[j] = h->forward_, a.forwardVelocity[j] = h->forwardVelocity_;
        a.turn[j] = h->turn_, a.turnVelocity[j] = h->turnVelocity_;
        lanes_.push_back({h, track});
    }
    const size_t count = lanes_.size();
    if (count == 0) return;
    // The rest of the last batch: a horse at rest on its target.
    for (size_t k = count; k % lanes::kWidth != 0; ++k) {
        Batch& a = batches_[k / lanes::kWidth];
        const size_t j = k % lanes::kWidth;
        a.px[j] = a.py[j] = a.pz[j] = a.tx[j] = a.ty[j] = a.tz[j] = a.qy[j] = 0.0f;
        a.qw[j] = 1.0f;
        a.speed[j] = a.moving[j] = a.stationary[j] = 0.0f;
        a.forward[j] = a.forwardVelocity[j] = a.turn[j] = a.turnVelocity[j] = 0.0f;
    }
    StepBatches(batches_.data(), (count + lanes::kWidth - 1) / lanes::kWidth, dt, horse_lane::SpringDecay(dt));
    // Written back once: the place and turn of each object, the horse's amounts and springs.
    for (size_t k = 0; k < count; ++k) {
        const Batch& a = batches_[k / lanes::kWidth];
        const size_t j = k % lanes::kWidth;
        HoresController* h = lanes_[k].horse;
        SceneObject* o = h->Object();
        o->localPosition = Vector3{a.px[j], a.py[j], a.pz[j]} - lanes_[k].track->localPosition;
        o->localRotation = {0.0f, a.qy[j], 0.0f, a.qw[j]};
        h->m_TurnAmount = a.turnAmount[j];
        h->m_ForwardAmount = a.forwardAmount[j];
        if (h->animator_) {
            h->forward_ = a.forward[j], h->forwardVelocity_ = a.forwardVelocity[j];
            h->turn_ = a.turn[j], h->turnVelocity_ = a.turnVelocity[j];
            h->animator_->SetFloatAt(h->forwardParam_, h->forward_);
            h->animator_->SetFloatAt(h->turnParam_, h->turn_);
        }
        if (h->HoldsSprint()) h->HoldSprint();
    }
}
