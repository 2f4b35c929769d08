// Wall-clock stamps under a store key, and how far a stamp lies from the present.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Clock.h"

class TargetTime {
public:
    // Stamps the present (to whole seconds).
    static void SetTime(const std::string& key);
    // Stamps the present moved by the given amounts (any may be negative).
    static void SetTime(const std::string& key, int32_t TargetHores, int32_t TargetMinut, int32_t TargetSecond);
    // Whole hours from the stamp to the present; 0 when there is no stamp. Throws PrefParseError
    // for a stamp that is not a date.
    static int32_t GetDifferenceHours(const std::string& key);
    // The minutes part (-59..59) of the time from the present to the stamp.
    static int32_t GetDifferenceMinutes(const std::string& key);
    // The seconds part (-59..59) of the time from the present to the stamp.
    static int32_t GetDifferenceSecond(const std::string& key);

    // The one text form of a stamp, for writing and all reading: "M/d/yyyy h:mm:ss tt".
    static std::string Format(const LocalDateTime& t);
    static std::optional<LocalDateTime> Parse(std::string_view text);

private:
    // Format of `t` held within the years Parse reads (reported under `key` when it had to be held).
    static std::string FormatReadable(const std::string& key, const LocalDateTime& t);
};
