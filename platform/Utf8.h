// UTF-8 decoding that never fails: each ill-formed unit becomes one U+FFFD.
#pragma once
#include <string>
#include <string_view>

namespace Utf8 {
// Code points of `bytes`. Well-formed sequences become their characters; each maximal subpart of an
// ill-formed sequence (a stray byte, or the longest prefix of a sequence that could still have been
// well-formed) becomes one U+FFFD, as browsers and the Unicode standard recommend.
std::u32string Decode(std::string_view bytes);

// Well-formed UTF-8 of the code points.
std::string Encode(std::u32string_view text);

// Encode(Decode(bytes)): well-formed bytes unchanged, ill-formed units replaced by EF BF BD.
std::string Sanitize(std::string_view bytes);
}  // namespace Utf8
