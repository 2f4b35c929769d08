// A hoof trigger of a horse: puffs dust whenever something enters it.
#pragma once
#include "platform/Component.h"

class ParticleEffect;

class Foot : public ComponentOf<Foot> {
public:
    ParticleEffect* ParticleSystem = nullptr;  // from the foot's first child
    void Awake() override;
    void OnTriggerEnter(Collider& other) override;
};
