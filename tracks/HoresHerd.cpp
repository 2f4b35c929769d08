// The herd's frame: the horses' places and the arrival tests, then arrivals one by one in horse
// order (they draw random numbers), then the steering and motion of every upright horse in batches
// of eight, each batch's nodes given their new places as soon as it has moved.
#include "tracks/HoresHerd.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "boosts/BootTime_Managment.h"
#include "platform/Clock.h"
#include "platform/Lanes.h"
#include "platform/Scene.h"
#include "tracks/HoresController.h"
#include "tracks/HorseLane.h"

namespace {
// A horse's parent `p` when it is a plain track: a root that neither turns nor scales, so world and
// local places differ by the track's offset alone.
const SceneObject* PlainTrack(const SceneObject* p) {
    if (p && !p->Parent() && p->Local().rotation == Quaternion::Identity() && p->Local().scale == Vector3::One()) return p;
    return nullptr;
}

bool Upright(const Transform& t) { return t.rotation.x == 0.0f && t.rotation.z == 0.0f; }
}  // namespace

HoresHerd* HoresHerd::Join(HoresController* horse) {
    SceneObject* self = horse->Object();
    SceneObject* home = self->Parent() ? self->Parent() : self;
    HoresHerd* herd = home->GetComponent<HoresHerd>();
    if (!herd) herd = home->AddComponent<HoresHerd>();
    const auto& horses = herd->horses_;
    if (std::find(horses.begin(), horses.end(), horse) != horses.end()) return herd;
    // Usually the newest object: it goes last.
    const auto at = std::upper_bound(horses.begin(), horses.end(), self->Id(),
                                     [](uint64_t id, const HoresController* h) { return id < h->Object()->Id(); });
    herd->Insert(static_cast<size_t>(at - horses.begin()), horse);
    return herd;
}

void HoresHerd::Insert(size_t slot, HoresController* horse) {
    const size_t n = horses_.size();
    if (n == batches_.size() * lanes::kWidth) {
        // A new batch. When the arrays move, the values and nodes go home first and come back
        // after (a node is copied from where it is kept: never from a freed array).
        const bool moves = batches_.size() == batches_.capacity();
        if (moves)
            for (HoresController* h : horses_) Place(*h, nullptr, 0);
        batches_.push_back(Batch{});
        work_.emplace_back();
        if (moves)
            for (size_t i = 0; i < n; ++i) Seat(i);
    }
    horses_.insert(horses_.begin() + static_cast<ptrdiff_t>(slot), horse);
    // The later horses move one slot up, each carrying its values and node, from the top down.
    for (size_t i = n; i > slot; --i) Seat(i);
    Seat(slot);
}

void HoresHerd::Leave(HoresController* horse) {
    const auto it = std::find(horses_.begin(), horses_.end(), horse);
    if (it == horses_.end()) return;
    const size_t slot = static_cast<size_t>(it - horses_.begin());
    Place(*horse, nullptr, 0);
    horses_.erase(it);
    // The later horses move one slot down, from the bottom up.
    for (size_t i = slot; i < horses_.size(); ++i) Seat(i);
    // The last batch, if now empty, goes (its lanes are no horse's: nothing points there).
    if (horses_.size() <= (batches_.size() - 1) * lanes::kWidth) {
        batches_.pop_back();
        work_.pop_back();
    }
}

void HoresHerd::OnDestroy() {
    for (HoresController* h : horses_) {
        Place(*h, nullptr, 0);
        h->herd_ = nullptr;
    }
    horses_.clear();
}

void HoresHerd::Seat(size_t slot) {
    Place(*horses_[slot], &batches_[slot / lanes::kWidth], slot % lanes::kWidth);
}

void HoresHerd::Place(HoresController& h, Batch* a, size_t j) {
    const auto at = [&](float (Batch::*values)[8]) -> float* { return a ? &(a->*values)[j] : nullptr; };
    h.Currat_target_pos.MoveTo(at(&Batch::tx), at(&Batch::ty), at(&Batch::tz));
    h.Speed.MoveTo(at(&Batch::speed));
    h.m_MovingTurnSpeed.MoveTo(at(&Batch::moving));
    h.m_StationaryTurnSpeed.MoveTo(at(&Batch::stationary));
    h.TargetRadios.MoveTo(at(&Batch::radius));
    h.forward_.MoveTo(at(&Batch::forward));
    h.forwardVelocity_.MoveTo(at(&Batch::forwardVelocity));
    h.turn_.MoveTo(at(&Batch::turn));
    h.turnVelocity_.MoveTo(at(&Batch::turnVelocity));
    h.m_TurnAmount.MoveTo(at(&Batch::turnAmount));
    h.m_ForwardAmount.MoveTo(at(&Batch::forwardAmount));
    h.IsFastHores.MoveTo(a ? &a->fast[j] : nullptr);
    h.Object()->KeepNodeAt(a ? &a->lines[j].node : nullptr);
    h.ShowSprings();
}

bool HoresHerd::RunsAsLane(const HoresController& horse) {
    return PlainTrack(horse.Object()->Parent()) && Upright(horse.Object()->Local());
}

void HoresHerd::StepLane(HoresController& h, float deltaTime) {
    SceneObject* self = h.Object();
    const SceneObject* track = PlainTrack(self->Parent());
    const Vector3 pos = self->Local().position + track->Local().position;
    const Vector3 target = h.Currat_target_pos;
    const Quaternion& q = self->Local().rotation;
    HorseLane<float> lane{pos.x, pos.y, pos.z, target.x, target.y, target.z, q.y, q.w, h.Speed,
                          h.m_MovingTurnSpeed, h.m_StationaryTurnSpeed, h.forward_, h.forwardVelocity_,
                          h.turn_, h.turnVelocity_, 0.0f, 0.0f};
    horse_lane::Step(lane, deltaTime, horse_lane::SpringDecay(deltaTime));
    self->Local().position = Vector3{lane.px, lane.py, lane.pz} - track->Local().position;
    self->Local().rotation = {0.0f, lane.qy, 0.0f, lane.qw};
    h.m_TurnAmount = lane.turnAmount;
    h.m_ForwardAmount = lane.forwardAmount;
    if (h.animator_) {
        h.forward_ = lane.forward, h.forwardVelocity_ = lane.forwardVelocity;
        h.turn_ = lane.turn, h.turnVelocity_ = lane.turnVelocity;
    }
}

namespace {
LANES_INLINE lanes::M8 LoadMask(const int32_t* p) {
    lanes::M8 m;
    std::memcpy(&m, p, sizeof m);
    return m;
}
// Stores the lanes that step; the others keep what they hold.
LANES_INLINE void StoreStepped(float* p, const lanes::M8& steps, const lanes::F8& v) {
    lanes::Store(p, lanes::Select(steps, v, lanes::Load(p)));
}

// Whether any of a batch's eight flags is set, read as one word.
LANES_INLINE bool Any(const bool (&flags)[8]) {
    uint64_t word;
    std::memcpy(&word, flags, sizeof word);
    return word != 0;
}

// A batch's lanes that hold a horse: all eight but in the last batch.
size_t LanesOf(size_t batch, size_t horses) { return std::min<size_t>(lanes::kWidth, horses - batch * lanes::kWidth); }

// A lane's place and turn into its node, whose object sits under a plain track: only the track's
// place is taken off, looked up again when the track changes.
struct NodeWriter {
    const SceneObject* parent = nullptr;
    Vector3 offset;
    LANES_INLINE void Write(TransformNode& node, float px, float py, float pz, float qy, float qw) {
        if (node.parent != parent) {
            parent = node.parent;
            offset = parent->Local().position;
        }
        node.local.position = Vector3{px, py, pz} - offset;
        node.local.rotation = {0.0f, qy, 0.0f, qw};
    }
};

// A lane's node seen from its batch: the 32 bytes of its transform from the position on, which
// Transform keeps one after the other (position, rotation, then scale, of which the x comes along
// unused): eight of these rows, turned into columns, are the batch's places and turns.
static_assert(offsetof(Transform, rotation) == offsetof(Transform, position) + 3 * sizeof(float) &&
                  offsetof(Transform, scale) == offsetof(Transform, rotation) + 4 * sizeof(float),
              "a lane reads and writes an object's transform as consecutive floats");
LANES_INLINE lanes::F8 TransformRow(const TransformNode& node) {
    lanes::F8 row;
    std::memcpy(&row, reinterpret_cast<const char*>(&node.local.position), sizeof row);
    return row;
}

// A batch's new local places and turns as its nodes keep them, four floats to a row: the
// position and a zero (the rotation's x), and the rotation (0, y, 0, w). The two rows overlap on
// that x, both writing its zero. Lanes j and j + 4 share a register, one in each half.
struct TransformRows {
    typedef float F4 __attribute__((vector_size(16)));
    lanes::F8 position[4], rotation[4];
    LANES_INLINE TransformRows(const lanes::F8& x, const lanes::F8& y, const lanes::F8& z, const lanes::F8& qy,
                               const lanes::F8& qw) {
        const lanes::F8 zero{};
        // Pairs interleaved, then pairs of pairs: as the first two steps of Transpose.
        const lanes::F8 xy[2] = {__builtin_shufflevector(x, y, 0, 8, 1, 9, 4, 12, 5, 13),
                                 __builtin_shufflevector(x, y, 2, 10, 3, 11, 6, 14, 7, 15)};
        const lanes::F8 z0[2] = {__builtin_shufflevector(z, zero, 0, 8, 1, 9, 4, 12, 5, 13),
                                 __builtin_shufflevector(z, zero, 2, 10, 3, 11, 6, 14, 7, 15)};
        const lanes::F8 yw[2] = {__builtin_shufflevector(qy, qw, 0, 8, 1, 9, 4, 12, 5, 13),
                                 __builtin_shufflevector(qy, qw, 2, 10, 3, 11, 6, 14, 7, 15)};
        for (int h = 0; h < 2; ++h) {
            position[2 * h] = __builtin_shufflevector(xy[h], z0[h], 0, 1, 8, 9, 4, 5, 12, 13);
            position[2 * h + 1] = __builtin_shufflevector(xy[h], z0[h], 2, 3, 10, 11, 6, 7, 14, 15);
            rotation[2 * h] = __builtin_shufflevector(zero, yw[h], 0, 8, 1, 9, 4, 12, 5, 13);
            rotation[2 * h + 1] = __builtin_shufflevector(zero, yw[h], 2, 10, 3, 11, 6, 14, 7, 15);
        }
    }
    // Lane j's rows into its node (j a constant, so the half is picked at compile time).
    LANES_INLINE void Store(size_t j, TransformNode& node) const {
        const lanes::F8& p = position[j % 4];
        const lanes::F8& q = rotation[j % 4];
        const F4 pj = j < 4 ? __builtin_shufflevector(p, p, 0, 1, 2, 3) : __builtin_shufflevector(p, p, 4, 5, 6, 7);
        const F4 qj = j < 4 ? __builtin_shufflevector(q, q, 0, 1, 2, 3) : __builtin_shufflevector(q, q, 4, 5, 6, 7);
        std::memcpy(reinterpret_cast<char*>(&node.local.position), &pj, sizeof pj);
        std::memcpy(reinterpret_cast<char*>(&node.local.rotation), &qj, sizeof qj);
    }
};
}  // namespace

// Every horse's place and turn into its lane, then the arrival test of every stepping lane,
// `(Currat_target_pos - pos).Magnitude() < TargetRadios` as the horse writes it (the same sums in the
// same order), eight at a time. A batch whose horses all stand under the herd's plain track (every
// frame of a running herd) takes its nodes' transforms as eight rows and turns them into its
// lanes' columns; another batch (a horse moved elsewhere, a herd without a plain track) is read
// horse by horse.
[[gnu::target_clones("avx2", "default")]] bool HoresHerd::Gather(size_t from, size_t to, Work* work, bool& settle) {
    using lanes::F8;
    using lanes::Load;
    using lanes::M8;
    const size_t n = horses_.size();
    const Batch* batches = batches_.data();
    // The herd's horses share their track: it is looked at once. Its offset is held in a local, as
    // the stores into the work could alias it for all the compiler knows.
    const SceneObject* parent = nullptr;
    const SceneObject* track = nullptr;
    Vector3 offset;
    bool anyGeneral = false;
    for (size_t b = from; b < to; ++b) {
        Work& w = work[b - from];
        const Batch& a = batches[b];
        const size_t here = LanesOf(b, n);
        const Batch::NodeLine* nodes = a.lines;
        if (nodes[0].node.parent != parent || !parent) {
            parent = nodes[0].node.parent;
            track = PlainTrack(parent);
            if (track) offset = track->Local().position;
        }
        bool shared = track != nullptr;
        for (size_t j = 0; j < here; ++j) shared &= nodes[j].node.parent == parent;
        F8 px, py, pz;
        M8 steps;
        if (shared) {
            // The lanes past the last horse take what their nodes hold: their sums are dropped.
            F8 rows[8];
            for (size_t j = 0; j < lanes::kWidth; ++j) rows[j] = TransformRow(nodes[j].node);
            lanes::Transpose(rows);
            const M8 lane = M8{0, 1, 2, 3, 4, 5, 6, 7} < static_cast<int32_t>(here);
            const M8 upright = (rows[3] == 0.0f) & (rows[5] == 0.0f);  // rotation x and z
            steps = lane & upright;
            w.anyGeneral = lanes::Any(lane & ~upright);
            px = rows[0] + offset.x, py = rows[1] + offset.y, pz = rows[2] + offset.z;
            lanes::Store(w.px, px), lanes::Store(w.py, py), lanes::Store(w.pz, pz);
            lanes::Store(w.qy, rows[4]), lanes::Store(w.qw, rows[6]);
            std::memcpy(w.steps, &steps, sizeof steps);
            w.track = track;
        } else {
            w.track = nullptr;
            w.anyGeneral = false;
            for (size_t j = 0; j < lanes::kWidth; ++j) w.steps[j] = 0;
            for (size_t j = 0; j < here; ++j) {
                const TransformNode& o = nodes[j].node;
                if (o.parent != parent || !parent) {
                    parent = o.parent;
                    track = PlainTrack(parent);
                    if (track) offset = track->Local().position;
                }
                if (!track || !Upright(o.local)) {
                    w.anyGeneral = true;
                    continue;
                }
                const Vector3 pos = o.local.position + offset;
                w.px[j] = pos.x, w.py[j] = pos.y, w.pz[j] = pos.z;
                w.qy[j] = o.local.rotation.y, w.qw[j] = o.local.rotation.w;
                w.steps[j] = -1;
            }
            // Loads just after the scalar stores wait for them: this way is not the frame's usual one.
            px = Load(w.px), py = Load(w.py), pz = Load(w.pz);
            steps = LoadMask(w.steps);
        }
        anyGeneral |= w.anyGeneral;
        const F8 dx = Load(a.tx) - px, dy = Load(a.ty) - py, dz = Load(a.tz) - pz;
        const M8 arrived = (lanes::Sqrt(dx * dx + dy * dy + dz * dz) < Load(a.radius)) & steps;
        std::memcpy(w.arrived, &arrived, sizeof arrived);
        const bool some = lanes::Any(arrived);
        w.anyArrived = some;
        settle |= some;
    }
    settle |= anyGeneral;
    return anyGeneral;
}

// The AVX2 clone runs a batch in one register per value; the default one is the portable build.
// With `write`, a batch's nodes get their place and turn (a lane's object is under a plain track)
// right after its step, from the registers; without, the new places wait in the batch for Write.
// (The Animator shows the springs from the slots: nothing to write there.)
[[gnu::target_clones("avx2", "default")]] void HoresHerd::Step(size_t from, size_t to, Work* work, float deltaTime,
                                                                float decay, bool write) {
    using lanes::Load;
    using lanes::Store;
    const size_t n = horses_.size();
    HoresController* const* horses = horses_.data();
    Batch* batches = batches_.data();
    const bool boost = BootTime_Managment::IsActive;
    NodeWriter writer;
    for (size_t b = from; b < to; ++b) {
        Batch& a = batches[b];
        Work& w = work[b - from];
        HorseLane<lanes::F8> l{Load(w.px), Load(w.py), Load(w.pz), Load(a.tx), Load(a.ty), Load(a.tz), Load(w.qy),
                               Load(w.qw), Load(a.speed), Load(a.moving), Load(a.stationary), Load(a.forward),
                               Load(a.forwardVelocity), Load(a.turn), Load(a.turnVelocity), {}, {}};
        horse_lane::Step(l, deltaTime, decay);
        // Compared, so the compiler knows each lane all ones or zero: a blend per value stored.
        const lanes::M8 steps = LoadMask(w.steps) != 0;
        StoreStepped(a.forward, steps, l.forward), StoreStepped(a.forwardVelocity, steps, l.forwardVelocity);
        StoreStepped(a.turn, steps, l.turn), StoreStepped(a.turnVelocity, steps, l.turnVelocity);
        StoreStepped(a.turnAmount, steps, l.turnAmount), StoreStepped(a.forwardAmount, steps, l.forwardAmount);
        if (!write) {
            // Place and turn are only read back for the lanes that step.
            Store(w.px, l.px), Store(w.py, l.py), Store(w.pz, l.pz), Store(w.qy, l.qy), Store(w.qw, l.qw);
            continue;
        }
        const size_t here = LanesOf(b, n);
        const bool sprints = boost || Any(a.fast);
        // Unrolled, so each lane's values come straight out of the registers: loads from the
        // batch's lines just stored would wait for the stores.
        if (w.track) {
            // Every horse of the batch stands under the one plain track Gather found, and still
            // does: since then only arrivals and general forms ran, which move their own horse (a
            // horse gone on arrival is destroyed at the end of the frame).
            const Vector3 offset = w.track->Local().position;
            const TransformRows rows(l.px - offset.x, l.py - offset.y, l.pz - offset.z, l.qy, l.qw);
#pragma GCC unroll 8
            for (size_t j = 0; j < lanes::kWidth; ++j) {
                if (j >= here) break;
                const size_t i = b * lanes::kWidth + j;
                if (!w.steps[j]) continue;
                rows.Store(j, a.lines[j].node);
                // The held sprint of the speed boost and the fast horse (HoldsSprint, from the slot).
                if (sprints && (boost || a.fast[j])) horses[i]->HoldSprint();
            }
            continue;
        }
#pragma GCC unroll 8
        for (size_t j = 0; j < lanes::kWidth; ++j) {
            if (j >= here) break;
            const size_t i = b * lanes::kWidth + j;
            if (!w.steps[j]) continue;
            writer.Write(a.lines[j].node, l.px[j], l.py[j], l.pz[j], l.qy[j], l.qw[j]);
            if (sprints && (boost || a.fast[j])) horses[i]->HoldSprint();
        }
    }
}

// The new places and turns of the batches from `fromBatch` on into their nodes, and their held
// sprints, in horse order: a pass of its own once the whole herd has stepped.
void HoresHerd::Write(size_t fromBatch, const Work* work) {
    const size_t n = horses_.size();
    HoresController* const* horses = horses_.data();
    Batch* batches = batches_.data();
    const bool boost = BootTime_Managment::IsActive;
    NodeWriter writer;
    for (size_t i = fromBatch * lanes::kWidth; i < n; ++i) {
        const size_t b = i / lanes::kWidth, j = i % lanes::kWidth;
        const Work& w = work[b - fromBatch];
        if (!w.steps[j]) continue;
        writer.Write(batches[b].lines[j].node, w.px[j], w.py[j], w.pz[j], w.qy[j], w.qw[j]);
        if (boost || batches[b].fast[j]) horses[i]->HoldSprint();
    }
}

// Nothing in a frame joins or leaves the herd (a horse gone on arrival is destroyed at the end of
// the frame), so its slots stay as they are throughout.
//
// The herd runs chunk by chunk, so a chunk's lines are still in the near caches from its places to
// its nodes' writes: its places, the arrival tests, the arrivals and general forms in horse order,
// then the steps, each batch's nodes written as it goes. A general form moves its own object (its
// node, here) and may read its parents: from the first chunk that has one, the places of the whole
// rest of the herd are read before it runs, and the rest's nodes are written (with their held sprints)
// only once every chunk has stepped, as a herd of one chunk would. Otherwise what a chunk's writes
// and held sprints change is read by no later horse's frame: an arrival reads its own values and
// the track's waypoints and spawn point (the map's objects, never a horse), and a held sprint sets
// the horse's own values and timer.
void HoresHerd::Update() {
    const float dt = FrameClock::deltaTime;
    const float decay = horse_lane::SpringDecay(dt);
    const size_t blocks = batches_.size();
    size_t deferFrom = blocks;  // the first batch whose nodes wait for the end
    bool settle = false;        // an arrival or general form in this chunk (or, once deferred, the rest)
    for (size_t from = 0; from < blocks; from += kChunk) {
        const size_t to = std::min(blocks, from + kChunk);
        // Each chunk's work from the first, but the work kept for the end from the batch it starts at.
        Work* work = work_.data() + (deferFrom == blocks ? 0 : from - deferFrom);
        if (deferFrom == blocks) settle = false;
        if (deferFrom == blocks && Gather(from, to, work, settle)) {
            deferFrom = from;
            Gather(to, blocks, work + (to - from), settle);
        }
        if (settle) Settle(from, to, work);
        Step(from, to, work, dt, decay, deferFrom == blocks);
    }
    if (deferFrom < blocks) Write(deferFrom, work_.data());
}

// Arrivals and the general form in horse order, as the horses draw their scatter one after the
// other. Neither changes another horse's values, and an arrival's new target and radius are its
// slot's. Most frames and batches have neither.
void HoresHerd::Settle(size_t from, size_t to, Work* work) {
    const size_t n = horses_.size();
    for (size_t b = from; b < to; ++b) {
        Work& w = work[b - from];
        if (!w.anyArrived && !w.anyGeneral) continue;
        for (size_t j = 0; j < lanes::kWidth && b * lanes::kWidth + j < n; ++j) {
            HoresController* h = horses_[b * lanes::kWidth + j];
            if (!w.steps[j]) {
                h->Update();  // the general form, one horse at a time
            } else if (w.arrived[j] && !h->Arrive()) {
                w.steps[j] = 0;  // gone
            }
        }
    }
}
