// Pointer routing.
#include "platform/sdl/PointerRouter.h"

#include "platform/Camera.h"
#include "platform/Model.h"
#include "platform/PanelStack.h"
#include "platform/Physics.h"
#include "platform/Scene.h"

namespace {
// Elements that take pointers: controls, and pictures that can be seen. Labels alone let clicks
// through, as do fully transparent pictures.
bool TakesPointer(const SceneObject* o) {
    if (o->GetComponent<Button>() || o->GetComponent<Toggle>()) return true;
    if (const Image* img = o->GetComponent<Image>(); img && img->Enabled() && img->raycastTarget && img->color.a > 0.02f)
        return true;
    return false;
}
}  // namespace

const UiNode* PointerRouter::HitElement(const std::vector<UiNode>& nodes, Vector2 pixel, const SceneObject* within) {
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        const Vector2 p{pixel.x / it->scale, pixel.y / it->scale};
        if (it->rect.Contains(p) && TakesPointer(it->object) && (!within || PanelStack::IsInside(it->object, within)))
            return &*it;
    }
    return nullptr;
}

PointerResult PointerRouter::Click(Scene& scene, const std::vector<UiNode>& nodes, Vector2 pixel) {
    // An open panel owns the press: only its own elements take it; elsewhere (the scene included,
    // and anything drawn over the panel) nothing happens.
    const SceneObject* panel = PanelStack::TopOpen(scene);
    const UiNode* hit = HitElement(nodes, pixel, panel);
    if (panel && !hit) return {PointerResult::Kind::Swallowed, nullptr};
    if (hit) {
        // The control is the element itself or the nearest one it belongs to.
        for (SceneObject* o = hit->object; o; o = o->Parent()) {
            if (auto* b = o->GetComponent<Button>()) {
                if (b->Press()) return {PointerResult::Kind::Pressed, o};
                return {PointerResult::Kind::Refused, o};
            }
            if (auto* t = o->GetComponent<Toggle>()) {
                if (t->Press()) return {PointerResult::Kind::Pressed, o};
                return {PointerResult::Kind::Refused, o};
            }
            if (o->GetComponent<Canvas>()) break;
        }
        scene.Tap(hit->object);
        return {PointerResult::Kind::UiTap, hit->object};
    }
    const Camera* cam = Camera::Main();
    if (!cam) return {};
    const auto ray = scene.Physics().Raycast(cam->ScreenPointToRay(pixel));
    if (!ray || !ray->collider) return {};
    SceneObject* target = ray->collider->Object();
    // The tap goes to the hit object and up its parents, so a track takes taps on its parts.
    for (SceneObject* o = target; o; o = o->Parent()) scene.Tap(o);
    return {PointerResult::Kind::SceneTap, target};
}

SceneObject* PointerRouter::CloseTopPanel(Scene& scene) {
    SceneObject* top = PanelStack::TopOpen(scene);
    if (top) top->SetActive(false);
    return top;
}
