// Coin labels: one decimal at most, K/M/B, the 7-digit rounding and its carry.
#include <gtest/gtest.h>

#include <iterator>

#include "core/AbbrevationUtility.h"
#include "core/NumberText.h"

namespace {
struct Case {
    float in;
    const char* out;
};
const Case kCases[] = {
    {0, "0"},           {999, "999"},         {12.5f, "12.5"},          {1000, "1K"},
    {1500, "1.5K"},     {1049, "1K"},         {1050, "1.1K"},           {999949, "999.9K"},
    {999950, "1000K"},  {1000000, "1M"},      {2.5e9f, "2.5B"},         {-1500, "-1.5K"},
    {-1000, "-1K"},     {1234567, "1.2M"},    {5e12f, "5000B"},         {8, "8"},
    {9223372036854775807.0f, "9223372000B"},
};
}  // namespace

TEST(AbbreviateNumber, Table) {
    for (const Case& c : kCases) EXPECT_EQ(AbbrevationUtility::AbbreviateNumber(c.in), c.out) << c.in;
}

// The last texts are kept; more amounts than are kept, asked for in turn and again, each read right.
TEST(AbbreviateNumber, KeptTextsFollowTheNumberAskedFor) {
    for (int round = 0; round < 3; ++round) {
        for (const Case& c : kCases) EXPECT_EQ(AbbrevationUtility::AbbreviateNumber(c.in), c.out) << c.in;
        for (auto it = std::rbegin(kCases); it != std::rend(kCases); ++it)
            EXPECT_EQ(AbbrevationUtility::AbbreviateNumber(it->in), it->out) << it->in;
    }
    EXPECT_EQ(AbbrevationUtility::AbbreviateNumber(-0.0f), "0");
    EXPECT_EQ(AbbrevationUtility::AbbreviateNumber(0.0f), "0");
}

TEST(NumberText, GeneralAndFixedForms) {
    EXPECT_EQ(GeneralFloatText(50.0f), "50");
    EXPECT_EQ(GeneralFloatText(100.0f / 9.0f), "11.11111");
    EXPECT_EQ(GeneralFloatText(3.0f), "3");
    EXPECT_EQ(FixedText(4, 3), "4.000");
    EXPECT_EQ(FixedText(2.5, 3), "2.500");
    EXPECT_EQ(FixedText(0.0005, 3), "0.001");
}
