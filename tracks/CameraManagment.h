// The camera rig's view switcher: its first five children are the views, and the chosen view is
// one number shared by every track's rig.
#pragma once
#include <cstdint>

#include "core/RangedIntPref.h"
#include "platform/Component.h"

class CameraManagment : public ComponentOf<CameraManagment> {
public:
    static constexpr int kViews = 5;
    // A stored view outside 0-4 (an unreadable one reads as -1) shows no view until the next press.
    static inline RangedIntPref CameraViewPref{"CameraView", 0, 0, kViews - 1, -1};
    static int32_t CameraView() { return CameraViewPref; }
    static void SetCameraView(int32_t v) { CameraViewPref = v; }

    // Steps to the next view: 0, 1, 2, 3, 4 and back to 0; any other stored value goes to 0.
    void ChangeCamera_btn();
    void OnEnable() override;

private:
    void ShowOnly(int32_t view);
};
