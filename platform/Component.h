// Components: the game's code behind a scene object, with the engine's lifecycle calls.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/Routine.h"
#include "platform/SceneObject.h"

class Collider;

// Maps objects of a copied template to their copies, so copied components can point into the copy.
class ObjectRemap {
public:
    // Each original once (a copied hierarchy is a tree).
    void Add(const SceneObject* from, SceneObject* to) { pairs_.emplace_back(from, to); }
    SceneObject* Map(SceneObject* o) const {
        for (const auto& [from, to] : pairs_)
            if (from == o) return to;
        return o;
    }
    template <class T>
    T* MapComponent(T* c) const;

private:
    // A template holds a handful of objects: a flat list searched in order beats a hash table that
    // allocates for every copy.
    std::vector<std::pair<const SceneObject*, SceneObject*>> pairs_;
};

class Component {
public:
    Component() = default;
    virtual ~Component() = default;

    SceneObject* Object() const { return object_; }
    Scene* GetScene() const { return object_ ? object_->GetScene() : nullptr; }
    const std::string& Name() const { return object_->name; }

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, on an object that is active in the hierarchy.
    bool IsActiveAndEnabled() const { return enabled_ && object_ && object_->ActiveInHierarchy(); }
    // The start call has run.
    bool Started() const { return started_; }

    // Lifecycle calls. Creation runs once when the object is first active; start once before the
    // component's first frame; enable/disable on every activation change.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnCollisionEnter(Collider& /*other*/) {}
    virtual void OnTap() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

    // Copies the component for a copied template (fields copied as they are).
    virtual std::unique_ptr<Component> Clone() const = 0;
    // Which per-frame calls the component overrides, so the loop calls only those; kDrawnOnlyCalls: its
    // frame and step calls change nothing but what is drawn (a turning decoration), so a scene that
    // nobody draws skips them (Scene::SetDrawn).
    enum Hook : unsigned { kUpdate = 1, kFixedUpdate = 2, kDrawnOnlyCalls = 4 };
    virtual unsigned Hooks() const { return kUpdate | kFixedUpdate; }
    // Whether this is the component type with this key (see ComponentOf) or derives from it.
    virtual bool IsKind(const void* /*key*/) const { return false; }
    // One bit for each of those types (several types may share a bit): an object none of whose
    // components has a type's bit holds none of that type, which a lookup sees without a scan.
    virtual uint64_t KindBits() const { return 0; }
    // Re-points references into the copied hierarchy after a copy.
    virtual void RemapReferences(const ObjectRemap& /*remap*/) {}

    // Delayed calls by operation name: several may be pending under one name; cancel removes all.
    void Invoke(std::string_view name, float delaySeconds, std::function<void()> call);
    void InvokeRepeating(std::string_view name, float firstDelay, float rate, std::function<void()> call);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;

    // Timed routines: stopped when the object is disabled or destroyed.
    void StartRoutine(Routine routine);
    void StopAllRoutines();

protected:
    Component(const Component& other) : enabled_(other.enabled_) {}
    Component& operator=(const Component&) = delete;

private:
    friend class Scene;
    friend class SceneObject;
    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool destroyed_ = false;
    bool drawnOnly_ = false;  // kDrawnOnlyCalls, kept at attachment
};

// Gives a component its Clone through its copy constructor.
template <class Derived, class Base = Component>
class ComponentOf : public Base {
public:
    using Base::Base;
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
    unsigned Hooks() const override {
        // A call counts as overridden when the member is declared below Component.
        constexpr bool update = !std::is_same_v<decltype(&Derived::Update), void (Component::*)()>;
        constexpr bool fixed = !std::is_same_v<decltype(&Derived::FixedUpdate), void (Component::*)()>;
        // A type says so with `static constexpr bool kDrawnOnly = true;`.
        constexpr bool drawnOnly = requires { requires Derived::kDrawnOnly; };
        return (update ? Component::kUpdate : 0u) | (fixed ? Component::kFixedUpdate : 0u) |
               (drawnOnly ? Component::kDrawnOnlyCalls : 0u);
    }
    // Lets GetComponent<Derived> find it by a key compare instead of a cast by type, which walks
    // type names and is the costliest part of a lookup.
    using KindOf = Derived;
    static const void* KindKey() { return &kindKey_; }
    bool IsKind(const void* key) const override { return key == &kindKey_ || Base::IsKind(key); }
    static uint64_t KindBit() {
        // The key's address, mixed, picks one of 64 bits.
        return uint64_t{1} << ((reinterpret_cast<uintptr_t>(&kindKey_) * 0x9E3779B97F4A7C15ull) >> 58);
    }
    uint64_t KindBits() const override { return KindBit() | Base::KindBits(); }

private:
    static inline char kindKey_ = 0;
};

template <class T>
T* ObjectRemap::MapComponent(T* c) const {
    if (!c || !c->Object()) return c;
    SceneObject* o = Map(c->Object());
    if (o == c->Object()) return c;
    return o->template GetComponent<T>();
}
