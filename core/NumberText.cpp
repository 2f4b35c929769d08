// Fixed number forms shared by labels and logs.
#include "core/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

std::string GeneralFloatText(float value) {
    // to_chars with a precision writes what printf("%.7g") writes, without printf's parsing and locale.
    char buf[64];
    std::string s(buf, std::to_chars(buf, buf + sizeof buf, static_cast<double>(value), std::chars_format::general, 7).ptr);
    if (auto p = s.find('e'); p != std::string::npos) {
        const int exp = std::atoi(s.c_str() + p + 1);
        char eb[16];
        std::snprintf(eb, sizeof eb, "E%c%02d", exp < 0 ? '-' : '+', std::abs(exp));
        s = s.substr(0, p) + eb;
    }
    if (s == "-0") s = "0";
    return s;
}

std::string FixedText(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    // Round half away from zero on the value as stored, nudged for binary representation.
    double r = std::round(value * scale + (value >= 0 ? 1e-9 : -1e-9)) / scale;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, r);
    std::string s = buf;
    if (s.rfind("-0.", 0) == 0 && std::strtod(s.c_str(), nullptr) == 0.0) s = s.substr(1);
    return s;
}
