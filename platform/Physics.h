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

class PhysicsWorld;

// Whether a body is left to its game code (true) or moved by the world. It reads and assigns as a
// bool; an assignment that changes it tells the world the body is registered with, which keeps a
// list of the bodies it moves instead of looking at every body each step to find most kinematic.
class KinematicFlag {
public:
    KinematicFlag(bool value = false) : value_(value) {}
    // A copy (a copied template) belongs to no world until it registers.
    KinematicFlag(const KinematicFlag& o) : value_(o.value_) {}
    KinematicFlag& operator=(const KinematicFlag& o) { return *this = o.value_; }
    KinematicFlag& operator=(bool value);
    operator bool() const { return value_; }

private:
    friend class PhysicsWorld;
    bool value_;
    PhysicsWorld* world_ = nullptr;  // set while the body is registered
};

class Rigidbody : public ComponentOf<Rigidbody> {
public:
    bool useGravity = true;
    KinematicFlag isKinematic = false;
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
    friend class KinematicFlag;
    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;  // enabled, in the order they were enabled
    // Those of bodies_ that are not kinematic, in the same order: the ones a step moves. Rebuilt
    // after a body registers or leaves or its flag changes (KinematicFlag tells).
    std::vector<Rigidbody*> falling_;
    bool fallingDirty_ = false;
    // Broad phase: a uniform grid over the static colliders, rebuilt when they change.
    bool staticDirty_ = true;
    float cell_ = 4.0f;
    void RebuildStatic();
    // The bodies, the grid and the registration order (in Physics.cpp).
    struct State;
    std::unique_ptr<State> state_;
};
