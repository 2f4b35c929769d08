// Cryptographic and encoding primitives over byte strings: MD5, two-key Triple DES (ECB, PKCS #7) and Base64.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Raised when a cipher operation fails: a ciphertext that is not whole blocks, padding that does not
// check out (a wrong key or corrupted data), or the crypto library refusing an operation.
class CryptoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Raised when text handed to Base64Decode is not canonical standard Base64.
class Base64Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace Crypto {
using Bytes = std::vector<uint8_t>;
using Md5Digest = std::array<uint8_t, 16>;
// Two-key Triple DES key: bytes 0-7 are the first and third DES key, bytes 8-15 the second.
using TripleDesKey = std::array<uint8_t, 16>;

inline std::span<const uint8_t> AsBytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}
inline std::string_view AsText(std::span<const uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

Md5Digest Md5(std::span<const uint8_t> data);
inline Md5Digest Md5(std::string_view data) { return Md5(AsBytes(data)); }

// Triple DES, encrypt-decrypt-encrypt, ECB mode with PKCS #7 padding: n bytes of plaintext give
// 8 * (n / 8 + 1) bytes of ciphertext. Decryption throws CryptoError on a bad length or padding.
Bytes TripleDesEcbEncrypt(const TripleDesKey& key, std::span<const uint8_t> plain);
Bytes TripleDesEcbDecrypt(const TripleDesKey& key, std::span<const uint8_t> cipher);

// Standard alphabet, "=" padding, no line breaks.
std::string Base64Encode(std::span<const uint8_t> data);
// Accepts only what Base64Encode produces: whole groups of four, the standard alphabet, "=" only as
// final padding, and zero bits after the last encoded byte. Throws Base64Error otherwise.
Bytes Base64Decode(std::string_view text);
}  // namespace Crypto
