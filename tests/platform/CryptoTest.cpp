// Known-answer and rejection tests of MD5, Triple DES and Base64.
#include <gtest/gtest.h>

#include <string>

#include "platform/Crypto.h"

namespace {
// Checks MD5, two-key Triple DES in ECB mode and Base64 against known answers, round trips and
// malformed input. The hex helpers turn readable vectors into the byte and key types of Crypto and
// back, while AsBytes and AsText do the same for plain text. The rejection tests expect a
// CryptoError or a Base64Error, never a partial result.
std::string Hex(std::span<const uint8_t> bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (uint8_t b : bytes) {
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return out;
}

// Each pair of digits becomes one byte, so "0123" gives 0x01 and 0x23; a single digit left at the
// end is ignored.
Crypto::Bytes FromHex(std::string_view hex) {
    Crypto::Bytes out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}

// The copy does not check bounds, so the text must not hold more bytes than the key. A shorter
// text leaves the remaining key bytes zero.
Crypto::TripleDesKey KeyFromHex(std::string_view hex) {
    Crypto::TripleDesKey key{};
    const auto bytes = FromHex(hex);
    std::copy(bytes.begin(), bytes.end(), key.begin());
    return key;
}
}  // namespace

TEST(CryptoMd5, MatchesRfc1321Vectors) {
    const struct {
        std::string input, digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(Hex(Crypto::Md5(c.input)), c.digest);
    }
}

TEST(CryptoTripleDes, EqualHalvesActAsSingleDes) {
    // With K1 = K2, encrypt-decrypt-encrypt is single DES: the classic DES example must come out.
    const auto key = KeyFromHex("133457799bbcdff1133457799bbcdff1");
    const auto cipher = Crypto::TripleDesEcbEncrypt(key, FromHex("0123456789abcdef"));
    // This asserts and does not merely expect, because the span below needs eight bytes to exist.
    // The second block holds only encrypted padding, so the classic example is compared with the
    // first block alone.
    ASSERT_EQ(cipher.size(), 16u);  // a whole block of padding follows a whole block of data
    EXPECT_EQ(Hex(std::span(cipher).first(8)), "85e813540f0ab405");
}

TEST(CryptoTripleDes, TwoKeyVectorUsesFirstHalfTwice) {
    // Produced with the three-key cipher and key K1 K2 K1, so it pins which half is used twice.
    const auto key = KeyFromHex("0123456789abcdeffedcba9876543210");
    // These 25 characters take 7 bytes of padding to fill four blocks, so the expected text covers
    // 32 bytes.
    const std::string plain = "The quick brown fox jumps";
    const auto cipher = Crypto::TripleDesEcbEncrypt(key, Crypto::AsBytes(plain));
    EXPECT_EQ(Hex(cipher), "ae904afd69fe1c514be1efd932e34fac4bbc5fdd3ab5e1b2e12aded2a33e081a");
    EXPECT_EQ(Crypto::AsText(Crypto::TripleDesEcbDecrypt(key, cipher)), plain);
}

TEST(CryptoTripleDes, PadsEveryLengthToTheNextWholeBlock) {
    const auto key = KeyFromHex("00112233445566778899aabbccddeeff");
    // Lengths 0 to 24 cross three block borders: 7 bytes encrypt to 8, 8 bytes to 16, and 24 bytes
    // to 32.
    for (size_t n = 0; n <= 24; ++n) {
        SCOPED_TRACE(n);
        const std::string plain(n, 'x');
        const auto cipher = Crypto::TripleDesEcbEncrypt(key, Crypto::AsBytes(plain));
        EXPECT_EQ(cipher.size(), 8 * (n / 8 + 1));
        EXPECT_EQ(Crypto::AsText(Crypto::TripleDesEcbDecrypt(key, cipher)), plain);
    }
}

TEST(CryptoTripleDes, RejectsBrokenCiphertext) {
    const auto key = KeyFromHex("00112233445566778899aabbccddeeff");
    const auto otherKey = KeyFromHex("ffeeddccbbaa99887766554433221100");
    // Seven characters and one padding byte make a single block. The wrong key and the flipped bit
    // are noticed only by the padding check, as the ciphertext carries no checksum. Another text
    // or key could by chance decrypt to valid padding, so changing these values can make the test
    // fail.
    auto cipher = Crypto::TripleDesEcbEncrypt(key, Crypto::AsBytes(std::string("seven b")));
    auto flipped = cipher;
    flipped.back() ^= 0x01;
    const struct {
        const char* name;
        Crypto::TripleDesKey key;
        Crypto::Bytes cipher;
    } cases[] = {
        {"empty", key, {}},
        {"short block", key, Crypto::Bytes(7, 0)},
        {"block and a byte", key, Crypto::Bytes(9, 0)},
        {"wrong key", otherKey, cipher},
        {"flipped bit", key, flipped},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Empty ciphertext is refused as well, because even an empty plain text encrypts to eight
        // bytes.
        EXPECT_THROW(Crypto::TripleDesEcbDecrypt(c.key, c.cipher), CryptoError);
    }
    // A failure leaves nothing behind for the next operation.
    EXPECT_EQ(Crypto::AsText(Crypto::TripleDesEcbDecrypt(key, cipher)), "seven b");
}

TEST(CryptoBase64, MatchesRfc4648Vectors) {
    const struct {
        std::string plain, encoded;
    } cases[] = {
        {"", ""},           {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"\xfb\xff", "+/8="},
    };
    // The vectors cover endings with no, one and two padding signs. The bytes fb ff split into the
    // six-bit values 62, 63 and 60, which brings in both '+' and '/'.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoded);
        EXPECT_EQ(Crypto::Base64Encode(Crypto::AsBytes(c.plain)), c.encoded);
        EXPECT_EQ(Crypto::AsText(Crypto::Base64Decode(c.encoded)), c.plain);
    }
}

TEST(CryptoBase64, RoundTripsEveryByteValueWithoutLineBreaks) {
    Crypto::Bytes all(256 * 3);
    // Since 7 is odd, i * 7 runs through all 256 values before repeating, so each value occurs
    // three times in the 768 bytes.
    for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<uint8_t>(i * 7);
    const std::string text = Crypto::Base64Encode(all);
    // 768 bytes are 256 groups of three, each written as four characters; an added line break
    // would change the length.
    EXPECT_EQ(text.size(), 1024u);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(Crypto::Base64Decode(text), all);
}

TEST(CryptoBase64, RejectsWhatTheEncoderNeverWrites) {
    // The list has incomplete groups, misplaced or extra padding, white space, the URL alphabet, a
    // zero byte and non-ASCII text. "Zh==" and "Zm9=" have the right shape but leave unused low
    // bits set, where the encoder writes "Zg==" and "Zm8=". The explicit length 4 keeps the zero
    // byte in its string.
    const std::string cases[] = {
        "Zg",       "Zg=",       "Zm9vY",        "Zg==Zg==", "Z===",     "====",     "Zm9v\n",
        " Zm9",     "Zm-v",      "Zm_v",         "Zh==",     "Zm9=",     std::string("Zm9\0", 4),
        "Zm9v====", "\xc3\xa9Zm"};
    for (const auto& text : cases) {
        SCOPED_TRACE(text);
        EXPECT_THROW(Crypto::Base64Decode(text), Base64Error);
    }
}
