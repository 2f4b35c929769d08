// Perspective projection of the main camera.
#include "platform/Camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/Physics.h"
#include "platform/Scene.h"

namespace {
// Enabled cameras in the order they were enabled; the floating texts ask for the main one on every
// finish-line crossing, so this avoids a walk through the scene.
std::vector<Camera*>& EnabledCameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}
}  // namespace

void Camera::OnEnable() { EnabledCameras().push_back(this); }

void Camera::OnDisable() { std::erase(EnabledCameras(), this); }

Camera* Camera::Main() {
    Scene* s = Scene::Main();
    for (Camera* c : EnabledCameras())
        if (c->GetScene() == s && c->IsActiveAndEnabled() && c->Object()->tag == "MainCamera") return c;
    return nullptr;
}

float Camera::TanHalfFov(float aspect) const {
    constexpr float kPortrait = 9.0f / 16.0f, kLandscape = 16.0f / 9.0f;
    const float t = std::tan(fieldOfView * 0.5f * kDeg2Rad);
    if (!(aspect > 0)) return t;
    if (aspect < kPortrait) return t * kPortrait / aspect;  // the same horizontal half-width as the portrait
    // Wider windows have room to the sides: the view closes in a little (a fifth at 16:9), so the
    // scene fills the height between the bars as it fills the portrait's width.
    const float wide = std::min(1.0f, (aspect - kPortrait) / (kLandscape - kPortrait));
    return t * (1.0f - 0.2f * wide);
}

float Camera::VerticalFov(float aspect) const { return 2.0f * std::atan(TanHalfFov(aspect)) / kDeg2Rad; }

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const SceneObject* o = Object();
    const Vector3 local = o->Rotation().Inverse() * (world - o->Position());
    const float aspect = static_cast<float>(Screen::width) / static_cast<float>(Screen::height);
    const float t = TanHalfFov(aspect);
    const float z = local.z != 0 ? local.z : 1e-6f;
    const float ndcX = local.x / (z * t * aspect);
    const float ndcY = local.y / (z * t);
    return {(ndcX * 0.5f + 0.5f) * Screen::width, (ndcY * 0.5f + 0.5f) * Screen::height, local.z};
}

Ray Camera::ScreenPointToRay(Vector2 screen) const {
    const SceneObject* o = Object();
    const float aspect = static_cast<float>(Screen::width) / static_cast<float>(Screen::height);
    const float t = TanHalfFov(aspect);
    const float ndcX = screen.x / Screen::width * 2 - 1;
    const float ndcY = screen.y / Screen::height * 2 - 1;
    const Vector3 dirLocal{ndcX * t * aspect, ndcY * t, 1};
    return {o->Position(), (o->Rotation() * dirLocal).Normalized()};
}
