// Perspective projection of the main camera.
#include "platform/Camera.h"

#include <cmath>

#include "platform/Physics.h"
#include "platform/Scene.h"

Camera* Camera::Main() {
    Scene* s = Scene::Main();
    if (!s) return nullptr;
    for (Camera* c : s->FindAllComponents<Camera>(false))
        if (c->IsActiveAndEnabled() && c->Object()->tag == "MainCamera") return c;
    return nullptr;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const SceneObject* o = Object();
    const Vector3 local = o->Rotation().Inverse() * (world - o->Position());
    const float aspect = static_cast<float>(Screen::width) / static_cast<float>(Screen::height);
    const float t = std::tan(fieldOfView * 0.5f * kDeg2Rad);
    const float z = local.z != 0 ? local.z : 1e-6f;
    const float ndcX = local.x / (z * t * aspect);
    const float ndcY = local.y / (z * t);
    return {(ndcX * 0.5f + 0.5f) * Screen::width, (ndcY * 0.5f + 0.5f) * Screen::height, local.z};
}

Ray Camera::ScreenPointToRay(Vector2 screen) const {
    const SceneObject* o = Object();
    const float aspect = static_cast<float>(Screen::width) / static_cast<float>(Screen::height);
    const float t = std::tan(fieldOfView * 0.5f * kDeg2Rad);
    const float ndcX = screen.x / Screen::width * 2 - 1;
    const float ndcY = screen.y / Screen::height * 2 - 1;
    const Vector3 dirLocal{ndcX * t * aspect, ndcY * t, 1};
    return {o->Position(), (o->Rotation() * dirLocal).Normalized()};
}
