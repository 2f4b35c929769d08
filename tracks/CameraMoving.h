// A view that follows the lead horse of the current track, turns to look at it, or both.
#pragma once
#include "platform/Component.h"
#include "platform/Math.h"

class SceneObject;

class CameraMoving : public ComponentOf<CameraMoving> {
public:
    Vector3 Offset;
    float temp = 0;  // distance kept behind the horse along the camera's own forward direction
    bool MoveWithObject = false;
    bool OnliyRotation = false;

    // The oldest permanent horse of the current track, or null when the track has none.
    static SceneObject* LeadHorse();
    void Update() override;
};
