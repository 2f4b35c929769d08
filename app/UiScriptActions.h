// Script actions of the interface: switches by name and the track row by index.
#pragma once

// "toggle NAME", "select-track INDEX", "buy-track INDEX".
void RegisterUiScriptActions();
