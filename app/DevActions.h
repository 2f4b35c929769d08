// The game's play-testing actions for the developer overlay.
#pragma once

void RegisterDevActions();
