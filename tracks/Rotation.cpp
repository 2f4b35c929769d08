// A decoration turning on the physics step.
#include "tracks/Rotation.h"

#include "platform/SceneObject.h"

void Rotation::FixedUpdate() {
    // As SceneObject::Rotate(Diraction) does, without making the same turn again every step.
    const Quaternion& turn = turn_.Of(Diraction, [](Vector3 d) { return Quaternion::Euler(d); });
    SceneObject* o = Object();
    o->Local().rotation = (o->Local().rotation * turn).Normalized();
}
