// Trigger and collision physics at a fixed step, and ray casts for taps.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

class Rigidbody;

struct Aabb {
    Vector3 min, max;
    bool Overlaps(const Aabb& o) const {
        return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y &&
               min.z <= o.max.z && max.z >= o.min.z;
    }
};

struct Ray {
    Vector3 origin, direction;
};

// A volume on an object. Colliders of objects without a rigidbody up their chain are static: they
// are checked only against moving ones.
class SphereCollider;

class Collider : public Component {
public:
    bool isTrigger = false;
    Vector3 center;

    virtual Aabb WorldBounds() const = 0;
    // Exact overlap test against another collider (bounds first).
    bool Overlaps(const Collider& other) const;
    virtual std::optional<float> Raycast(const Ray& ray) const;
    // The rigidbody on this object or an ancestor.
    Rigidbody* AttachedRigidbody() const;
    // This collider as a sphere, or null: the exact overlap test asks it for every close pair,
    // where a cast by type costs more than the test.
    virtual const SphereCollider* AsSphere() const { return nullptr; }
    const std::string& Tag() const { return Object()->tag; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    Collider() = default;
    Collider(const Collider& o) : Component(o), isTrigger(o.isTrigger), center(o.center) {}
};

class BoxCollider : public ComponentOf<BoxCollider, Collider> {
public:
    Vector3 size{1, 1, 1};
    Aabb WorldBounds() const override;
};

class SphereCollider : public ComponentOf<SphereCollider, Collider> {
public:
    float radius = 0.5f;
    Aabb WorldBounds() const override;
    const SphereCollider* AsSphere() const override { return this; }
    std::optional<float> Raycast(const Ray& ray) const override;
};

class Rigidbody : public ComponentOf<Rigidbody> {
public:
    bool useGravity = true;
    bool isKinematic = false;
    Vector3 velocity;
    bool resting = false;  // touching a solid collider at the last step: no falling through it
    // One physics step of falling; the world runs it for the bodies that are not kinematic.
    void Integrate(float deltaTime);
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

struct RaycastHit {
    Collider* collider = nullptr;
    float distance = 0;
    Vector3 point;
};

class PhysicsWorld {
public:
    static inline Vector3 gravity{0, -9.81f, 0};

    PhysicsWorld();
    ~PhysicsWorld();
    void Register(Collider* c);
    void Unregister(Collider* c);
    void Register(Rigidbody* body);
    void Unregister(Rigidbody* body);
    // After the physics-step calls: moves the falling bodies, finds the pairs that began to
    // overlap and sends their events.
    void Step(Scene& scene);
    std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = 1e6f) const;
    size_t ColliderCount() const { return colliders_.size(); }

private:
    using Pair = std::pair<Collider*, Collider*>;
    void Consider(Collider* a, Collider* b, std::vector<Pair>& now) const;

    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;  // enabled, in the order they were enabled
    std::vector<Pair> touching_;  // sorted
    // Broad phase: a uniform grid over the static colliders, rebuilt when they change.
    bool staticDirty_ = true;
    float cell_ = 4.0f;
    void RebuildStatic();
    // The bodies, the grid and the registration order (in Physics.cpp).
    struct State;
    std::unique_ptr<State> state_;
};
