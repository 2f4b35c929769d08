// Tutorial step changes and pointer hides for the collection's panels.
#include "ui/TutorialStep.h"

#include "core/GameManager.h"
#include "ui/UiManager.h"

namespace {
// Changes the stored tutorial step and switches the hand to match. Advance does nothing unless the
// tutorial is exactly at its starting step, so repeated calls are harmless. HideAt leaves the step
// unchanged.
void ShowHand(bool shown) {
    if (UiManager::inst && UiManager::inst->Hand) UiManager::inst->Hand->SetActive(shown);
}
}  // namespace

bool TutorialStep::Advance(int32_t from, int32_t to) {
    if (GameManager::GameTutorial != from) return false;
    GameManager::GameTutorial = to;
    ShowHand(true);
    return true;
}

void TutorialStep::HideAt(std::initializer_list<int32_t> steps) {
    const int32_t step = GameManager::GameTutorial;
    for (int32_t s : steps)
        if (s == step) {
            ShowHand(false);
            return;
        }
}
