// A decoration turning on the physics step.
#include "tracks/Rotation.h"

#include "platform/SceneObject.h"

void Rotation::FixedUpdate() { Object()->Rotate(Diraction); }
