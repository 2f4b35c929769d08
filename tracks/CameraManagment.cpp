// View switching on a camera rig.
#include "tracks/CameraManagment.h"

#include "platform/SceneObject.h"

// Activates the child whose index equals the view and deactivates the others; enabling the rig
// applies the stored view, and a press shows the next one, then stores it.
void CameraManagment::ShowOnly(int32_t view) {
    for (int k = 0; k < kViews; ++k)
        if (SceneObject* child = Object()->Child(k)) child->SetActive(k == view);
}

void CameraManagment::OnEnable() { ShowOnly(CameraView()); }

void CameraManagment::ChangeCamera_btn() {
    const int32_t v = CameraView();
    const int32_t next = v >= 0 && v < kViews - 1 ? v + 1 : 0;
    ShowOnly(next);
    SetCameraView(next);
}
