// MD5, Triple DES and Base64 from OpenSSL's libcrypto (EVP interface).
#include "platform/Crypto.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <climits>
#include <memory>

namespace Crypto {
namespace {
struct MdFree {
    void operator()(EVP_MD* md) const { EVP_MD_free(md); }
};
struct CipherFree {
    void operator()(EVP_CIPHER* cipher) const { EVP_CIPHER_free(cipher); }
};
struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

// Fetched once: an implicit fetch on every call costs more than enciphering a short value.
struct Algorithms {
    std::unique_ptr<EVP_MD, MdFree> md5;
    std::unique_ptr<EVP_CIPHER, CipherFree> tripleDes;
};

[[noreturn]] void Fail(const std::string& what) {
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    std::string message = what;
    if (code != 0) {
        char reason[256];
        ERR_error_string_n(code, reason, sizeof reason);
        message += ": ";
        message += reason;
    }
    throw CryptoError(message);
}

const Algorithms& Algs() {
    static const Algorithms algs = [] {
        Algorithms a;
        a.md5.reset(EVP_MD_fetch(nullptr, "MD5", nullptr));
        a.tripleDes.reset(EVP_CIPHER_fetch(nullptr, "DES-EDE-ECB", nullptr));
        if (!a.md5 || !a.tripleDes) {
            // OpenSSL 3.0 serves both from the default provider; builds that moved them to the legacy
            // one need it loaded next to the default.
            ERR_clear_error();
            OSSL_PROVIDER_load(nullptr, "legacy");
            OSSL_PROVIDER_load(nullptr, "default");
            if (!a.md5) a.md5.reset(EVP_MD_fetch(nullptr, "MD5", nullptr));
            if (!a.tripleDes) a.tripleDes.reset(EVP_CIPHER_fetch(nullptr, "DES-EDE-ECB", nullptr));
        }
        if (!a.md5) Fail("MD5 is not available");
        if (!a.tripleDes) Fail("DES-EDE-ECB is not available");
        return a;
    }();
    return algs;
}

int CheckedLength(size_t size) {
    // EVP lengths are int; the block functions also need room for the padded or encoded output.
    if (size > static_cast<size_t>(INT_MAX / 2)) throw CryptoError("input too large");
    return static_cast<int>(size);
}

// One context per thread, made once: creating a context costs more than enciphering a short value.
// The first use binds the cipher; later ones only re-key it (a null cipher keeps the bound one), and
// every init clears what an earlier, possibly failed, operation left.
EVP_CIPHER_CTX* CipherContext(const TripleDesKey& key, bool encrypt) {
    thread_local std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx;
    const EVP_CIPHER* cipher = nullptr;
    if (!ctx) {
        ctx.reset(EVP_CIPHER_CTX_new());
        if (!ctx) Fail("cannot make a cipher context");
        cipher = Algs().tripleDes.get();
    }
    if (EVP_CipherInit_ex2(ctx.get(), cipher, key.data(), nullptr, encrypt ? 1 : 0, nullptr) != 1) {
        ctx.reset();
        Fail("cannot set up Triple DES");
    }
    return ctx.get();
}

Bytes RunCipher(const TripleDesKey& key, std::span<const uint8_t> in, bool encrypt) {
    const int inLength = CheckedLength(in.size());
    EVP_CIPHER_CTX* ctx = CipherContext(key, encrypt);
    Bytes out(in.size() + 8);
    int written = 0;
    if (inLength > 0 && EVP_CipherUpdate(ctx, out.data(), &written, in.data(), inLength) != 1)
        Fail(encrypt ? "Triple DES encryption failed" : "Triple DES decryption failed");
    int last = 0;
    if (EVP_CipherFinal_ex(ctx, out.data() + written, &last) != 1)
        Fail(encrypt ? "Triple DES encryption failed" : "bad Triple DES padding");
    out.resize(static_cast<size_t>(written + last));
    return out;
}

int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}
}  // namespace

Md5Digest Md5(std::span<const uint8_t> data) {
    thread_local std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    if (!ctx) Fail("cannot make a digest context");
    Md5Digest digest{};
    unsigned int length = 0;
    if (EVP_DigestInit_ex2(ctx.get(), Algs().md5.get(), nullptr) != 1 ||
        EVP_DigestUpdate(ctx.get(), data.data(), data.size()) != 1 ||
        EVP_DigestFinal_ex(ctx.get(), digest.data(), &length) != 1 || length != digest.size())
        Fail("MD5 failed");
    return digest;
}

Bytes TripleDesEcbEncrypt(const TripleDesKey& key, std::span<const uint8_t> plain) {
    return RunCipher(key, plain, true);
}

Bytes TripleDesEcbDecrypt(const TripleDesKey& key, std::span<const uint8_t> cipher) {
    if (cipher.empty() || cipher.size() % 8 != 0)
        throw CryptoError("Triple DES ciphertext of " + std::to_string(cipher.size()) +
                          " bytes is not whole blocks");
    return RunCipher(key, cipher, false);
}

std::string Base64Encode(std::span<const uint8_t> data) {
    const int inLength = CheckedLength(data.size());
    std::string text(4 * ((data.size() + 2) / 3) + 1, '\0');  // EVP_EncodeBlock adds a NUL
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), data.data(), inLength);
    text.resize(static_cast<size_t>(written));
    return text;
}

Bytes Base64Decode(std::string_view text) {
    // EVP_DecodeBlock skips blanks and keeps padding bytes, so the text is checked here first.
    if (text.size() % 4 != 0) throw Base64Error("Base64 text length is not a multiple of 4");
    if (text.empty()) return {};
    if (text.size() > static_cast<size_t>(INT_MAX / 2)) throw Base64Error("Base64 text too large");
    size_t padding = 0;
    if (text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    for (size_t i = 0; i < text.size() - padding; ++i)
        if (Base64Value(text[i]) < 0) throw Base64Error("not a Base64 character at " + std::to_string(i));
    const int lastValue = Base64Value(text[text.size() - padding - 1]);
    if ((padding == 2 && (lastValue & 0x0F) != 0) || (padding == 1 && (lastValue & 0x03) != 0))
        throw Base64Error("Base64 text has bits after its last byte");
    Bytes out(text.size() / 4 * 3);
    const int decoded = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                        static_cast<int>(text.size()));
    if (decoded < 0 || static_cast<size_t>(decoded) != out.size()) throw Base64Error("Base64 decoding failed");
    out.resize(out.size() - padding);
    return out;
}
}  // namespace Crypto
