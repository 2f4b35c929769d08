// Scene motion: turning on the frame clock or the physics step, a scrolling picture, and the calls
// an animation makes to hide or remove its object.
#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/Model.h"
#include "platform/Scene.h"
#include "tracks/AnimationEvent.h"
#include "tracks/Rotate.h"
#include "tracks/Rotation.h"
#include "tracks/ScrollBackGround.h"

namespace {
struct StepCount : ComponentOf<StepCount> {
    int count = 0;
    void FixedUpdate() override { ++count; }
};

void RunFor(Scene& scene, float seconds, float frameRate) {
    const int frames = static_cast<int>(seconds * frameRate + 0.5f);
    for (int i = 0; i < frames; ++i) scene.Frame(1.0f / frameRate);
}
}  // namespace

// 100 degrees a second about the vertical at any frame rate; the other two angles stay.
TEST(SceneMotion, RotateTurnsByTimeNotByFrames) {
    for (float fps : {20.0f, 60.0f, 144.0f}) {
        Scene scene;
        SceneObject* o = scene.CreateObject("Sign");
        o->SetEulerAngles({10, 30, 5});
        o->AddComponent<Rotate>();
        RunFor(scene, 1.5f, fps);
        const Vector3 e = o->EulerAngles();
        EXPECT_NEAR(e.y, 30.0f + 150.0f, 0.05f) << fps << " fps";
        EXPECT_NEAR(e.x, 10.0f, 0.01f);
        EXPECT_NEAR(e.z, 5.0f, 0.01f);
    }
}

// Per physics step: the same simulated second gives the same turn and scroll at any frame rate.
TEST(SceneMotion, RotationAndScrollAdvanceOncePerPhysicsStep) {
    for (float fps : {30.0f, 60.0f}) {
        Scene scene;
        SceneObject* sails = scene.CreateObject("Sails");
        sails->AddComponent<Rotation>()->Diraction = {0, 0, 2};
        SceneObject* banner = scene.CreateObject("Banner");
        auto* picture = banner->AddComponent<Model>();
        auto* scroll = banner->AddComponent<ScrollBackGround>();
        scroll->Offset = {0.05f, -0.01f};
        RunFor(scene, 1.0f, fps);
        const int steps = static_cast<int>(std::lround(1.0 / FrameClock::fixedDeltaTime));
        EXPECT_NEAR(sails->EulerAngles().z, 2.0f * static_cast<float>(steps), 0.05f) << fps << " fps";
        // Never wrapped back: the offset keeps growing past 1.
        EXPECT_NEAR(picture->textureOffset.x, 0.05f * static_cast<float>(steps), 1e-4f);
        EXPECT_NEAR(picture->textureOffset.y, -0.01f * static_cast<float>(steps), 1e-4f);
        EXPECT_GT(picture->textureOffset.x, 1.0f);
    }
}

// The decorations keep the parts of their turn that never change; what they draw is still exactly
// the object turned by the whole Euler angles each time (under a turned parent too).
TEST(SceneMotion, DecorationsTurnToTheBitAsByTheirWholeAngles) {
    Scene scene;
    SceneObject* parent = scene.CreateObject("Track");
    parent->Local().rotation = Quaternion::Euler(0, 35, 0);
    SceneObject* sign = scene.CreateObject("Sign", parent);
    sign->SetEulerAngles({10, 30, 5});
    sign->AddComponent<Rotate>();
    SceneObject* sails = scene.CreateObject("Sails", parent);
    sails->Local().rotation = Quaternion::Euler(0, 0, 12);
    sails->AddComponent<Rotation>()->Diraction = {1, 0, 3};
    auto* steps = scene.CreateObject("Steps")->AddComponent<StepCount>();
    Vector3 angle = sign->EulerAngles();
    Quaternion sailsTurn = sails->Local().rotation;
    scene.Frame(1.0f / 60.0f);  // starts, and the first turn
    angle.y += 1.0f / 60.0f * Rotate::kDegreesPerSecond;
    for (int f = 0; f < 200; ++f) {
        const float dt = f % 3 == 0 ? 1.0f / 30.0f : 1.0f / 60.0f;
        const int stepsBefore = steps->count;
        scene.Frame(dt);
        angle.y += dt * Rotate::kDegreesPerSecond;
        const Quaternion expected = (parent->Rotation().Inverse() * Quaternion::Euler(angle)).Normalized();
        ASSERT_EQ(sign->Local().rotation, expected) << "frame " << f;
        for (int s = stepsBefore; s < steps->count; ++s) sailsTurn = (sailsTurn * Quaternion::Euler(1, 0, 3)).Normalized();
        ASSERT_EQ(sails->Local().rotation, sailsTurn) << "frame " << f;
    }
}

TEST(SceneMotion, AnimationEventsHideOrRemoveTheirObject) {
    Scene scene;
    SceneObject* puff = scene.CreateObject("Puff");
    SceneObject* flash = scene.CreateObject("Flash");
    puff->AddComponent<AnimationEvent>()->Desable_Obj();
    flash->AddComponent<AnimationEvent>()->Destroid_obj();
    scene.Frame(1.0f / 60.0f);
    EXPECT_FALSE(puff->ActiveSelf());
    EXPECT_EQ(scene.FindAny("Puff"), puff);
    EXPECT_EQ(scene.FindAny("Flash"), nullptr);
}
