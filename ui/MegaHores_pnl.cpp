// The mega-horse panel's tutorial steps.
#include "ui/MegaHores_pnl.h"

#include "ui/TutorialStep.h"

void MegaHores_pnl::OnEnable() { TutorialStep::Advance(4, 5); }

void MegaHores_pnl::OnDisable() { TutorialStep::HideAt({5}); }
