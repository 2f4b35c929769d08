// The tutorial's pointing hand: every frame while the hand is shown, it moves onto the current
// step's target (a point of the first track or a control), turns to the step's angle and shows its
// pointer picture only while the panels of that step allow.
#pragma once
#include <cstdint>
#include <optional>

#include "platform/Component.h"
#include "platform/LastResult.h"
#include "platform/Math.h"
#include "platform/Ui.h"

class TutorialHand : public ComponentOf<TutorialHand> {
public:
    Canvas* canvas = nullptr;

    // Where a step points: a control (whose rectangle centre is the point) or, at step 0, a point
    // of the scene; the angle to turn to, if the step turns the hand; whether the pointer shows
    // (nullopt: left as it is).
    struct Aim {
        SceneObject* control = nullptr;
        std::optional<Vector2> point;  // canvas pixels
        std::optional<float> angle;
        std::optional<bool> pointerShown;
    };
    // The aim of `step` in the present scene; steps outside 0-10 aim nowhere and hide the pointer.
    Aim AimOf(int32_t step) const;

    void Start() override;
    void Update() override;

private:
    // The turn of the last angle: most steps hold one angle for many frames.
    LastResult<float, Quaternion> turn_;
};
