// Layout walk.
#include "platform/sdl/UiLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/Model.h"
#include "platform/Scene.h"

namespace {
// `parent` followed by a turn of `degrees` about `centre`.
UiTurn TurnedAbout(const UiTurn& parent, Vector2 centre, float degrees) {
    const float rad = degrees * kDeg2Rad, cs = std::cos(rad), sn = std::sin(rad);
    // Local turn: p -> R (p - centre) + centre.
    const UiTurn local{cs, sn, -sn, cs, centre.x - (cs * centre.x - sn * centre.y), centre.y - (sn * centre.x + cs * centre.y)};
    // Product of the two turns, so a point goes through the local one first and then the parent's;
    // that lets `centre` stay in unturned layout pixels. With an identity parent, 90 degrees about
    // (10, 0) gives tx = 10, ty = -10 and takes (12, 0) to (10, 2).
    return {parent.a * local.a + parent.c * local.b, parent.b * local.a + parent.d * local.b,
            parent.a * local.c + parent.c * local.d, parent.b * local.c + parent.d * local.d,
            parent.a * local.tx + parent.c * local.ty + parent.tx, parent.b * local.tx + parent.d * local.ty + parent.ty};
}

// Lists a node before its children, so each subtree is one unbroken run, which SubtreeEnd relies
// on. `disabled` and `turn` are passed by value: a change reaches descendants but not siblings.
void Walk(SceneObject* o, const UiRect& parentRect, float scale, bool disabled, UiTurn turn, std::vector<UiNode>& out) {
    if (!o->ActiveInHierarchy()) return;
    UiRect r = parentRect;
    const RectTransform* rt = o->GetComponent<RectTransform>();
    // A canvas ignores the parent's rectangle and starts from its own reference size, even when
    // nested; the scale stays the root's.
    if (const Canvas* c = o->GetComponent<Canvas>())
        r = {0, 0, c->referenceSize.x, c->referenceSize.y};
    else
        r = RectTransform::Place(rt, parentRect);
    if (const Button* b = o->GetComponent<Button>(); b && (!b->interactable || !b->Enabled())) disabled = true;
    if (rt && !(o->Local().rotation == Quaternion{})) {
        const float degrees = o->Local().rotation.EulerAngles().z;
        // The pivot is a fraction of the rectangle: x 100, width 200 and pivot 0.5 turn about x =
        // 200.
        if (degrees != 0) turn = TurnedAbout(turn, {r.x + r.w * rt->pivot.x, r.y + r.h * rt->pivot.y}, degrees);
    }
    out.push_back({o, r, scale, disabled, turn});
    for (auto& child : o->Children()) Walk(child.get(), r, scale, disabled, turn, out);
}

// An object counts as within itself; a null `o` is within nothing.
bool Within(const SceneObject* o, const SceneObject* ancestor) {
    for (; o; o = o->Parent())
        if (o == ancestor) return true;
    return false;
}

// One past the last node of the subtree that starts at `at`.
size_t SubtreeEnd(const std::vector<UiNode>& nodes, size_t at) {
    size_t end = at + 1;
    while (end < nodes.size() && Within(nodes[end].object, nodes[at].object)) ++end;
    return end;
}

// Pointers are gathered first because the moves below reorder `nodes`; for the same reason each
// one's index is looked up afresh.
void PlacePointers(std::vector<UiNode>& nodes) {
    std::vector<const SceneObject*> pointers;
    for (const UiNode& n : nodes)
        if (n.object->GetComponent<UiPointer>()) pointers.push_back(n.object);
    for (const SceneObject* p : pointers) {
        size_t i = 0;
        while (i < nodes.size() && nodes[i].object != p) ++i;
        if (i == nodes.size()) continue;
        const SceneObject* target = p->GetComponent<UiPointer>()->target;
        const size_t end = SubtreeEnd(nodes, i);
        std::vector<UiNode> block(nodes.begin() + static_cast<long>(i), nodes.begin() + static_cast<long>(end));
        nodes.erase(nodes.begin() + static_cast<long>(i), nodes.begin() + static_cast<long>(end));
        // Just above the outermost open panel that holds the target, else just under the first one.
        size_t insertAt = nodes.size();
        // Parents come before children, so the first panel found to hold the target is the
        // outermost. With no panel at all, the block goes to the end, on top.
        for (size_t k = 0; k < nodes.size(); ++k) {
            if (!nodes[k].object->GetComponent<Panel>()) continue;
            if (target && Within(target, nodes[k].object)) {
                insertAt = SubtreeEnd(nodes, k);
                break;
            }
            if (insertAt == nodes.size()) insertAt = k;
            // Skips the panel's nested panels; the loop's ++k makes up for the -1.
            k = SubtreeEnd(nodes, k) - 1;
        }
        nodes.insert(nodes.begin() + static_cast<long>(insertAt), block.begin(), block.end());
    }
}
}  // namespace

Vector2 UiLayout::FittedSize(Vector2 reference, int pixelWidth, int pixelHeight) {
    if (pixelWidth <= 0 || pixelHeight <= 0 || reference.x <= 0 || reference.y <= 0) return reference;
    // A 1080 x 1920 reference in a 1920 x 1080 window gives s = 0.5625 and a canvas of about 3413
    // x 1920.
    const float s = std::min(static_cast<float>(pixelWidth) / reference.x, static_cast<float>(pixelHeight) / reference.y);
    return {static_cast<float>(pixelWidth) / s, static_cast<float>(pixelHeight) / s};
}

std::vector<UiNode> UiLayout::Build(Scene& scene, int pixelWidth, int pixelHeight) {
    std::vector<UiNode> out;
    for (SceneObject* root : scene.Roots()) {
        const Canvas* c = root->GetComponent<Canvas>();
        if (!c || !root->ActiveInHierarchy() || c->referenceSize.x <= 0) continue;
        const float scale = std::min(static_cast<float>(pixelWidth) / c->referenceSize.x,
                                     static_cast<float>(pixelHeight) / c->referenceSize.y);
        Walk(root, {0, 0, c->referenceSize.x, c->referenceSize.y}, scale, false, {}, out);
    }
    // Runs once all canvases are listed, since the panel search covers the whole list; only the
    // order changes.
    PlacePointers(out);
    return out;
}
