// Fixed-step trigger and collision events with a grid broad phase, and ray casts.
//
// A body's colliders are enclosed, once per registration change, in one box in the body's own
// frame, so a step places one box per body and looks only at the static colliders of the grid
// cells it covers. Upright children of one plain root (a track's horses) are placed a root at a
// time, by their positions alone, against the statics of one grid question. Exact bounds are
// computed only for a body that comes near a static collider or a falling body. Registration
// changes (a collider enabled, disabled or destroyed, or a body's kinematic flag changed) rebuild
// the bookkeeping; until the next one, static colliders are assumed to stay where they were, the
// colliders of a body to keep their place on it, and a collider's body to be the one it had (a
// rigidbody added under enabled colliders counts from the next change).
#include "platform/Physics.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>

#include "platform/Clock.h"
#include "platform/Scene.h"

namespace {
// TransformPoint(local), Rotation() and LossyScale() of an object in one walk up its parents, each
// composed in the same order as those calls, so the numbers are theirs.
void WorldFrame(const SceneObject& o, Vector3 local, Vector3& point, Quaternion& rotation, Vector3& scale) {
    point = o.Local().rotation * Vector3::Scale(local, o.Local().scale) + o.Local().position;
    rotation = o.Local().rotation;
    scale = o.Local().scale;
    for (const SceneObject* p = o.Parent(); p; p = p->Parent()) {
        point = p->Local().rotation * Vector3::Scale(point, p->Local().scale) + p->Local().position;
        rotation = p->Local().rotation * rotation;
        scale = Vector3::Scale(scale, p->Local().scale);
    }
}

Aabb BoundsOf(const SceneObject& o, Vector3 center, Vector3 halfExtents) {
    Vector3 c, s;
    Quaternion r;
    WorldFrame(o, center, c, r, s);
    const Vector3 h = Vector3::Scale(halfExtents, {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    // Extent of the rotated box along each world axis.
    const Vector3 ax = r * Vector3{h.x, 0, 0}, ay = r * Vector3{0, h.y, 0}, az = r * Vector3{0, 0, h.z};
    const Vector3 e{std::fabs(ax.x) + std::fabs(ay.x) + std::fabs(az.x), std::fabs(ax.y) + std::fabs(ay.y) + std::fabs(az.y),
                    std::fabs(ax.z) + std::fabs(ay.z) + std::fabs(az.z)};
    return {c - e, c + e};
}

std::optional<float> RayAabb(const Ray& ray, const Aabb& b) {
    float tmin = 0.0f, tmax = 1e30f;
    const float o[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
    const float d[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
    const float lo[3] = {b.min.x, b.min.y, b.min.z};
    const float hi[3] = {b.max.x, b.max.y, b.max.z};
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-12f) {
            if (o[i] < lo[i] || o[i] > hi[i]) return std::nullopt;
            continue;
        }
        float t1 = (lo[i] - o[i]) / d[i], t2 = (hi[i] - o[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return std::nullopt;
    }
    return tmin;
}

// A world pose: position, rotation and the per-axis scale, composed as the scene objects do.
struct Pose {
    Vector3 p;
    Quaternion q;
    Vector3 s{1, 1, 1};
};

// Four floats at a time for the pass over a group's bodies (ScanGroup): a place or a box corner as
// x, y, z and a spare lane, which no test reads (AllXYZ) and the union box does not return. Each
// operation is one IEEE operation a lane, rounding as the scalar one it stands for (x + -r is x - r
// to the bit), so the boxes and the tests give the scalar code's answers; GCC's vector types lower
// to the processor's four-float instructions, or to scalar code where there are none.
typedef float F4 __attribute__((vector_size(16)));
typedef int32_t M4 __attribute__((vector_size(16)));  // a lane mask: all ones or zero

inline F4 Lanes(Vector3 v) { return F4{v.x, v.y, v.z, 0.0f}; }
inline F4 Splat(float x) { return F4{x, x, x, x}; }
// The x, y or z of a vector by number.
inline float Axis(const Vector3& v, int a) { return a == 0 ? v.x : a == 1 ? v.y : v.z; }
// A vector of an object's transform in one load: its three lanes and, in the spare lane, the four
// bytes that follow it in the object's node (the next member), which no test reads (see Bits).
inline F4 LanesAt(const Vector3& v) {
    F4 r;
    std::memcpy(&r, reinterpret_cast<const unsigned char*>(&v), sizeof r);
    return r;
}
// It is read at an object's position and scale: both are followed by four more bytes of its node.
static_assert(offsetof(TransformNode, local) + offsetof(Transform, position) + sizeof(F4) <= sizeof(TransformNode) &&
                  offsetof(TransformNode, local) + offsetof(Transform, scale) + sizeof(F4) <= sizeof(TransformNode),
              "a transform vector is read as four floats from within its node");
// The lanes of a mask as bits, x in bit 0: one instruction where the processor has four-float ones.
constexpr int kX = 1, kZ = 4, kXYZ = 7;
inline int Bits(M4 m) {
#if defined(__SSE__)
    F4 f;
    std::memcpy(&f, &m, sizeof f);
    return __builtin_ia32_movmskps(f);
#else
    return (m[0] & 1) | (m[1] & 2) | (m[2] & 4) | (m[3] & 8);
#endif
}
inline bool AllXYZ(M4 m) { return (Bits(m) & kXYZ) == kXYZ; }
// std::min(a, b) and std::max(a, b) lane by lane, with their answer where a lane is not a number.
inline F4 Min(F4 a, F4 b) { return b < a ? b : a; }
inline F4 Max(F4 a, F4 b) { return a < b ? b : a; }
// A box as two corners of four lanes.
struct Box4 {
    F4 min, max;
};
// Four boxes by axis, a box a lane: centres and half extents.
struct BoxLanes {
    F4 center[3], half[3];
};
// A static's bounds by axis, each bound in all four lanes, to test four boxes against it at once.
struct StaticLanes {
    F4 min[3], max[3];
    bool sphere = false;
};

// Exact identity and unit scale, as most parents have.
bool IsIdentity(const Quaternion& q) { return q == Quaternion::Identity(); }
bool IsOne(const Vector3& s) { return s == Vector3::One(); }

// One walk up the parents instead of three (position, rotation, scale); plain offsets where the
// parents neither turn nor scale, as tracks do.
Pose WorldPose(const SceneObject& o) {
    Pose w{o.Local().position, o.Local().rotation, o.Local().scale};
    for (const SceneObject* p = o.Parent(); p; p = p->Parent()) {
        const bool turns = !IsIdentity(p->Local().rotation), scales = !IsOne(p->Local().scale);
        const Vector3 scaled = scales ? Vector3::Scale(w.p, p->Local().scale) : w.p;
        w.p = (turns ? p->Local().rotation * scaled : scaled) + p->Local().position;
        if (turns) w.q = p->Local().rotation * w.q;
        if (scales) w.s = Vector3::Scale(w.s, p->Local().scale);
    }
    return w;
}

// The world boxes of boxes given in a frame with this pose: what depends on the pose alone is
// worked out once, for a body's exact tests place several boxes under one pose. Each box is the
// same sums and products as for a pose given box by box.
class BoxesUnder {
public:
    explicit BoxesUnder(const Pose& w)
        : w_(w), absScale_{std::fabs(w.s.x), std::fabs(w.s.y), std::fabs(w.s.z)}, upright_(w.q.x == 0 && w.q.z == 0),
          identity_(IsIdentity(w.q)) {
        const Quaternion& q = w.q;
        if (identity_) return;
        if (upright_) {
            // A turn about the vertical only (a running horse): height is untouched.
            const float cy = 1 - 2 * q.y * q.y, sy = std::fabs(2 * q.w * q.y), ay = std::fabs(cy);
            m_[0] = ay, m_[1] = sy;
            return;
        }
        // |rotation matrix|.
        const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z, xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z,
                    wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
        const float m[9] = {1 - 2 * (yy + zz), 2 * (xy - wz),     2 * (xz + wy),  //
                            2 * (xy + wz),     1 - 2 * (xx + zz), 2 * (yz - wx),  //
                            2 * (xz - wy),     2 * (yz + wx),     1 - 2 * (xx + yy)};
        for (int k = 0; k < 9; ++k) m_[k] = std::fabs(m[k]);
    }
    Aabb operator()(Vector3 center, Vector3 half) const {
        if (upright_) {
            float lo[3], hi[3];
            Upright<float>({center.x, center.y, center.z}, {half.x, half.y, half.z}, lo, hi);
            return {{lo[0], lo[1], lo[2]}, {hi[0], hi[1], hi[2]}};
        }
        const Vector3 c = w_.p + w_.q * Vector3::Scale(w_.s, center);
        const Vector3 h{half.x * absScale_.x, half.y * absScale_.y, half.z * absScale_.z};
        const Vector3 e{m_[0] * h.x + m_[1] * h.y + m_[2] * h.z, m_[3] * h.x + m_[4] * h.y + m_[5] * h.z,
                        m_[6] * h.x + m_[7] * h.y + m_[8] * h.z};
        return {c - e, c + e};
    }
    // Boxes under a turn about the vertical alone (q.x = q.z = 0), by axis: one box (F = float) or
    // four side by side (F = F4, a box a lane), the same products and sums in the same order either
    // way, so a lane's box is the one-box answer to the bit. The centre turns by the terms of the
    // general product q * v that are not zero there, in its order (the same numbers for finite v).
    template <class F>
    void Upright(const F (&center)[3], const F (&half)[3], F (&lo)[3], F (&hi)[3]) const {
        const Quaternion& q = w_.q;
        const F vx = w_.s.x * center[0], vy = w_.s.y * center[1], vz = w_.s.z * center[2];
        const F tx = (q.y * vz) * 2.0f, tz = -(q.y * vx) * 2.0f;
        const F c[3] = {w_.p.x + (vx + tx * q.w + q.y * tz), w_.p.y + vy, w_.p.z + (vz + tz * q.w - q.y * tx)};
        const F h[3] = {half[0] * absScale_.x, half[1] * absScale_.y, half[2] * absScale_.z};
        if (identity_) {
            for (int a = 0; a < 3; ++a) lo[a] = c[a] - h[a], hi[a] = c[a] + h[a];
            return;
        }
        const float ay = m_[0], sy = m_[1];
        const F e[3] = {ay * h[0] + sy * h[2], h[1], sy * h[0] + ay * h[2]};
        for (int a = 0; a < 3; ++a) lo[a] = c[a] - e[a], hi[a] = c[a] + e[a];
    }

private:
    Pose w_;
    Vector3 absScale_;
    bool upright_, identity_;
    float m_[9] = {};  // upright: |cos|, |sin| of the turn; otherwise |rotation matrix| by rows
};

// The world box of a box given in a frame with this pose.
inline Aabb BoxUnder(const Pose& w, Vector3 center, Vector3 half) { return BoxesUnder(w)(center, half); }

Vector3 HalfExtents(const Collider& c) {
    if (auto* b = dynamic_cast<const BoxCollider*>(&c)) return b->size * 0.5f;
    if (auto* s = dynamic_cast<const SphereCollider*>(&c)) return {s->radius, s->radius, s->radius};
    const Aabb b = c.WorldBounds();  // another shape: its present extent
    return (b.max - b.min) * 0.5f;
}

// A body's record, laid out by what a step reads: a body that leaves the common fast paths (see
// WorldState::Clear and WorldState::Group) reads the first line to decide what to test and the
// second for the boxes; the third is read only for a body that turns about more than the vertical,
// or at a registration change. About 10 of 180 running horses a step come here, each from a cold
// line, so lines count, not bytes.
struct alignas(64) Body {
    // Line 1: where it is, where the grid was last asked, and what was found near there.
    SceneObject* object = nullptr;
    uint32_t first = 0, count = 0;  // range in WorldState::bodyColliders
    static constexpr uint32_t kMaxNear = 4;
    uint32_t nearCount = 0;
    uint32_t near[kMaxNear] = {};
    // While the body stays inside the box where the grid was last asked (`clear`), only the few
    // statics found there (`near`, none when it is clear) can touch it.
    bool hasClear = false;
    // A body that turns about the vertical only (a running horse) is placed by its position alone:
    // the grid was asked for its reach in every heading around `clearAt`, so while it stays within
    // the margin of there, with the same scale and no tilt, it is inside that box.
    bool clearByPlace = false;
    Vector3 clearAt, clearScale;

    // Line 2: its boxes.
    alignas(64) Vector3 center;  // all its colliders, in the body's frame
    Vector3 half;
    Aabb bounds;                       // this step
    float reach = 0;                   // its horizontal reach in any heading, at clearScale
    float low = 0, high = 0;           // its height range about its place, at clearScale

    // Line 3: the rest.
    alignas(64) Rigidbody* rb = nullptr;
    Aabb clear;
};
static_assert(offsetof(Body, clearScale) == 52 && offsetof(Body, center) == 64 && offsetof(Body, high) == 120 && sizeof(Body) == 192, "three cache lines: see the layout above");

struct Static {
    Collider* collider;
    Aabb bounds;
    bool sphere;  // kept from the registration change: the exact test asks for every close pair
};

using Pair = std::pair<Collider*, Collider*>;

// A pair of colliders that overlap (the lower address first, as the events take them) and its key:
// the ranks of its two colliders, the lower one in the high half. A collider's rank is its place in
// the order a step visits colliders in: the bodies in their order, each body's colliders in turn,
// then the statics. The common step finds its pairs body by body, each collider's statics in rank
// order, so the pairs come out in key order and need no sort; keys change with the ranks only at a
// registration change, when the kept pairs are keyed again (RekeyTouching).
struct KeyedPair {
    uint64_t key;
    Pair pair;
};
inline uint64_t PairKey(uint32_t a, uint32_t b) {
    return a < b ? static_cast<uint64_t>(a) << 32 | b : static_cast<uint64_t>(b) << 32 | a;
}
inline KeyedPair MakePair(Collider* a, Collider* b, uint32_t rankA, uint32_t rankB) {
    return {PairKey(rankA, rankB), a < b ? Pair{a, b} : Pair{b, a}};
}
inline bool KeyOrder(const KeyedPair& a, const KeyedPair& b) { return a.key < b.key; }

// What a world keeps between steps.
struct WorldState {
    struct Registered {
        uint64_t order;  // registration number: events go out in this order
        size_t index;    // place in the world's collider list
    };
    std::unordered_map<Collider*, Registered> order;
    uint64_t nextOrder = 0;

    std::vector<Body> bodies;
    // Per body, what the common step needs: an upright body under a plain root (or none) that is
    // still within the margin of where the grid found nothing near it is done in a few loads.
    // Two to a cache line: the 180 of a six-track scene are read every step.
    struct alignas(32) Clear {
        // Set while its clear box holds it in every heading around `at` with nothing near; null
        // sends the body to the full test.
        const SceneObject* object = nullptr;
        Vector3 at, scale;
    };
    std::vector<Clear> clear;
    // A body collider and its box in the body's frame, together: a body's exact tests read them
    // from cold lines. Where nothing between them turns or scales (a collider on the body or on a
    // plain child), the box without slack under the body's pose is the collider's own world box.
    struct BodyCollider {
        Collider* collider = nullptr;
        Vector3 center, half;  // half with slack
        Vector3 exactHalf;
        bool plain = false;
        bool sphere = false;  // as for Static::sphere
    };
    std::vector<BodyCollider> bodyColliders;
    std::vector<uint32_t> movingBodies;  // non-kinematic
    std::vector<Static> statics;
    std::vector<uint32_t> bigStatics;  // too large for the grid
    // A dense grid over x and z of the static colliders' bounds; cells list static indexes.
    float minX = 0, minZ = 0, cell = 4.0f, invCell = 0.25f;
    int nx = 0, nz = 0;
    std::vector<uint32_t> cellStart, cellItems;
    std::vector<Aabb> cellBounds;  // all statics of a cell: most cells are only ground, below every body
    std::vector<uint32_t> seen;  // per static: the query that saw it last
    uint32_t query = 0;

    // Bodies whose object is a child of the same root object (a track and its horses), kept together
    // at the front of `bodies` from the last registration change. A step takes them group by group
    // (StepGroups): one grid question for the group instead of one per body.
    struct Group {
        const SceneObject* root = nullptr;
        uint32_t first = 0, end = 0;  // range in bodies
        // The scale its first body had at the last registration change, and the widest reach and
        // height range of its bodies at that scale (see ReachAt). A body of another scale takes the
        // general step.
        Vector3 scale;
        float reach = 0, low = 1e30f, high = -1e30f;
        bool finite = true;  // the scale and all the reaches are numbers
        // The same as lanes for the pass over the group: ReachBox as two sums, the low corner adding
        // -reach where ReachBox subtracts reach.
        F4 lowCorner{}, highCorner{}, scaleLanes{};
        bool hasClear = false;
        Aabb clear;                     // where the grid was last asked for the group
        std::vector<uint32_t> statics;  // every static touching `clear`
        std::vector<Aabb> bounds;       // theirs, beside each other
        std::vector<Box4> boxes;        // the same as four lanes, for the pass over the group
        std::vector<StaticLanes> lanes;  // the same again, each bound in every lane, for close bodies
    };
    std::vector<Group> groups;
    uint32_t groupedEnd = 0;  // bodies from here on belong to no group
    // Per grouped body (bodies [0, groupedEnd)): the address of its object's transform node, all
    // the pass over a group reads besides the node itself (eight to a cache line), and in two lines
    // all a body near a static reads besides its node and the colliders of the pairs it makes: its
    // own reach at its group's scale and its boxes (see Reach).
    std::vector<const TransformNode*> groupNodes;
    // A node stays where it is until its object's scene counts a move (SceneObject::KeepNodeAt):
    // the addresses are looked up again when the stepped scene's count differs from the one they
    // were taken at. A body whose object belongs to another scene than the one stepped (or to none)
    // moves its node uncounted there, so with such a body they are looked up every step. An object
    // that goes takes its colliders with it, and the groups are rebuilt before the next pass.
    uint64_t nodeMoves = 0;
    const Scene* nodesScene = nullptr;  // the scene stepped when they were last looked up
    bool nodesStale = true;             // the groups were rebuilt since
    bool nodesEveryStep = false;
    bool NodesMoved(const Scene& scene) const {
        return nodesStale || nodesScene != &scene || nodesEveryStep || nodeMoves != scene.NodeMoves();
    }
    void LookUpNodes(const Scene& scene);
    // A close body's boxes in its frame as lanes (BoxLanes): lane 0 is the body's box (as in Body),
    // lanes 1 to 3 its colliders' exact boxes in rank order, when it has at most three and all are
    // plain (`inLanes`). A close body so places all its boxes under its pose at once and tests them
    // against each static of its group at once. Any other body takes TestCandidates, box by box.
    static constexpr uint32_t kLaneColliders = 3;
    struct alignas(64) Reach {
        float reach = 0, low = 0, high = 0;
        uint32_t first = 0, count = 0;
        bool inLanes = false;
        bool sphere = false;  // a collider is a sphere: a sphere static takes the sphere test
        BoxLanes boxes{};
    };
    static_assert(sizeof(Reach) == 128, "two cache lines");
    std::vector<Reach> reaches;
    // Bodies a step lists, each at most once: room for every grouped body is taken when the groups
    // are rebuilt, so the pass over a group adds to the lists without a call that might grow them
    // (around which it would have to keep its figures in memory instead of registers).
    struct BodyList {
        std::vector<uint32_t> room;
        uint32_t size = 0;
        void Add(uint32_t b) { room[size++] = b; }
        const uint32_t* begin() const { return room.data(); }
        const uint32_t* end() const { return room.data() + size; }
    };
    BodyList loose;  // grouped bodies that take the general step this time
    BodyList close;  // bodies of one group whose reach box touches a static of the group

    std::vector<uint32_t> candidates;
    std::vector<int> candidateLanes;  // per candidate of a close body in lanes: which colliders touch it
    // The pairs that overlap, each with its rank key (see PairKey): this step's (`now`) and the
    // last step's (`touching`), both in key order, and the ones that began this step.
    std::vector<KeyedPair> now, touching;
    std::vector<Pair> began;
    // Ranks: a body collider's is its index in bodyColliders, a static's is this plus its index.
    uint32_t staticRanks = 0;
};

// Out of line: in most steps nothing has moved.
[[gnu::noinline]] void WorldState::LookUpNodes(const Scene& scene) {
    if (nodesStale || nodesScene != &scene) {
        nodesEveryStep = false;
        for (uint32_t b = 0; b < groupedEnd; ++b) nodesEveryStep |= bodies[b].object->GetScene() != &scene;
        nodesScene = &scene;
        nodesStale = false;
    }
    for (uint32_t b = 0; b < groupedEnd; ++b) groupNodes[b] = &bodies[b].object->Node();
    nodeMoves = scene.NodeMoves();
}

// Bounds overlap, height first: bodies run above the ground that fills most cells.
bool Touch(const Aabb& a, const Aabb& b) {
    return a.min.y <= b.max.y && a.max.y >= b.min.y && a.min.x <= b.max.x && a.max.x >= b.min.x &&
           a.min.z <= b.max.z && a.max.z >= b.min.z;
}

bool Within(Vector3 p, Vector3 at, Vector3 margin) {
    return std::fabs(p.x - at.x) <= margin.x && std::fabs(p.y - at.y) <= margin.y && std::fabs(p.z - at.z) <= margin.z;
}

bool Inside(const Aabb& inner, const Aabb& outer) {
    return inner.min.x >= outer.min.x && inner.min.y >= outer.min.y && inner.min.z >= outer.min.z &&
           inner.max.x <= outer.max.x && inner.max.y <= outer.max.y && inner.max.z <= outer.max.z;
}

// How far a body may move from where the grid was last asked. Wider, a sprinting horse asks again
// less often (every 0.4 s instead of every 0.2 s at half this) but has a finish line on its short
// list sooner; one unit measured best on the game's tracks (half was slower, 1.5 and 2 no faster).
// It changes no result, only the bookkeeping.
constexpr Vector3 kClearMargin{1.0f, 0.02f, 1.0f};

// The grid column or row of a coordinate, clamped to the grid: what an edge cell lists is still
// checked against the bounds.
int CellIndex(float v, float origin, float invCell, int count) {
    const float f = (v - origin) * invCell;
    if (!(f > 0)) return 0;
    return f >= static_cast<float>(count - 1) ? count - 1 : static_cast<int>(f);
}

// Local box of a collider in its body's frame: the chain from the collider's object up to the body.
void ColliderBoxInBody(const Collider& c, const SceneObject* body, Vector3& center, Vector3& half, bool& plain) {
    Pose rel{c.center, Quaternion::Identity(), {1, 1, 1}};
    for (const SceneObject* o = c.Object(); o && o != body; o = o->Parent()) {
        rel.p = o->Local().rotation * Vector3::Scale(o->Local().scale, rel.p) + o->Local().position;
        rel.q = o->Local().rotation * rel.q;
        rel.s = Vector3::Scale(o->Local().scale, rel.s);
    }
    const Aabb b = BoxUnder(Pose{{}, rel.q, rel.s}, {}, HalfExtents(c));
    plain = IsIdentity(rel.q) && IsOne(rel.s) && (c.AsSphere() || dynamic_cast<const BoxCollider*>(&c));
    center = rel.p;
    // A little slack: the scene's own bounds round differently.
    half = (b.max - b.min) * 0.5f + Vector3{0.01f, 0.01f, 0.01f};
}

// A body's reach about its place at scale `s`: the horizontal radius that holds its box in every
// heading about the vertical, and its height range. A hair of slack covers the rounding of the
// exact box in any heading.
void ReachAt(const Body& body, Vector3 s, float& reach, float& low, float& high) {
    const float cx = s.x * body.center.x, cz = s.z * body.center.z, hx = std::fabs(s.x) * body.half.x,
                hz = std::fabs(s.z) * body.half.z;
    constexpr float kSlack = 1e-4f;
    reach = (std::sqrt(cx * cx + cz * cz) + std::sqrt(hx * hx + hz * hz)) * (1 + kSlack) + kSlack;
    const float cy = s.y * body.center.y, hy = std::fabs(s.y) * body.half.y;
    low = cy - hy - kSlack;
    high = cy + hy + kSlack;
}

// The box an upright body at `p` covers in every heading, from ReachAt's figures.
Aabb ReachBox(Vector3 p, float reach, float low, float high) {
    return {{p.x - reach, p.y + low, p.z - reach}, {p.x + reach, p.y + high, p.z + reach}};
}

// Grows `into` to hold `b`.
void Enclose(Aabb& into, const Aabb& b) {
    into.min = {std::min(into.min.x, b.min.x), std::min(into.min.y, b.min.y), std::min(into.min.z, b.min.z)};
    into.max = {std::max(into.max.x, b.max.x), std::max(into.max.y, b.max.y), std::max(into.max.z, b.max.z)};
}

// Calls look(i) once for each static listed in the grid cells under `box`, and for each big one;
// look checks the bounds itself.
template <class Look>
void ForStaticsUnder(WorldState& st, const Aabb& box, Look&& look) {
    if (++st.query == 0) {
        std::fill(st.seen.begin(), st.seen.end(), 0);
        st.query = 1;
    }
    auto once = [&](uint32_t i) {
        if (st.seen[i] == st.query) return;
        st.seen[i] = st.query;
        look(i);
    };
    if (st.nx > 0) {
        const int x0 = CellIndex(box.min.x, st.minX, st.invCell, st.nx), x1 = CellIndex(box.max.x, st.minX, st.invCell, st.nx);
        const int z0 = CellIndex(box.min.z, st.minZ, st.invCell, st.nz), z1 = CellIndex(box.max.z, st.minZ, st.invCell, st.nz);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) {
                const size_t k = static_cast<size_t>(z) * st.nx + x;
                if (!Touch(st.cellBounds[k], box)) continue;
                for (uint32_t j = st.cellStart[k]; j < st.cellStart[k + 1]; ++j) once(st.cellItems[j]);
            }
    }
    for (uint32_t i : st.bigStatics) once(i);
}

// Asks the grid for a slightly larger box than the body's (its bounds this step): what is
// there goes into `st.candidates` when it touches the body, and into the body's short list. If
// the list holds everything found, the body may move a little before the grid is asked again.
// The margin is small in height, where bodies run just above the ground. An upright body asks for
// its reach in every heading, so that turning does not end what was found.
void FindNear(WorldState& st, Body& body, const Pose& pose, bool upright) {
    Aabb around = body.bounds;
    body.clearByPlace = upright;
    if (upright) {
        ReachAt(body, pose.s, body.reach, body.low, body.high);
        body.clearAt = pose.p;
        body.clearScale = pose.s;
        Enclose(around, ReachBox(pose.p, body.reach, body.low, body.high));
    }
    const Aabb wide{around.min - kClearMargin, around.max + kClearMargin};
    uint32_t found = 0;
    ForStaticsUnder(st, wide, [&](uint32_t i) {
        if (!Touch(st.statics[i].bounds, wide)) return;
        if (found < Body::kMaxNear) body.near[found] = i;
        ++found;
        if (Touch(st.statics[i].bounds, body.bounds)) st.candidates.push_back(i);
    });
    // Too many to keep: ask again next step.
    body.hasClear = found <= Body::kMaxNear;
    body.nearCount = body.hasClear ? found : 0;
    body.clear = wide;
}

// The exact tests of a body's colliders against the statics in `st.candidates`, which touch its
// bounds: the pairs that overlap go into `now`.
void TestCandidates(WorldState& st, uint32_t first, uint32_t count, const BoxesUnder& boxUnder, std::vector<KeyedPair>& now) {
    for (uint32_t k = first; k < first + count; ++k) {
        const WorldState::BodyCollider& box = st.bodyColliders[k];
        Collider* c = box.collider;
        // The static's bounds are kept from the last registration change, the collider's are
        // measured once for all its candidates. The box with slack holds the exact one (the same
        // sums over larger halves), so a plain collider's exact box decides alone; the others, and
        // sphere pairs (whose own test is exact), are first tested with the box with slack.
        std::optional<Aabb> slack, exact;
        for (uint32_t i : st.candidates) {
            const Static& other = st.statics[i];
            const bool spheres = box.sphere && other.sphere;
            if (spheres || !box.plain) {
                if (!slack) slack = boxUnder(box.center, box.half);
                if (!other.bounds.Overlaps(*slack)) continue;
                if (spheres) {
                    if (c != other.collider && c->Overlaps(*other.collider)) now.push_back(MakePair(c, other.collider, k, st.staticRanks + i));
                    continue;
                }
            }
            if (!exact) exact = box.plain ? boxUnder(box.center, box.exactHalf) : c->WorldBounds();
            if (exact->Overlaps(other.bounds)) now.push_back(MakePair(c, other.collider, k, st.staticRanks + i));
        }
    }
}

// A pass over a large group's nodes asks for the lines of the bodies this far ahead of it in its
// order (ScanGroup goes from the last body down): nodes kept in their objects lie far apart in
// memory, past what the processor finds by itself. A group whose lines all stay in the near caches
// (up to a few hundred bodies) does without.
constexpr uint32_t kAhead = 16;
constexpr uint32_t kFarGroup = 256;

// One pass over a group's bodies: in `st.close` the bodies that may touch a static found where the
// grid was last asked for the group (`clear`), and in `all` the union of the reach boxes of the
// bodies placed by their position (empty when none is). Each body is tested with the group's
// widest reach: rounding never reverses the order of two sums, so that box holds the body's own
// reach box. A body's three axes are tested at once, in lanes. The pass reads each body's transform
// node and its entry in `groupNodes`, and keeps the rest in locals. It goes from the group's last
// body to its first: the herd's frame between two steps goes over the same bodies first to last,
// so in a herd too big for the near caches the last ones are the likeliest still there, and after
// this pass the first ones, where the herd's next frame begins. (No result depends on the order.)
// Inlined into its two calls: made a call, the figures it is given and the box it returns go
// through memory, which in a small group costs a tenth of the step (measured).
[[gnu::always_inline]] inline void ScanGroup(WorldState& st, const WorldState::Group& g, Vector3 offset, uint32_t looseFrom, Aabb& all) {
    uint32_t* loose = st.loose.room.data();
    uint32_t* close = st.close.room.data();
    uint32_t looseCount = looseFrom, closeCount = 0;
    const SceneObject* root = g.root;
    const Box4* statics = g.boxes.data();
    const Box4* staticsEnd = statics + g.boxes.size();
    const F4 lowCorner = g.lowCorner, highCorner = g.highCorner, scale = g.scaleLanes, at = Lanes(offset);
    // Enclose's std::min and std::max, as Min and Max.
    F4 boxMin = Lanes({1e30f, 1e30f, 1e30f}), boxMax = Lanes({-1e30f, -1e30f, -1e30f});
    const TransformNode* const* nodes = st.groupNodes.data();
    const uint32_t ahead = g.end - g.first >= kFarGroup ? g.first + kAhead : g.end;
    for (uint32_t b = g.end; b-- > g.first;) {
        if (b >= ahead) __builtin_prefetch(nodes[b - kAhead]);
        const TransformNode& o = *nodes[b];
        // Another parent, a tilt or another scale than the group's reach was measured at: the general
        // way. Compared as numbers, so a zero spelt negative is a zero and a lane not a number differs.
        F4 turn;
        std::memcpy(&turn, &o.local.rotation, sizeof turn);
        if (o.parent != root || (Bits(turn == 0.0f) & (kX | kZ)) != (kX | kZ) || !AllXYZ(LanesAt(o.local.scale) == scale)) {
            loose[looseCount++] = b;
            continue;
        }
        // As WorldPose composes it under a root that neither turns nor scales.
        const F4 p = LanesAt(o.local.position) + at;
        const F4 lo = p + lowCorner, hi = p + highCorner;
        boxMin = Min(boxMin, lo);
        boxMax = Max(boxMax, hi);
        for (const Box4* s = statics; s != staticsEnd; ++s) {
            if (AllXYZ((lo <= s->max) & (s->min <= hi))) {
                close[closeCount++] = b;
                break;
            }
        }
    }
    st.loose.size = looseCount;
    st.close.size = closeCount;
    all = {{boxMin[0], boxMin[1], boxMin[2]}, {boxMax[0], boxMax[1], boxMax[2]}};
}

// The bodies of each group (see WorldState::Group) while nothing falls. Those whose parent is no
// longer the group's root, that tilt or have another scale than the group's, or whose root turns
// or scales, go to `st.loose` for the general step. The others are placed by their position
// alone: their reach box about it holds their bounds in every heading, so a body whose reach box
// touches none of the group's statics touches no static. The grid is asked once for the union of
// the group's reach boxes (with the body margin, so it is asked again only when a body goes past:
// the union of the boxes is inside where it was asked exactly when every box is).
void StepGroups(WorldState& st, std::vector<KeyedPair>& now) {
    for (WorldState::Group& g : st.groups) {
        // The root is read only while its first body is still under it: a root all its bodies have
        // left may be gone (its bodies' colliders tell of their own end, a bare root does not).
        const SceneObject* root = g.finite && st.groupNodes[g.first]->parent == g.root ? g.root : nullptr;
        if (!root || root->Parent() || !IsIdentity(root->Local().rotation) || !IsOne(root->Local().scale)) {
            for (uint32_t b = g.first; b < g.end; ++b) st.loose.Add(b);
            continue;
        }
        const Vector3 offset = root->Local().position;
        const uint32_t looseFrom = st.loose.size;
        Aabb all;
        ScanGroup(st, g, offset, looseFrom, all);
        if (all.min.x > all.max.x) continue;  // none placed
        if (!g.hasClear || !Inside(all, g.clear)) {
            // A body went past where the grid was asked (or it never was): ask for all of them.
            g.clear = {all.min - kClearMargin, all.max + kClearMargin};
            g.hasClear = true;
            g.statics.clear();
            g.bounds.clear();
            g.boxes.clear();
            g.lanes.clear();
            ForStaticsUnder(st, g.clear, [&](uint32_t i) {
                if (Touch(st.statics[i].bounds, g.clear)) g.statics.push_back(i);
            });
            // In rank order, so a body's pairs come out in key order.
            std::sort(g.statics.begin(), g.statics.end());
            for (uint32_t i : g.statics) {
                const Aabb& b = st.statics[i].bounds;
                g.bounds.push_back(b);
                g.boxes.push_back({Lanes(b.min), Lanes(b.max)});
                g.lanes.push_back({{Splat(b.min.x), Splat(b.min.y), Splat(b.min.z)}, {Splat(b.max.x), Splat(b.max.y), Splat(b.max.z)}, st.statics[i].sphere});
            }
            ScanGroup(st, g, offset, looseFrom, all);
        }
        // First body to last (the pass listed them last to first), so the pairs come in key order.
        for (const uint32_t* at = st.close.end(); at-- != st.close.begin();) {
            const uint32_t b = *at;
            // Its own reach box, then its bounds against what they touch.
            const WorldState::Reach& r = st.reaches[b];
            const Transform& o = st.groupNodes[b]->local;
            const Vector3 p = o.position + offset;
            const Aabb reach = ReachBox(p, r.reach, r.low, r.high);
            // Its boxes under its pose, all at once (upright: the pass sends no other body here).
            const BoxesUnder under(Pose{p, o.rotation, o.scale});
            F4 lo[3], hi[3];
            under.Upright(r.boxes.center, r.boxes.half, lo, hi);
            bool sphereNear = false;
            st.candidates.clear();
            st.candidateLanes.clear();
            for (size_t k = 0; k < g.bounds.size(); ++k) {
                if (!Touch(g.bounds[k], reach)) continue;
                // Lane by lane the comparisons of Touch(static, box) and of Aabb::Overlaps: no
                // operation on the numbers, so the answers are theirs.
                const StaticLanes& s = g.lanes[k];
                const int touch = Bits((s.min[0] <= hi[0]) & (s.max[0] >= lo[0]) & (s.min[1] <= hi[1]) & (s.max[1] >= lo[1]) &
                                       (s.min[2] <= hi[2]) & (s.max[2] >= lo[2]));
                if (!(touch & 1)) continue;  // the body's box, lane 0
                st.candidates.push_back(g.statics[k]);
                st.candidateLanes.push_back(touch >> 1);
                sphereNear |= s.sphere;
            }
            if (st.candidates.empty()) continue;
            if (!r.inLanes || (sphereNear && r.sphere)) {
                TestCandidates(st, r.first, r.count, under, now);
                continue;
            }
            // Collider by collider, each against its candidates in rank order, as TestCandidates.
            for (uint32_t n = 0; n < r.count; ++n)
                for (size_t j = 0; j < st.candidates.size(); ++j)
                    if (st.candidateLanes[j] >> n & 1) {
                        const uint32_t i = st.candidates[j];
                        now.push_back(MakePair(st.bodyColliders[r.first + n].collider, st.statics[i].collider, r.first + n, st.staticRanks + i));
                    }
        }
    }
}

// After the ranks changed (a registration change): the pairs kept from the last step keyed by the
// new ranks and put in their order. Every collider of a kept pair is still registered (a collider
// that leaves takes its pairs with it), so each has a rank.
void RekeyTouching(WorldState& st) {
    if (st.touching.empty()) return;
    std::unordered_map<const Collider*, uint32_t> rank;
    for (const KeyedPair& p : st.touching) rank.emplace(p.pair.first, 0), rank.emplace(p.pair.second, 0);
    for (uint32_t k = 0; k < st.bodyColliders.size(); ++k)
        if (auto at = rank.find(st.bodyColliders[k].collider); at != rank.end()) at->second = k;
    for (uint32_t i = 0; i < st.statics.size(); ++i)
        if (auto at = rank.find(st.statics[i].collider); at != rank.end()) at->second = st.staticRanks + i;
    for (KeyedPair& p : st.touching) p.key = PairKey(rank[p.pair.first], rank[p.pair.second]);
    std::sort(st.touching.begin(), st.touching.end(), KeyOrder);
}
}  // namespace

Rigidbody* Collider::AttachedRigidbody() const {
    for (SceneObject* o = Object(); o; o = o->Parent())
        if (auto* rb = o->GetComponent<Rigidbody>()) return rb;
    return nullptr;
}

bool Collider::Overlaps(const Collider& other) const {
    if (!WorldBounds().Overlaps(other.WorldBounds())) return false;
    const SphereCollider* a = AsSphere();
    const SphereCollider* b = other.AsSphere();
    if (a && b) {
        const float ra = a->radius * a->Object()->LossyScale().x, rb = b->radius * b->Object()->LossyScale().x;
        const Vector3 ca = a->Object()->TransformPoint(a->center), cb = b->Object()->TransformPoint(b->center);
        return (ca - cb).SqrMagnitude() <= (ra + rb) * (ra + rb);
    }
    return true;
}

std::optional<float> Collider::Raycast(const Ray& ray) const { return RayAabb(ray, WorldBounds()); }

void Collider::OnEnable() {
    if (auto* s = GetScene()) s->Physics().Register(this);
}
void Collider::OnDisable() {
    if (auto* s = GetScene()) s->Physics().Unregister(this);
}
void Collider::OnDestroy() {
    if (auto* s = GetScene()) s->Physics().Unregister(this);
}

Aabb BoxCollider::WorldBounds() const { return BoundsOf(*Object(), center, size * 0.5f); }

Aabb SphereCollider::WorldBounds() const { return BoundsOf(*Object(), center, Vector3{radius, radius, radius}); }

std::optional<float> SphereCollider::Raycast(const Ray& ray) const {
    const Vector3 c = Object()->TransformPoint(center);
    const float r = radius * Object()->LossyScale().x;
    const Vector3 oc = ray.origin - c;
    const Vector3 d = ray.direction.Normalized();
    const float b = Vector3::Dot(oc, d);
    const float cc = oc.SqrMagnitude() - r * r;
    const float disc = b * b - cc;
    if (disc < 0) return std::nullopt;
    float t = -b - std::sqrt(disc);
    if (t < 0) t = -b + std::sqrt(disc);
    if (t < 0) return std::nullopt;
    return t;
}

void Rigidbody::Integrate(float dt) {
    if (isKinematic || resting) return;
    if (useGravity) velocity += PhysicsWorld::gravity * dt;
    Object()->SetPosition(Object()->Position() + velocity * dt);
}

void Rigidbody::OnEnable() {
    if (auto* s = GetScene()) s->Physics().Register(this);
}
void Rigidbody::OnDisable() {
    if (auto* s = GetScene()) s->Physics().Unregister(this);
}
void Rigidbody::OnDestroy() {
    if (auto* s = GetScene()) s->Physics().Unregister(this);
}

struct PhysicsWorld::State {
    WorldState w;
};

KinematicFlag& KinematicFlag::operator=(bool value) {
    // The falling list and the bookkeeping's moving bodies (tested against every other body) both
    // follow the flag.
    if (value != value_ && world_) world_->fallingDirty_ = world_->staticDirty_ = true;
    value_ = value;
    return *this;
}

PhysicsWorld::PhysicsWorld() : state_(std::make_unique<State>()) {}
PhysicsWorld::~PhysicsWorld() {
    for (Rigidbody* body : bodies_) body->isKinematic.world_ = nullptr;
}

void PhysicsWorld::Register(Rigidbody* body) {
    if (std::find(bodies_.begin(), bodies_.end(), body) != bodies_.end()) return;
    bodies_.push_back(body);
    body->isKinematic.world_ = this;
    fallingDirty_ = true;
}
void PhysicsWorld::Unregister(Rigidbody* body) {
    if (std::erase(bodies_, body) == 0) return;
    body->isKinematic.world_ = nullptr;
    fallingDirty_ = true;
}

void PhysicsWorld::Register(Collider* c) {
    WorldState& st = state_->w;
    if (!st.order.emplace(c, WorldState::Registered{st.nextOrder, colliders_.size()}).second) return;
    ++st.nextOrder;
    colliders_.push_back(c);
    staticDirty_ = true;
}

void PhysicsWorld::Unregister(Collider* c) {
    auto& order = state_->w.order;
    auto entry = order.find(c);
    if (entry == order.end()) return;
    // The last collider takes the leaving one's place.
    const size_t index = entry->second.index;
    order.erase(entry);
    if (index + 1 != colliders_.size()) {
        colliders_[index] = colliders_.back();
        order.at(colliders_[index]).index = index;
    }
    colliders_.pop_back();
    std::erase_if(state_->w.touching, [&](const KeyedPair& p) { return p.pair.first == c || p.pair.second == c; });
    staticDirty_ = true;
}

void PhysicsWorld::RebuildStatic() {
    WorldState& st = state_->w;
    st.bodies.clear();
    st.bodyColliders.clear();
    st.movingBodies.clear();
    st.statics.clear();
    st.bigStatics.clear();
    // Colliders by body, in registration order.
    std::unordered_map<Rigidbody*, std::vector<Collider*>> byBody;
    std::vector<Rigidbody*> bodyOrder;
    for (Collider* c : colliders_) {
        if (Rigidbody* rb = c->AttachedRigidbody()) {
            auto& list = byBody[rb];
            if (list.empty()) bodyOrder.push_back(rb);
            list.push_back(c);
        } else {
            st.statics.push_back({c, c->WorldBounds(), c->AsSphere() != nullptr});
        }
    }
    for (Rigidbody* rb : bodyOrder) {
        Body b{};
        b.rb = rb;
        b.object = rb->Object();
        b.first = static_cast<uint32_t>(st.bodyColliders.size());
        Vector3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
        for (Collider* c : byBody[rb]) {
            Vector3 center, half;
            bool plain = false;
            ColliderBoxInBody(*c, b.object, center, half, plain);
            lo = {std::min(lo.x, center.x - half.x), std::min(lo.y, center.y - half.y), std::min(lo.z, center.z - half.z)};
            hi = {std::max(hi.x, center.x + half.x), std::max(hi.y, center.y + half.y), std::max(hi.z, center.z + half.z)};
            st.bodyColliders.push_back({c, center, half, HalfExtents(*c), plain, c->AsSphere() != nullptr});
        }
        b.count = static_cast<uint32_t>(st.bodyColliders.size()) - b.first;
        b.center = (lo + hi) * 0.5f;
        b.half = (hi - lo) * 0.5f;
        st.bodies.push_back(b);
    }
    // Children of the same root together, the groups in the order their first body came; then the
    // bodies of no group (no parent, or a deeper one). A step does not depend on the order.
    {
        auto rootOf = [](const Body& b) -> const SceneObject* {
            const SceneObject* parent = b.object->Parent();
            return parent && !parent->Parent() ? parent : nullptr;
        };
        std::unordered_map<const SceneObject*, uint32_t> groupOf;
        std::vector<std::vector<Body>> grouped;
        std::vector<Body> rest;
        for (const Body& b : st.bodies) {
            const SceneObject* root = rootOf(b);
            if (!root) {
                rest.push_back(b);
                continue;
            }
            auto [at, added] = groupOf.emplace(root, static_cast<uint32_t>(grouped.size()));
            if (added) grouped.emplace_back();
            grouped[at->second].push_back(b);
        }
        st.bodies.clear();
        st.groups.clear();
        st.groupNodes.clear();
        st.reaches.clear();
        for (const std::vector<Body>& members : grouped) {
            WorldState::Group g;
            g.root = rootOf(members.front());
            g.first = static_cast<uint32_t>(st.bodies.size());
            g.scale = members.front().object->Local().scale;
            for (const Body& b : members) {
                WorldState::Reach r;
                ReachAt(b, g.scale, r.reach, r.low, r.high);
                r.first = b.first, r.count = b.count;
                for (int a = 0; a < 3; ++a) r.boxes.center[a][0] = Axis(b.center, a), r.boxes.half[a][0] = Axis(b.half, a);
                g.reach = std::max(g.reach, r.reach), g.low = std::min(g.low, r.low), g.high = std::max(g.high, r.high);
                // A reach that is not a number sends the whole group to the general step.
                if (!std::isfinite(r.reach) || !std::isfinite(r.low) || !std::isfinite(r.high)) g.finite = false;
                st.bodies.push_back(b);
                st.groupNodes.push_back(&b.object->Node());
                st.reaches.push_back(r);
            }
            g.end = static_cast<uint32_t>(st.bodies.size());
            g.lowCorner = F4{-g.reach, g.low, -g.reach, 0.0f};
            g.highCorner = F4{g.reach, g.high, g.reach, 0.0f};
            g.scaleLanes = Lanes(g.scale);
            st.groups.push_back(std::move(g));
        }
        st.groupedEnd = static_cast<uint32_t>(st.bodies.size());
        st.bodies.insert(st.bodies.end(), rest.begin(), rest.end());
    }
    // The bodies' colliders in the bodies' order: a collider's index is its rank (see KeyedPair).
    {
        std::vector<WorldState::BodyCollider> ordered;
        ordered.reserve(st.bodyColliders.size());
        for (uint32_t b = 0; b < st.bodies.size(); ++b) {
            Body& body = st.bodies[b];
            const uint32_t first = static_cast<uint32_t>(ordered.size());
            ordered.insert(ordered.end(), st.bodyColliders.begin() + body.first, st.bodyColliders.begin() + body.first + body.count);
            body.first = first;
            if (b < st.groupedEnd) st.reaches[b].first = first;
        }
        st.bodyColliders.swap(ordered);
        st.staticRanks = static_cast<uint32_t>(st.bodyColliders.size());
        // A grouped body's colliders as lanes, after its box in lane 0.
        for (uint32_t b = 0; b < st.groupedEnd; ++b) {
            WorldState::Reach& r = st.reaches[b];
            r.inLanes = r.count <= WorldState::kLaneColliders;
            r.sphere = false;
            for (uint32_t n = 0; n < r.count; ++n) {
                const WorldState::BodyCollider& c = st.bodyColliders[r.first + n];
                r.inLanes &= c.plain;
                r.sphere |= c.sphere;
                if (n < WorldState::kLaneColliders)
                    for (int a = 0; a < 3; ++a) r.boxes.center[a][n + 1] = Axis(c.center, a), r.boxes.half[a][n + 1] = Axis(c.exactHalf, a);
            }
        }
    }
    RekeyTouching(st);
    for (uint32_t b = 0; b < st.bodies.size(); ++b)
        if (!st.bodies[b].rb->isKinematic) st.movingBodies.push_back(b);

    // The grid covers the statics that span at most a few thousand cells; larger ones are checked
    // against every body.
    constexpr double kMaxCellsPerStatic = 4096;
    float minX = 1e30f, minZ = 1e30f, maxX = -1e30f, maxZ = -1e30f;
    std::vector<uint32_t> gridded;
    for (uint32_t i = 0; i < st.statics.size(); ++i) {
        const Aabb& b = st.statics[i].bounds;
        const double cells = (static_cast<double>(b.max.x - b.min.x) / cell_ + 1) *
                             (static_cast<double>(b.max.z - b.min.z) / cell_ + 1);
        if (!(cells <= kMaxCellsPerStatic)) {
            st.bigStatics.push_back(i);
            continue;
        }
        gridded.push_back(i);
        minX = std::min(minX, b.min.x), minZ = std::min(minZ, b.min.z);
        maxX = std::max(maxX, b.max.x), maxZ = std::max(maxZ, b.max.z);
    }
    st.cell = cell_;
    st.nx = st.nz = 0;
    st.cellStart.assign(1, 0);
    st.cellItems.clear();
    if (!gridded.empty()) {
        // Many statics spread far apart: coarser cells keep the grid small.
        while ((static_cast<double>(maxX - minX) / st.cell + 1) * (static_cast<double>(maxZ - minZ) / st.cell + 1) > 1 << 20)
            st.cell *= 2;
        st.minX = minX, st.minZ = minZ;
        st.invCell = 1.0f / st.cell;
        st.nx = static_cast<int>((maxX - minX) / st.cell) + 1;
        st.nz = static_cast<int>((maxZ - minZ) / st.cell) + 1;
        std::vector<uint32_t> counts(static_cast<size_t>(st.nx) * st.nz + 1, 0);
        auto forCells = [&](const Aabb& b, auto&& f) {
            const int x0 = std::clamp(static_cast<int>((b.min.x - st.minX) / st.cell), 0, st.nx - 1);
            const int x1 = std::clamp(static_cast<int>((b.max.x - st.minX) / st.cell), 0, st.nx - 1);
            const int z0 = std::clamp(static_cast<int>((b.min.z - st.minZ) / st.cell), 0, st.nz - 1);
            const int z1 = std::clamp(static_cast<int>((b.max.z - st.minZ) / st.cell), 0, st.nz - 1);
            for (int z = z0; z <= z1; ++z)
                for (int x = x0; x <= x1; ++x) f(static_cast<size_t>(z) * st.nx + x);
        };
        for (uint32_t i : gridded) forCells(st.statics[i].bounds, [&](size_t k) { ++counts[k + 1]; });
        for (size_t k = 1; k < counts.size(); ++k) counts[k] += counts[k - 1];
        st.cellStart = counts;
        st.cellItems.resize(counts.back());
        for (uint32_t i : gridded) forCells(st.statics[i].bounds, [&](size_t k) { st.cellItems[counts[k]++] = i; });
        const Aabb empty{{1e30f, 1e30f, 1e30f}, {-1e30f, -1e30f, -1e30f}};
        st.cellBounds.assign(static_cast<size_t>(st.nx) * st.nz, empty);
        for (size_t k = 0; k + 1 < st.cellStart.size(); ++k)
            for (uint32_t j = st.cellStart[k]; j < st.cellStart[k + 1]; ++j)
                Enclose(st.cellBounds[k], st.statics[st.cellItems[j]].bounds);
    }
    st.loose.room.assign(st.groupedEnd, 0);
    size_t largest = 0;
    for (const WorldState::Group& g : st.groups) largest = std::max<size_t>(largest, g.end - g.first);
    st.close.room.assign(largest, 0);
    st.loose.size = st.close.size = 0;
    st.clear.assign(st.bodies.size(), {});
    st.seen.assign(st.statics.size(), 0);
    st.query = 0;
    st.nodesStale = true;
    staticDirty_ = false;
}

void PhysicsWorld::Step(Scene& scene) {
    // Falling bodies first, as the step's own motion; kinematic ones are moved by their game code.
    const float dt = FrameClock::fixedDeltaTime;
    if (fallingDirty_) {
        falling_.clear();
        for (Rigidbody* body : bodies_)
            if (!body->isKinematic) falling_.push_back(body);
        fallingDirty_ = false;
    }
    for (Rigidbody* body : falling_)
        if (body->Started()) body->Integrate(dt);
    WorldState& st = state_->w;
    if (colliders_.empty()) {
        st.touching.clear();
        return;
    }
    if (staticDirty_) RebuildStatic();
    std::vector<KeyedPair>& now = st.now;
    now.clear();

    // Every body against the static colliders of the cells under it: the groups' bodies a group at
    // a time while nothing falls (falling bodies need every body's bounds), the others one by one.
    const bool anyMoving = !st.movingBodies.empty();
    st.loose.size = 0;
    uint32_t oneByOne = 0;
    if (!anyMoving) {
        if (st.NodesMoved(scene)) st.LookUpNodes(scene);
        StepGroups(st, now);
        oneByOne = st.groupedEnd;
    }
    // The bodies of no group and those that left their group's fast path: in most steps, none.
    if (oneByOne < st.bodies.size() || st.loose.size != 0) {
        const SceneObject* lastParent = nullptr;
        bool plainParent = true;  // a root, or a child of a root that neither turns nor scales
        Vector3 parentOffset;
        auto stepBody = [&](uint32_t b) {
            Body& body = st.bodies[b];
            WorldState::Clear& clear = st.clear[b];
            if (clear.object && !anyMoving) {
                const SceneObject& o = *clear.object;
                const SceneObject* parent = o.Parent();
                if (parent != lastParent) {
                    lastParent = parent;
                    plainParent = !parent || (!parent->Parent() && IsIdentity(parent->Local().rotation) && IsOne(parent->Local().scale));
                    parentOffset = parent ? parent->Local().position : Vector3{};
                }
                if (plainParent && o.Local().rotation.x == 0 && o.Local().rotation.z == 0 && o.Local().scale == clear.scale &&
                    Within(o.Local().position + parentOffset, clear.at, kClearMargin))
                    return;
            }
            const Pose pose = WorldPose(*body.object);
            const bool upright = pose.q.x == 0 && pose.q.z == 0;
            const bool placed = body.hasClear && body.clearByPlace && upright && pose.s == body.clearScale &&
                                Within(pose.p, body.clearAt, kClearMargin);
            if (placed && body.nearCount == 0) {
                // Falling bodies are tested against the reach box, which holds the exact one.
                if (anyMoving)
                    body.bounds = ReachBox(pose.p, body.reach, body.low, body.high);
                return;
            }
            const BoxesUnder under(pose);
            body.bounds = under(body.center, body.half);
            st.candidates.clear();
            if (placed || (body.hasClear && !body.clearByPlace && Inside(body.bounds, body.clear))) {
                for (uint32_t n = 0; n < body.nearCount; ++n)
                    if (Touch(st.statics[body.near[n]].bounds, body.bounds)) st.candidates.push_back(body.near[n]);
            } else {
                FindNear(st, body, pose, upright);
            }
            clear.object = body.hasClear && body.clearByPlace && body.nearCount == 0 ? body.object : nullptr;
            clear.at = body.clearAt;
            clear.scale = body.clearScale;
            if (!st.candidates.empty()) TestCandidates(st, body.first, body.count, under, now);
        };
        for (uint32_t b = oneByOne; b < st.bodies.size(); ++b) stepBody(b);
        for (uint32_t b : st.loose) stepBody(b);
    }
    // Bodies that fall or fly (coin bags) against every other body's colliders.
    for (uint32_t m : st.movingBodies) {
        const Body& mover = st.bodies[m];
        for (uint32_t o = 0; o < st.bodies.size(); ++o) {
            const Body& other = st.bodies[o];
            if (o == m || !mover.bounds.Overlaps(other.bounds)) continue;
            for (uint32_t i = mover.first; i < mover.first + mover.count; ++i)
                for (uint32_t j = other.first; j < other.first + other.count; ++j) {
                    Collider* a = st.bodyColliders[i].collider;
                    Collider* b = st.bodyColliders[j].collider;
                    if (a != b && a->Overlaps(*b)) now.push_back(MakePair(a, b, i, j));
                }
        }
    }

    // In key order already unless bodies were stepped one by one or fall (or two falling bodies
    // found the same pair).
    if (std::adjacent_find(now.begin(), now.end(), [](const KeyedPair& a, const KeyedPair& b) { return !KeyOrder(a, b); }) != now.end()) {
        std::sort(now.begin(), now.end(), KeyOrder);
        now.erase(std::unique(now.begin(), now.end(), [](const KeyedPair& a, const KeyedPair& b) { return a.key == b.key; }), now.end());
    }
    std::vector<Pair>& began = st.began;
    began.clear();
    {
        // Those of `now` not touching at the last step: both lists in key order.
        auto last = st.touching.begin();
        const auto lastEnd = st.touching.end();
        for (const KeyedPair& p : now) {
            while (last != lastEnd && last->key < p.key) ++last;
            if (last == lastEnd || last->key != p.key) began.push_back(p.pair);
        }
    }
    st.touching.swap(now);
    for (uint32_t m : st.movingBodies) st.bodies[m].rb->resting = false;
    for (const KeyedPair& k : st.touching)
        if (const Pair& p = k.pair; !p.first->isTrigger && !p.second->isTrigger)
            for (Collider* c : {p.first, p.second})
                if (auto* rb = c->AttachedRigidbody(); rb && !rb->isKinematic) {
                    rb->resting = true;
                    rb->velocity = {};
                }
    if (began.empty()) return;  // most steps

    // Events go out after the bookkeeping, since handlers may disable or destroy colliders; they go
    // in registration order, so a seeded run repeats itself.
    struct Keyed {
        uint64_t first, second;
        Pair pair;
        bool operator<(const Keyed& o) const { return first != o.first ? first < o.first : second < o.second; }
    };
    std::vector<Keyed> keyed;
    keyed.reserve(began.size());
    for (const Pair& p : began) {
        const uint64_t a = st.order.at(p.first).order, b = st.order.at(p.second).order;
        keyed.push_back({std::min(a, b), std::max(a, b), p});
    }
    std::sort(keyed.begin(), keyed.end());
    // A copy: a handler may disable or destroy colliders, and their bookkeeping with them.
    std::vector<Pair> events;
    events.reserve(keyed.size());
    for (const Keyed& k : keyed) events.push_back(k.pair);
    auto registered = [&](Collider* c) { return st.order.count(c) > 0; };
    for (const Pair& p : events) {
        Collider* a = p.first;
        Collider* b = p.second;
        if (!registered(a) || !registered(b)) continue;
        const bool trigger = a->isTrigger || b->isTrigger;
        auto send = [&](Collider* self, Collider* other) {
            SceneObject* o = self->Object();
            for (size_t i = 0; i < o->Components().size(); ++i) {
                Component* c = o->Components()[i].get();
                if (!c->IsActiveAndEnabled()) continue;
                if (trigger)
                    scene.Guard(c, "OnTriggerEnter", [&] { c->OnTriggerEnter(*other); });
                else
                    scene.Guard(c, "OnCollisionEnter", [&] { c->OnCollisionEnter(*other); });
            }
        };
        if (!trigger) {
            for (Collider* c : {a, b})
                if (auto* rb = c->AttachedRigidbody(); rb && !rb->isKinematic) rb->velocity = {};
        }
        send(a, b);
        if (registered(b)) send(b, a);
    }
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const Ray& ray, float maxDistance) const {
    std::optional<RaycastHit> best;
    for (Collider* c : colliders_) {
        auto t = c->Raycast(ray);
        if (!t || *t > maxDistance) continue;
        if (!best || *t < best->distance) best = RaycastHit{c, *t, ray.origin + ray.direction.Normalized() * *t};
    }
    return best;
}
