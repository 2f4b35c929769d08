// Scene objects: name, tag, active flags, parent and children, transform and components.
#pragma once
#include <cstdint>
#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/Math.h"

class Component;
class Scene;
class SceneObject;

// An object's place, turn and size, relative to its parent.
struct Transform {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale{1, 1, 1};
};

// An object's transform and parent, kept together: passes over many objects every frame (a herd's
// horses, the physics step) read these 48 bytes of each and nothing else of it. Usually kept in the
// object; a system that moves many objects every frame may keep them in an array of its own (see
// SceneObject::KeepNodeAt), which it then reads as one stream.
struct TransformNode {
    Transform local;
    SceneObject* parent = nullptr;
};

// Aligned to a cache line, which its transform node and the node's address fill (the usual place of
// the node, and so the one line a pass over many objects' transforms reads of each).
class alignas(64) SceneObject {
public:
    SceneObject(Scene* scene, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    // Objects come from a pool (see ObjectPool in SceneObject.cpp): objects made together lie
    // together in memory.
    static void* operator new(std::size_t size, std::align_val_t align);
    static void operator delete(void* p, std::size_t size, std::align_val_t align) noexcept;

private:
    // First, so they take the object's first line (see above).
    TransformNode* node_ = &ownNode_;
    TransformNode ownNode_;

public:
    std::string name;
    std::string tag = "Untagged";

    Scene* GetScene() const { return scene_; }
    uint64_t Id() const { return id_; }

    // Active flags. Activation changes run the enable/disable calls of every affected component.
    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    // Inline for the usual call, which finds the flag already as asked (many a frame).
    void SetActive(bool active) {
        if (activeSelf_ != active) ChangeActive(active);
    }
    bool Destroyed() const { return destroyed_; }

    // Hierarchy.
    SceneObject* Parent() const { return node_->parent; }
    int ChildCount() const { return static_cast<int>(children_.size()); }
    SceneObject* Child(int index) const;
    const std::vector<std::unique_ptr<SceneObject>>& Children() const { return children_; }
    // Moves this object under `parent` (nullptr: a root). With worldPositionStays the world pose is kept.
    void SetParent(SceneObject* parent, bool worldPositionStays = true);
    int SiblingIndex() const;
    // First descendant (depth first, this object excluded) with the name; a "/" path walks names.
    SceneObject* FindChild(std::string_view nameOrPath) const;
    std::string Path() const;

    // Transform. Local values are relative to the parent.
    Transform& Local() { return node_->local; }
    const Transform& Local() const { return node_->local; }
    // Where the transform and parent are kept. A system that keeps the nodes of many objects in an
    // array of its own moves them there with KeepNodeAt(&slot) and back with KeepNodeAt(nullptr)
    // before the array moves or goes (the node's values come along each time). While a node is
    // kept away, every read and write of the object's transform and parent goes to it. The
    // object's scene counts the moves (Scene::NodeMoves), so whoever holds node addresses knows
    // when to look them up again.
    const TransformNode& Node() const { return *node_; }
    void KeepNodeAt(TransformNode* at);
    Vector3 Position() const;
    void SetPosition(Vector3 world);
    Quaternion Rotation() const;
    void SetRotation(Quaternion world);
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
    Vector3 Right() const { return Rotation() * Vector3::Right(); }
    Vector3 Up() const { return Rotation() * Vector3::Up(); }
    Vector3 InverseTransformDirection(Vector3 worldDir) const { return Rotation().Inverse() * worldDir; }
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 LossyScale() const;
    // Rotates about the object's own axes by Euler angles (degrees).
    void Rotate(Vector3 eulerDegrees);
    void RotateAround(Vector3 localAxis, float degrees);

    // Components.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        if (!MayHold<T>()) return nullptr;
        for (auto& c : components_)
            if (T* t = As<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (auto* t = GetComponent<T>()) return t;
        for (auto& ch : children_) {
            if (!includeInactive && !ch->ActiveInHierarchy()) continue;
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = true) const {
        if (MayHold<T>())
            for (auto& c : components_)
                if (T* t = As<T>(c.get())) out.push_back(t);
        for (auto& ch : children_)
            if (includeInactive || ch->ActiveInHierarchy()) ch->GetComponentsInChildren(out, includeInactive);
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
    void Attach(std::unique_ptr<Component> component);

private:
    friend class Scene;
    // A component as a T, or null: by key for the types made with ComponentOf, else by a cast.
    template <class T, class C>
    static T* As(C* c) {
        if constexpr (requires { typename T::KindOf; }) {
            if constexpr (std::is_same_v<typename T::KindOf, T>) return c->IsKind(T::KindKey()) ? static_cast<T*>(c) : nullptr;
        }
        return dynamic_cast<T*>(c);
    }
    // False when no component here can be a T (types made with ComponentOf, by their kind bits).
    template <class T>
    bool MayHold() const {
        if constexpr (requires { typename T::KindOf; }) {
            if constexpr (std::is_same_v<typename T::KindOf, T>) return (kindBits_ & T::KindBit()) != 0;
        }
        return true;
    }
    void ChangeActive(bool active);
    void RefreshActive(bool parentActive);

    Scene* scene_;
    uint64_t id_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    bool persistent_ = false;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    uint64_t kindBits_ = 0;  // of every component attached (components only ever join an object)
};
