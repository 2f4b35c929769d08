// Dust from the hooves.
#include "tracks/Foot.h"

#include "platform/Effects.h"

// Finds the effect on the first child once, then plays it on each trigger entry.
void Foot::Awake() {
    SceneObject* first = Object()->Child(0);
    ParticleSystem = first ? first->GetComponent<ParticleEffect>() : nullptr;
}

void Foot::OnTriggerEnter(Collider&) {
    if (ParticleSystem) ParticleSystem->Play();
}
