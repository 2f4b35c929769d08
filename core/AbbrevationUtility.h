// Short labels for coin amounts: one decimal digit at most and K, M or B.
#pragma once
#include <string>

class AbbrevationUtility {
public:
    static std::string AbbreviateNumber(float number);
};
