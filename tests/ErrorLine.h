// Whether a captured log holds an error line that names a stored key and its value.
#pragma once
#include <string>
#include <string_view>

#include "platform/Log.h"

inline bool ErrorNames(const Log::Capture& log, std::string_view key, std::string_view value) {
    const std::string quoted = "\"" + std::string(key) + "\"";
    for (const auto& l : log.Lines())
        if (l.level == Log::Level::Error && l.text.find(quoted) != std::string::npos && l.text.find(value) != std::string::npos)
            return true;
    return false;
}
