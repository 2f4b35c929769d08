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

void HoresHerd::Arrays::Resize(size_t n) {
    for (auto* v : {&px, &py, &pz, &tx, &ty, &tz, &qy, &qw, &speed, &moving, &stationary, &forward, &forwardVelocity,
                    &turn, &turnVelocity, &turnAmount, &forwardAmount})
        v->resize(n);
}

// The AVX2 clone runs a batch in one register per value; the default one is the portable build.
[[gnu::target_clones("avx2", "default")]] void HoresHerd::StepBatches(Arrays& a, size_t count, float deltaTime,
                                                                    float decay) {
    using lanes::Load;
    using lanes::Store;
    for (size_t b = 0; b < count; b += lanes::kWidth) {
        HorseLane<lanes::F8> l{Load(&a.px[b]), Load(&a.py[b]), Load(&a.pz[b]), Load(&a.tx[b]), Load(&a.ty[b]),
                               Load(&a.tz[b]), Load(&a.qy[b]), Load(&a.qw[b]), Load(&a.speed[b]), Load(&a.moving[b]),
                               Load(&a.stationary[b]), Load(&a.forward[b]), Load(&a.forwardVelocity[b]),
                               Load(&a.turn[b]), Load(&a.turnVelocity[b]), {}, {}};
        horse_lane::Step(l, deltaTime, decay);
        Store(&a.px[b], l.px), Store(&a.py[b], l.py), Store(&a.pz[b], l.pz);
        Store(&a.qy[b], l.qy), Store(&a.qw[b], l.qw);
        Store(&a.forward[b], l.forward), Store(&a.forwardVelocity[b], l.forwardVelocity);
        Store(&a.turn[b], l.turn), Store(&a.turnVelocity[b], l.turnVelocity);
        Store(&a.turnAmount[b], l.turnAmount), Store(&a.forwardAmount[b], l.forwardAmount);
    }
}

void HoresHerd::Update() {
    const float dt = FrameClock::deltaTime;
    laneHorses_.clear();
    laneTracks_.clear();
    arrays_.Resize((horses_.size() + lanes::kWidth - 1) / lanes::kWidth * lanes::kWidth);
    Arrays& a = arrays_;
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
        const size_t k = laneHorses_.size();
        const HorseLane<float> lane = LaneOf(*h, pos);
        a.px[k] = lane.px, a.py[k] = lane.py, a.pz[k] = lane.pz;
        a.tx[k] = lane.tx, a.ty[k] = lane.ty, a.tz[k] = lane.tz;
        a.qy[k] = lane.qy, a.qw[k] = lane.qw;
        a.speed[k] = lane.speed, a.moving[k] = lane.moving, a.stationary[k] = lane.stationary;
        a.forward[k] = h->forward_, a.forwardVelocity[k] = h->forwardVelocity_;
        a.turn[k] = h->turn_, a.turnVelocity[k] = h->turnVelocity_;
        laneHorses_.push_back(h);
        laneTracks_.push_back(track);
    }
    const size_t count = laneHorses_.size();
    if (count == 0) return;
    // The rest of the last batch: a horse at rest on its target.
    for (size_t k = count; k % lanes::kWidth != 0; ++k) {
        a.px[k] = a.py[k] = a.pz[k] = a.tx[k] = a.ty[k] = a.tz[k] = a.qy[k] = 0.0f;
        a.qw[k] = 1.0f;
        a.speed[k] = a.moving[k] = a.stationary[k] = 0.0f;
        a.forward[k] = a.forwardVelocity[k] = a.turn[k] = a.turnVelocity[k] = 0.0f;
    }
    StepBatches(a, count, dt, horse_lane::SpringDecay(dt));
    // Written back once: the place and turn of each object, the horse's amounts and springs.
    for (size_t k = 0; k < count; ++k) {
        HoresController* h = laneHorses_[k];
        SceneObject* o = h->Object();
        o->localPosition = Vector3{a.px[k], a.py[k], a.pz[k]} - laneTracks_[k]->localPosition;
        o->localRotation = {0.0f, a.qy[k], 0.0f, a.qw[k]};
        h->m_TurnAmount = a.turnAmount[k];
        h->m_ForwardAmount = a.forwardAmount[k];
        if (h->animator_) {
            h->forward_ = a.forward[k], h->forwardVelocity_ = a.forwardVelocity[k];
            h->turn_ = a.turn[k], h->turnVelocity_ = a.turnVelocity[k];
            h->animator_->SetFloatAt(h->forwardParam_, h->forward_);
            h->animator_->SetFloatAt(h->turnParam_, h->turn_);
        }
        if (h->HoldsSprint()) h->HoldSprint();
    }
}
