// UTF-8 decoding with replacement of ill-formed units, and encoding.
#include "platform/Utf8.h"

#include <cstdint>

namespace Utf8 {
namespace {
constexpr char32_t kReplacement = 0xFFFD;

// Length of the sequence a lead byte opens, and the range its second byte must fall in (this range
// excludes over-long forms, surrogates and code points beyond U+10FFFF). Length 0: not a lead byte.
struct Lead {
    int length;
    uint8_t secondMin, secondMax;
};
Lead LeadOf(uint8_t b) {
    if (b >= 0xC2 && b <= 0xDF) return {2, 0x80, 0xBF};
    if (b == 0xE0) return {3, 0xA0, 0xBF};
    if (b == 0xED) return {3, 0x80, 0x9F};
    if (b >= 0xE1 && b <= 0xEF) return {3, 0x80, 0xBF};
    if (b == 0xF0) return {4, 0x90, 0xBF};
    if (b >= 0xF1 && b <= 0xF3) return {4, 0x80, 0xBF};
    if (b == 0xF4) return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

// Calls emit(codePoint, first, length) for each character or ill-formed unit (as U+FFFD) in order.
template <class Emit>
void Scan(std::string_view bytes, Emit emit) {
    const size_t n = bytes.size();
    size_t i = 0;
    while (i < n) {
        const auto b = static_cast<uint8_t>(bytes[i]);
        if (b < 0x80) {
            emit(char32_t{b}, i, size_t{1});
            ++i;
            continue;
        }
        const Lead lead = LeadOf(b);
        if (lead.length == 0) {
            emit(kReplacement, i, size_t{0});
            ++i;
            continue;
        }
        char32_t code = b & (0xFF >> (lead.length + 1));
        size_t taken = 1;  // bytes of the sequence accepted so far
        for (; taken < static_cast<size_t>(lead.length) && i + taken < n; ++taken) {
            const auto c = static_cast<uint8_t>(bytes[i + taken]);
            const uint8_t lo = taken == 1 ? lead.secondMin : 0x80;
            const uint8_t hi = taken == 1 ? lead.secondMax : 0xBF;
            if (c < lo || c > hi) break;
            code = (code << 6) | (c & 0x3F);
        }
        if (taken == static_cast<size_t>(lead.length))
            emit(code, i, taken);
        else
            emit(kReplacement, i, size_t{0});  // length 0: not in the input as such
        i += taken;
    }
}
}  // namespace

std::u32string Decode(std::string_view bytes) {
    std::u32string out;
    out.reserve(bytes.size());
    Scan(bytes, [&](char32_t code, size_t, size_t) { out.push_back(code); });
    return out;
}

std::string Encode(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = kReplacement;
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::string Sanitize(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    // Well-formed characters are copied as they are; only ill-formed units are re-encoded.
    Scan(bytes, [&](char32_t, size_t first, size_t length) {
        if (length > 0)
            out.append(bytes.data() + first, length);
        else
            out.append("\xEF\xBF\xBD");
    });
    return out;
}
}  // namespace Utf8
