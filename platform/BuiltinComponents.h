// Registers the engine's own component types with the scene loader.
#pragma once

void RegisterBuiltinComponents();
