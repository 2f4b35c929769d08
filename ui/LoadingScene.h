// The loading screen: the version and a progress bar while the game scene loads in the background.
#pragma once
#include <memory>

#include "platform/Component.h"
#include "platform/Scene.h"
#include "platform/Ui.h"

class LoadingScene : public ComponentOf<LoadingScene> {
public:
    Slider* ProgressBar = nullptr;
    Text* ProgressText = nullptr;
    Text* Ver_txt = nullptr;

    void Start() override;
    Routine LoadAsynchronously(int sceneIndex);
    void Load_Fake_Loading();
    // One frame of the bar for a load progress from 0 to 1.
    void ShowProgress(float progress);
};
