// Content readers for the game-state components.
#pragma once

void RegisterCoreComponents();
