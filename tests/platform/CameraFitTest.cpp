// The camera's view for any window shape: the designed view on the portrait, the portrait's width
// kept on narrower windows, a little closer on wide ones; the projection and the tap rays agree.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/Camera.h"
#include "platform/Physics.h"
#include "platform/Scene.h"

TEST(CameraFitTest, FieldOfViewFollowsTheWindowShape) {
    Camera c;
    c.fieldOfView = 55;
    const float t = std::tan(27.5f * kDeg2Rad);
    struct Case {
        float aspect, tanHalf;
    };
    const Case cases[] = {
        {9.0f / 16, t},                    // the designed portrait
        {0.45f, t * (9.0f / 16) / 0.45f},  // narrower: the portrait's width stays in view
        {1.0f, t * (1 - 0.2f * (1 - 9.0f / 16) / (16.0f / 9 - 9.0f / 16))},
        {16.0f / 9, t * 0.8f},
        {3.0f, t * 0.8f},  // no closer than at 16:9
    };
    for (const Case& k : cases) {
        EXPECT_NEAR(c.TanHalfFov(k.aspect), k.tanHalf, 1e-5f) << k.aspect;
        EXPECT_NEAR(std::tan(c.VerticalFov(k.aspect) * 0.5f * kDeg2Rad), k.tanHalf, 1e-4f) << k.aspect;
    }
}

TEST(CameraFitTest, ATapRayPassesThroughThePointDrawnThere) {
    Scene scene;
    Scene::SetMain(&scene);
    SceneObject* o = scene.CreateObject("Cam");
    o->SetPosition({0, 26, -31});
    o->SetEulerAngles({40, 0, 0});
    auto* cam = o->AddComponent<Camera>();
    cam->fieldOfView = 55;
    for (auto [w, h] : {std::pair{540, 960}, std::pair{1920, 1080}, std::pair{400, 1000}}) {
        Screen::width = w;
        Screen::height = h;
        const Vector3 world{7, 0, 4};
        const Vector3 sp = cam->WorldToScreenPoint(world);
        const Ray ray = cam->ScreenPointToRay({sp.x, sp.y});
        const float along = (world - ray.origin).Magnitude();
        EXPECT_LT((ray.origin + ray.direction * along - world).Magnitude(), 0.01f) << w << "x" << h;
    }
    Screen::width = 540;
    Screen::height = 960;
    Scene::SetMain(nullptr);
}
