// A decoration turning on the physics step.
#include "tracks/Rotation.h"

#include "platform/SceneObject.h"

void Rotation::FixedUpdate() {
    if (!hasTurn_ || !(turnOf_ == Diraction)) {
        turnOf_ = Diraction;
        turn_ = Quaternion::Euler(Diraction);
        hasTurn_ = true;
    }
    // As SceneObject::Rotate(Diraction) does, without making the same turn again every step.
    SceneObject* o = Object();
    o->localRotation = (o->localRotation * turn_).Normalized();
}
