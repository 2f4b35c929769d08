// Animation-end calls.
#include "tracks/AnimationEvent.h"

#include "platform/Scene.h"

// Lets an animation hide its own object or destroy it.
void AnimationEvent::Desable_Obj() { Object()->SetActive(false); }

void AnimationEvent::Destroid_obj() { GetScene()->Destroy(Object()); }
