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
        r = RectTransform::Place(o->GetComponent<RectTransform>(), parentRect);
    if (const Button* b = o->GetComponent<Button>(); b && (!b->interactable || !b->Enabled())) disabled = true;
    out.push_back({o, r, scale, disabled});
    for (auto& child : o->Children()) Walk(child.get(), r, scale, disabled, out);
}
}  // namespace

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
