// UTF-8 decoding with one U+FFFD per maximal ill-formed subpart.
#include <gtest/gtest.h>

#include <string>

#include "platform/Utf8.h"

TEST(Utf8Decode, MapsTheMd5OfAbcToFifteenCharacters) {
    // Sixteen bytes give fifteen characters because only d6 96 forms a pair, U+0596. The lead byte
    // e1 is followed by 7f, which cannot continue it, so e1 alone is replaced and 7f is kept.
    const std::string digest = "\x90\x01\x50\x98\x3c\xd2\x4f\xb0\xd6\x96\x3f\x7d\x28\xe1\x7f\x72";
    const std::u32string expected = {0xFFFD, 0x0001, 0x0050, 0xFFFD, 0x003C, 0xFFFD, 0x004F, 0xFFFD,
                                     0x0596, 0x003F, 0x007D, 0x0028, 0xFFFD, 0x007F, 0x0072};
    EXPECT_EQ(Utf8::Decode(digest), expected);
}

// A sequence that starts validly and breaks off gives one replacement: f1 80 80 becomes a single
// U+FFFD. In e0 80 af the 80 is not allowed after e0, so none of the bytes join and each gives its
// own.
TEST(Utf8Decode, ReplacesEachMaximalSubpart) {
    const struct {
        const char* name;
        // A std::string can hold a NUL, but the case with one must pass its length. Some literals
        // are split, as in "\xc2" "b", because a hex escape would otherwise take the b as another
        // digit.
        std::string bytes;
        std::u32string expected;
    } cases[] = {
        {"NUL and ASCII", std::string("\0a\x7f", 3), {0, 'a', 0x7F}},
        {"two, three and four bytes", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x90\x8e", {0xE9, 0x20AC, 0x1F40E}},
        {"replacement character itself", "\xef\xbf\xbd", {0xFFFD}},
        {"Unicode example", "a\xf1\x80\x80\xe1\x80\xc2" "b\x80" "c\x80\xbf" "d",
         {'a', 0xFFFD, 0xFFFD, 0xFFFD, 'b', 0xFFFD, 'c', 0xFFFD, 0xFFFD, 'd'}},
        {"over-long two bytes", "\xc0\xaf", {0xFFFD, 0xFFFD}},
        {"over-long three bytes", "\xe0\x80\xaf", {0xFFFD, 0xFFFD, 0xFFFD}},
        {"encoded surrogate", "\xed\xa0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},
        {"never a lead byte", "\xf5\xff", {0xFFFD, 0xFFFD}},
        {"truncated at the end", "x\xf0\x9f\x90", {'x', 0xFFFD}},
        {"lead before ASCII", "\xe2\x82" "A", {0xFFFD, 'A'}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf8::Decode(c.bytes), c.expected);
    }
}

TEST(Utf8Sanitize, KeepsWellFormedTextAndAlwaysGivesWellFormedText) {
    const std::string wellFormed = "Pferd \xe2\x80\x93 \xe2\x98\x83 \xf0\x9f\x90\x8e";
    EXPECT_EQ(Utf8::Sanitize(wellFormed), wellFormed);
    // Every two-byte prefix with an ASCII, a lowest or a highest continuation byte after it: the
    // output agrees with decoding and re-encoding, and is well-formed (it sanitises to itself).
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b)
            for (int c : {0x41, 0x80, 0xBF}) {
                // The braces make a string of exactly three bytes, even when some of them are
                // zero.
                const std::string bytes = {static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)};
                const std::string clean = Utf8::Sanitize(bytes);
                // ASSERT stops at the first mismatch; there are 256 * 256 * 3 = 196608
                // combinations, and one broken rule could otherwise print thousands of failures.
                ASSERT_EQ(clean, Utf8::Encode(Utf8::Decode(bytes))) << a << ' ' << b << ' ' << c;
                ASSERT_EQ(Utf8::Sanitize(clean), clean) << a << ' ' << b << ' ' << c;
            }
}
