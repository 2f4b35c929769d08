// The camera rig's view switcher; the chosen view is shared by every track's rig.
#pragma once
#include "core/Prefs.h"
#include "platform/Component.h"

class CameraManagment : public ComponentOf<CameraManagment> {
public:
    static int32_t CameraView() { return PrefStore::Main().GetInt("CameraView", 0); }
    static void SetCameraView(int32_t v) { PrefStore::Main().SetInt("CameraView", v); }
};
