// Background scrolling.
#include "tracks/ScrollBackGround.h"

#include "platform/Model.h"
#include "platform/SceneObject.h"

// Moves the picture's texture by Offset on each physics step, and does nothing without a Model.
void ScrollBackGround::FixedUpdate() {
    if (Model* picture = Object()->GetComponent<Model>()) {
        picture->textureOffset.x += Offset.x;
        picture->textureOffset.y += Offset.y;
    }
}
