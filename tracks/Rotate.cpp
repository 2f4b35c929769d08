// A decoration turning on the frame clock.
#include "tracks/Rotate.h"

#include "platform/Clock.h"
#include "platform/SceneObject.h"

// Start fixes the tilts once; each Update advances only the y angle, 2 degrees for a 0.02 s frame.
void Rotate::Start() {
    angle = Object()->EulerAngles();
    tiltX_ = Quaternion::AngleAxis(angle.x, Vector3::Right());
    tiltZ_ = Quaternion::AngleAxis(angle.z, Vector3::Forward());
}

void Rotate::Update() {
    angle.y += FrameClock::deltaTime * kDegreesPerSecond;
    // The rightmost factor acts first: z, then x, then y.
    Object()->SetRotation(Quaternion::AngleAxis(angle.y, Vector3::Up()) * tiltX_ * tiltZ_);
}
