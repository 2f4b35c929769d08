// A track's finish line: every horse that runs through it pays the track's earning, and on the
// track in view also gives experience.
#pragma once
#include "platform/Component.h"

class MapManagment;

class FinishPoint : public ComponentOf<FinishPoint> {
public:
    MapManagment* mapManagment = nullptr;
    SceneObject* Ps_right = nullptr;
    SceneObject* Ps_Left = nullptr;

    // Pays one crossing; `Double` forces the double payment.
    void HoresEarning(bool Double);

    void Update() override;
    void OnTriggerEnter(Collider& other) override;
};
