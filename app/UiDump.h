// The UI as JSON: one entry per named element with its state, for scripts and tests.
#pragma once
#include <string>

#include <nlohmann/json.hpp>

class Scene;

nlohmann::json DumpUi(const Scene& scene);
// Writes the dump to a file, or to stdout for "-".
// False (with an error line) when the file cannot be written.
bool WriteUiDump(const Scene& scene, const std::string& path);
