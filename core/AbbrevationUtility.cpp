// Abbreviation: the quotient is taken to 7 significant digits, then rounded to one decimal place.
#include "core/AbbrevationUtility.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "core/NumberText.h"

namespace {
const std::map<int, std::string>& Abbrevations() {
    static const std::map<int, std::string> abbrevations = {{1000, "K"}, {1000000, "M"}, {1000000000, "B"}};
    return abbrevations;
}

// q (>= 1 in magnitude) with one decimal digit, rounding its 7-significant-digit form half away from zero.
std::string OneDecimal(float q) {
    const bool negative = q < 0;
    // to_chars with a precision writes what printf("%.6e") writes, without printf's parsing and locale.
    char buf[64];
    *std::to_chars(buf, buf + sizeof buf - 1, static_cast<double>(std::fabs(q)), std::chars_format::scientific, 6).ptr = '\0';
    // buf: d.dddddde+XX
    std::string digits;
    digits += buf[0];
    digits += std::string(buf + 2, 6);
    const int exp = std::atoi(std::strchr(buf, 'e') + 1);
    const int keep = exp + 2;  // digits up to one after the point
    while (static_cast<int>(digits.size()) < keep + 1) digits += '0';
    std::string kept = digits.substr(0, static_cast<size_t>(keep));
    if (digits[static_cast<size_t>(keep)] >= '5') {
        int i = keep - 1;
        while (i >= 0 && kept[static_cast<size_t>(i)] == '9') kept[static_cast<size_t>(i--)] = '0';
        if (i < 0)
            kept.insert(kept.begin(), '1');
        else
            ++kept[static_cast<size_t>(i)];
    }
    std::string whole = kept.substr(0, kept.size() - 1);
    return (negative ? "-" : "") + whole + "." + kept.back();
}

std::string Abbreviate(float number) {
    const auto& table = Abbrevations();
    for (auto it = table.rbegin(); it != table.rend(); ++it) {
        const float t = static_cast<float>(it->first);
        if (std::fabs(number) >= t) {
            const float q = number / t;
            const std::string text = OneDecimal(q);
            const auto dot = text.find('.');
            const std::string w = text.substr(0, dot);
            const char d = text[dot + 1];
            return d == '0' ? w + it->second : w + "." + d + it->second;
        }
    }
    return GeneralFloatText(number);
}
}  // namespace

std::string AbbrevationUtility::AbbreviateNumber(float number) {
    // The labels ask for the same few amounts again and again (a track's earning at every crossing,
    // the balance until the next one), and formatting is most of a label's cost: the last texts are
    // kept by the number's bits, of which the text is a function.
    struct Kept {
        uint32_t bits = 0;
        bool made = false;
        std::string text;
    };
    thread_local std::array<Kept, 8> kept;
    const uint32_t bits = std::bit_cast<uint32_t>(number);
    Kept& k = kept[(bits * 2654435761u) >> 29];
    if (!k.made || k.bits != bits) k = {bits, true, Abbreviate(number)};
    return k.text;
}
