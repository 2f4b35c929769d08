// Calls an animation can make at its end: hide or remove the object it plays on.
#pragma once
#include "platform/Component.h"

class AnimationEvent : public ComponentOf<AnimationEvent> {
public:
    void Desable_Obj();
    void Destroid_obj();
};
