// A decoration turning on the frame clock.
#include "tracks/Rotate.h"

#include "platform/Clock.h"
#include "platform/SceneObject.h"

void Rotate::Start() { angle = Object()->EulerAngles(); }

void Rotate::Update() {
    angle.y += FrameClock::deltaTime * kDegreesPerSecond;
    Object()->SetEulerAngles(angle);
}
