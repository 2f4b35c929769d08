// Loading screen: the platform's progress stops at 0.9 until the scene switches, hence the divisor.
#include "ui/LoadingScene.h"

#include <algorithm>

#include "core/NumberText.h"
#include "platform/Device.h"
#include "platform/Random.h"

// Starts the background load of scene 1 and redraws the bar from its progress once per frame until
// the load is done. Start resets the bar before it launches the routine, which hands each reading
// to ShowProgress.
void LoadingScene::Start() {
    if (ProgressBar) ProgressBar->SetValue(0);
    Device::SetKeepScreenAwake(true);
    if (Ver_txt) Ver_txt->text = "Ver. " + Device::Version();
    StartRoutine(LoadAsynchronously(1));
}

void LoadingScene::ShowProgress(float progress) {
    // A reading of 0.45 becomes 50 and 0.9 becomes 100; the clamp holds anything higher at 100.
    const float x = std::clamp(progress / 0.9f, 0.0f, 1.0f) * 100.0f;
    if (ProgressBar) ProgressBar->SetValue(x);
    if (ProgressText) ProgressText->text = GeneralFloatText(x) + "%";
}

Routine LoadingScene::LoadAsynchronously(int sceneIndex) {
    std::shared_ptr<AsyncSceneLoad> load = GetScene()->LoadSceneAsync(sceneIndex);
    while (!load->IsDone()) {
        ShowProgress(load->Progress());
        co_await NextFrame{};
    }
}

void LoadingScene::Load_Fake_Loading() {
    if (!ProgressBar) return;
    ProgressBar->SetValue(ProgressBar->Value() + static_cast<float>(Random::Range(10, 20)));
    if (ProgressBar->Value() >= 100) GetScene()->LoadScene(1);
    Invoke("Load_Fake_Loading", static_cast<float>(Random::Range(1, 3)), [this] { Load_Fake_Loading(); });
}
