// Cameras: the main camera projects world points to the screen; the screen has a pixel size.
#pragma once
#include "platform/Component.h"
#include "platform/Math.h"

struct Screen {
    static inline int width = 540;
    static inline int height = 960;
};

class Camera : public ComponentOf<Camera> {
public:
    float fieldOfView = 60.0f;  // vertical, degrees, on a 9:16 portrait screen
    float nearClip = 0.3f, farClip = 1000.0f;
    Color background{0.45f, 0.7f, 0.95f, 1};

    // The vertical field of view on a screen of this aspect (width / height): `fieldOfView` on the
    // 9:16 portrait, opened up on narrower screens so that the portrait's width of the scene stays
    // in view, closed in a little on wider ones (up to a fifth at 16:9), which have room to the sides.
    float VerticalFov(float aspect) const;
    // Its tangent of half the angle, which the projections use.
    float TanHalfFov(float aspect) const;

    // The enabled camera on an active object tagged "MainCamera" (the first enabled one of them).
    static Camera* Main();
    void OnEnable() override;
    void OnDisable() override;
    // Pixels from the bottom left, and the depth along the camera's forward axis.
    Vector3 WorldToScreenPoint(Vector3 world) const;
    // A ray from a screen point (pixels from the bottom left) into the scene.
    struct Ray ScreenPointToRay(Vector2 screen) const;
};
