// Layout walk.
#include "platform/sdl/UiLayout.h"

#include <algorithm>

#include "platform/Scene.h"

namespace {
void Walk(SceneObject* o, const UiRect& parentRect, float scale, bool disabled, std::vector<UiNode>& out) {
    if (!o->ActiveInHierarchy()) return;
    UiRect r = parentRect;
    if (const Canvas* c = o->GetComponent<Canvas>())
        r = {0, 0, c->referenceSize.x, c->referenceSize.y};
    else
        r = UiLayout::Place(o->GetComponent<RectTransform>(), parentRect);
    if (const Button* b = o->GetComponent<Button>(); b && (!b->interactable || !b->Enabled())) disabled = true;
    out.push_back({o, r, scale, disabled});
    for (auto& child : o->Children()) Walk(child.get(), r, scale, disabled, out);
}
}  // namespace

UiRect UiLayout::Place(const RectTransform* rt, const UiRect& p) {
    if (!rt) return p;
    const float ax0 = p.x + p.w * rt->anchorMin.x, ay0 = p.y + p.h * rt->anchorMin.y;
    const float ax1 = p.x + p.w * rt->anchorMax.x, ay1 = p.y + p.h * rt->anchorMax.y;
    const float w = (ax1 - ax0) + rt->sizeDelta.x;
    const float h = (ay1 - ay0) + rt->sizeDelta.y;
    const float refX = ax0 + (ax1 - ax0) * rt->pivot.x + rt->anchoredPosition.x;
    const float refY = ay0 + (ay1 - ay0) * rt->pivot.y + rt->anchoredPosition.y;
    return {refX - w * rt->pivot.x, refY - h * rt->pivot.y, w, h};
}

Vector2 UiLayout::FittedSize(Vector2 reference, int pixelWidth, int pixelHeight) {
    if (pixelWidth <= 0 || pixelHeight <= 0 || reference.x <= 0 || reference.y <= 0) return reference;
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
        Walk(root, {0, 0, c->referenceSize.x, c->referenceSize.y}, scale, false, out);
    }
    return out;
}
