// Fixed-step trigger and collision events with a grid broad phase, and ray casts.
#include "platform/Physics.h"

#include <algorithm>
#include <cmath>

#include "platform/Clock.h"
#include "platform/Scene.h"

namespace {
Aabb BoundsOf(const SceneObject& o, Vector3 center, Vector3 halfExtents) {
    const Vector3 c = o.TransformPoint(center);
    const Quaternion r = o.Rotation();
    const Vector3 s = o.LossyScale();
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
}  // namespace

Rigidbody* Collider::AttachedRigidbody() const {
    for (SceneObject* o = Object(); o; o = o->Parent())
        if (auto* rb = o->GetComponent<Rigidbody>()) return rb;
    return nullptr;
}

bool Collider::Overlaps(const Collider& other) const {
    if (!WorldBounds().Overlaps(other.WorldBounds())) return false;
    auto* a = dynamic_cast<const SphereCollider*>(this);
    auto* b = dynamic_cast<const SphereCollider*>(&other);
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

void Rigidbody::FixedUpdate() {
    if (isKinematic) return;
    const float dt = FrameClock::fixedDeltaTime;
    if (resting) return;
    if (useGravity) velocity += PhysicsWorld::gravity * dt;
    Object()->SetPosition(Object()->Position() + velocity * dt);
}

void PhysicsWorld::Register(Collider* c) {
    if (std::find(colliders_.begin(), colliders_.end(), c) != colliders_.end()) return;
    colliders_.push_back(c);
    staticDirty_ = true;
}

void PhysicsWorld::Unregister(Collider* c) {
    auto it = std::find(colliders_.begin(), colliders_.end(), c);
    if (it == colliders_.end()) return;
    colliders_.erase(it);
    std::erase_if(touching_, [&](const Pair& p) { return p.first == c || p.second == c; });
    staticDirty_ = true;
}

uint64_t PhysicsWorld::CellKey(int x, int y, int z) const {
    auto u = [](int v) { return static_cast<uint64_t>(static_cast<uint32_t>(v) & 0x1FFFFF); };
    return (u(x) << 42) | (u(y) << 21) | u(z);
}

void PhysicsWorld::RebuildStatic() {
    staticGrid_.clear();
    bigStatics_.clear();
    for (Collider* c : colliders_) {
        if (c->AttachedRigidbody()) continue;
        const Aabb b = c->WorldBounds();
        const int x0 = static_cast<int>(std::floor(b.min.x / cell_)), x1 = static_cast<int>(std::floor(b.max.x / cell_));
        const int y0 = static_cast<int>(std::floor(b.min.y / cell_)), y1 = static_cast<int>(std::floor(b.max.y / cell_));
        const int z0 = static_cast<int>(std::floor(b.min.z / cell_)), z1 = static_cast<int>(std::floor(b.max.z / cell_));
        const int64_t cells = int64_t(x1 - x0 + 1) * (y1 - y0 + 1) * (z1 - z0 + 1);
        if (cells > 64) {
            bigStatics_.push_back(c);
            continue;
        }
        for (int x = x0; x <= x1; ++x)
            for (int y = y0; y <= y1; ++y)
                for (int z = z0; z <= z1; ++z) staticGrid_[CellKey(x, y, z)].push_back(c);
    }
    staticDirty_ = false;
}

void PhysicsWorld::Consider(Collider* a, Collider* b, std::vector<Pair>& now) const {
    if (a == b) return;
    if (a->Overlaps(*b)) now.push_back(a < b ? Pair{a, b} : Pair{b, a});
}

void PhysicsWorld::Step(Scene& scene) {
    (void)scene;
    if (staticDirty_) RebuildStatic();
    std::vector<Pair> now;
    dynamic_.clear();
    moving_.clear();
    for (Collider* c : colliders_) {
        Rigidbody* rb = c->AttachedRigidbody();
        if (!rb) continue;
        dynamic_.push_back(c);
        if (!rb->isKinematic) moving_.push_back(c);
    }
    // Moving colliders against the static ones.
    for (Collider* c : dynamic_) {
        const Aabb b = c->WorldBounds();
        const int x0 = static_cast<int>(std::floor(b.min.x / cell_)), x1 = static_cast<int>(std::floor(b.max.x / cell_));
        const int y0 = static_cast<int>(std::floor(b.min.y / cell_)), y1 = static_cast<int>(std::floor(b.max.y / cell_));
        const int z0 = static_cast<int>(std::floor(b.min.z / cell_)), z1 = static_cast<int>(std::floor(b.max.z / cell_));
        for (int x = x0; x <= x1; ++x)
            for (int y = y0; y <= y1; ++y)
                for (int z = z0; z <= z1; ++z) {
                    auto it = staticGrid_.find(CellKey(x, y, z));
                    if (it == staticGrid_.end()) continue;
                    for (Collider* s : it->second) Consider(c, s, now);
                }
        for (Collider* s : bigStatics_) Consider(c, s, now);
    }
    // Bodies that fall or fly (coin bags) against every other moving collider.
    for (Collider* m : moving_)
        for (Collider* c : dynamic_)
            if (c != m && c->AttachedRigidbody() != m->AttachedRigidbody()) Consider(m, c, now);

    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end()), now.end());
    std::vector<Pair> began;
    std::set_difference(now.begin(), now.end(), touching_.begin(), touching_.end(), std::back_inserter(began));
    touching_ = std::move(now);
    for (Collider* m : moving_) m->AttachedRigidbody()->resting = false;
    for (const Pair& p : touching_)
        if (!p.first->isTrigger && !p.second->isTrigger)
            for (Collider* c : {p.first, p.second})
                if (auto* rb = c->AttachedRigidbody(); rb && !rb->isKinematic) {
                    rb->resting = true;
                    rb->velocity = {};
                }

    // Events go out after the bookkeeping, since handlers may disable or destroy colliders.
    for (const Pair& p : began) {
        Collider* a = p.first;
        Collider* b = p.second;
        if (std::find(colliders_.begin(), colliders_.end(), a) == colliders_.end() ||
            std::find(colliders_.begin(), colliders_.end(), b) == colliders_.end())
            continue;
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
        if (std::find(colliders_.begin(), colliders_.end(), b) != colliders_.end()) send(b, a);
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
