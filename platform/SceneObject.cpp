// Scene objects: hierarchy, activation and transforms.
#include "platform/SceneObject.h"

#include <algorithm>
#include <memory_resource>

#include "platform/Component.h"
#include "platform/Scene.h"

namespace {
// Scene objects are carved from one pool in the order they are made, a freed place taken again.
// Objects made together (a horse and its parts, a herd's horses one after another) so lie together
// instead of among their components, names and lists. Made one by one on the heap, 10 000 horses'
// objects lay 2.8 KB apart over 28 MB, and a pass over their transforms (the herd's frame, the
// physics step) cost about 30 % more a horse than over 1 000, mostly in address translation: the
// same passes on huge pages were nearly flat. The pool's chunks grow to a few megabytes, so a big
// herd lies in a few long stretches while a small scene takes a few kilobytes (chunks of a few
// hundred objects, spread among the heap's other blocks, kept much of the cost). The pool locks:
// scenes also load on a worker thread.
std::pmr::memory_resource& ObjectPool() {
    // Never destroyed: a static scene may free its objects after every other static has gone.
    static auto* pool = new std::pmr::synchronized_pool_resource(
        std::pmr::pool_options{.max_blocks_per_chunk = 16384, .largest_required_pool_block = sizeof(SceneObject)});
    return *pool;
}
}  // namespace

void* SceneObject::operator new(std::size_t size, std::align_val_t align) {
    return ObjectPool().allocate(size, static_cast<std::size_t>(align));
}

void SceneObject::operator delete(void* p, std::size_t size, std::align_val_t align) noexcept {
    ObjectPool().deallocate(p, size, static_cast<std::size_t>(align));
}

static_assert(sizeof(TransformNode*) + sizeof(TransformNode) <= 64, "an object's node and its address fill its first line");

// Keeps the object tree: a parent owns its children, the scene owns the roots, and parent_ is a
// plain pointer back. World poses are not stored but computed by walking up to the root, so a
// changed local value counts at once. The effective active flag is cached instead, and SetActive
// and SetParent pass changes down through RefreshActive, which informs the scene.
SceneObject::SceneObject(Scene* scene, std::string n) : name(std::move(n)), scene_(scene) {
    id_ = scene_ ? scene_->NextObjectId() : 0;
}

// Defined here because the header only declares Component, and deleting the owned components needs
// the full type.
SceneObject::~SceneObject() = default;

SceneObject* SceneObject::Child(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return children_[static_cast<size_t>(index)].get();
}

void SceneObject::ChangeActive(bool active) {
    activeSelf_ = active;
    RefreshActive(Parent() ? Parent()->activeInHierarchy_ : true);
}

void SceneObject::RefreshActive(bool parentActive) {
    const bool now = parentActive && activeSelf_;
    // If the effective state stays the same, the whole subtree is already right and the walk
    // stops.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    // Enable calls run parent first; disable calls too (children go inactive with it).
    if (scene_) scene_->ActivationChanged(this, now);
    // Going by index and rereading the size keeps the loop valid if an enable or disable call adds
    // children.
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActive(now);
}

void SceneObject::SetParent(SceneObject* parent, bool worldPositionStays) {
    if (parent == Parent() || parent == this) return;
    const Vector3 worldPos = Position();
    const Quaternion worldRot = Rotation();
    const Vector3 worldScale = LossyScale();

    std::unique_ptr<SceneObject> self;
    auto& from = Parent() ? Parent()->children_ : scene_->RootStorage();
    auto it = std::find_if(from.begin(), from.end(), [&](auto& p) { return p.get() == this; });
    if (it == from.end()) return;
    self = std::move(*it);
    from.erase(it);
    node_->parent = parent;
    auto& to = parent ? parent->children_ : scene_->RootStorage();
    to.push_back(std::move(self));
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vector3 ps = parent ? parent->LossyScale() : Vector3::One();
        Local().scale = {ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                      ps.z != 0 ? worldScale.z / ps.z : 0};
    }
    RefreshActive(parent ? parent->activeInHierarchy_ : true);
}

int SceneObject::SiblingIndex() const {
    if (!Parent()) return 0;
    for (size_t i = 0; i < Parent()->children_.size(); ++i)
        if (Parent()->children_[i].get() == this) return static_cast<int>(i);
    return -1;
}

SceneObject* SceneObject::FindChild(std::string_view nameOrPath) const {
    const auto slash = nameOrPath.find('/');
    if (slash != std::string_view::npos) {
        SceneObject* first = nullptr;
        const std::string_view head = nameOrPath.substr(0, slash);
        for (auto& c : children_)
            if (c->name == head) {
                first = c.get();
                // Siblings may share a name, so each match is tried until one holds the rest. The
                // last name of a path has no slash and may lie at any depth: "A/C" also finds
                // A/B/C.
                if (auto* r = first->FindChild(nameOrPath.substr(slash + 1))) return r;
            }
        return nullptr;
    }
    // All direct children are compared before any is searched, so a near match beats a deeper one
    // under an earlier sibling.
    for (auto& c : children_)
        if (c->name == nameOrPath) return c.get();
    for (auto& c : children_)
        if (auto* r = c->FindChild(nameOrPath)) return r;
    return nullptr;
}

std::string SceneObject::Path() const { return Parent() ? Parent()->Path() + "/" + name : name; }

Vector3 SceneObject::Position() const {
    if (!Parent()) return Local().position;
    return Parent()->TransformPoint(Local().position);
}

Vector3 SceneObject::TransformPoint(Vector3 local) const {
    const SceneObject* o = this;
    Vector3 p = local;
    while (o) {
        p = o->Local().rotation * Vector3::Scale(p, o->Local().scale) + o->Local().position;
        o = o->Parent();
    }
    return p;
}

Vector3 SceneObject::LossyScale() const {
    Vector3 s = Local().scale;
    for (const SceneObject* o = Parent(); o; o = o->Parent()) s = Vector3::Scale(s, o->Local().scale);
    return s;
}

void SceneObject::SetPosition(Vector3 world) {
    if (!Parent()) {
        Local().position = world;
        return;
    }
    Vector3 rel = Parent()->Rotation().Inverse() * (world - Parent()->Position());
    Vector3 ps = Parent()->LossyScale();
    Local().position = {ps.x != 0 ? rel.x / ps.x : 0, ps.y != 0 ? rel.y / ps.y : 0, ps.z != 0 ? rel.z / ps.z : 0};
}

Quaternion SceneObject::Rotation() const {
    Quaternion q = Local().rotation;
    for (const SceneObject* o = Parent(); o; o = o->Parent()) q = o->Local().rotation * q;
    return q;
}

void SceneObject::SetRotation(Quaternion world) {
    Local().rotation = Parent() ? (Parent()->Rotation().Inverse() * world).Normalized() : world;
}

void SceneObject::Rotate(Vector3 e) { Local().rotation = (Local().rotation * Quaternion::Euler(e)).Normalized(); }

void SceneObject::RotateAround(Vector3 localAxis, float degrees) {
    Local().rotation = (Local().rotation * Quaternion::AngleAxis(degrees, localAxis)).Normalized();
}

void SceneObject::KeepNodeAt(TransformNode* at) {
    if (!at) at = &ownNode_;
    if (at == node_) return;
    *at = *node_;
    node_ = at;
    if (scene_) scene_->NodeMoved();
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->object_ = this;
    // GetComponent skips objects lacking a type's bit, so the bits must be set before the scene
    // hears of the component.
    kindBits_ |= raw->KindBits();
    components_.push_back(std::move(component));
    if (scene_) scene_->ComponentAttached(raw);
}
