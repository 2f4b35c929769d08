// Where the game keeps its save data by default.
#pragma once
#include <filesystem>

// $XDG_DATA_HOME/furlong when that is set to an absolute path, else $HOME/.local/share/furlong (the home
// folder from the user database when HOME is unset).
std::filesystem::path DefaultSaveFolder();
