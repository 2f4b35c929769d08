// Number texts in the fixed forms the game shows and logs ("." always; no regional settings).
#pragma once
#include <string>

// The general form of a 32-bit float: at most 7 significant digits, no trailing zeros.
std::string GeneralFloatText(float value);
// Exactly `decimals` digits after the point ("0.000" pattern), halves away from zero.
std::string FixedText(double value, int decimals);
