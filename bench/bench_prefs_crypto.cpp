// Encrypted preference round trip (SetString + GetString of a 32-byte value) and the cost of each step.
#include <benchmark/benchmark.h>

#include <string>

#include "core/PlayerPrefsSerializer.h"
#include "platform/Crypto.h"
#include "platform/PrefStore.h"
#include "platform/Settings.h"
#include "platform/Utf8.h"

namespace {
using P = PlayerPrefsSerializer;
const std::string kKey = "bench.coins";
// The input is a whole number of 8-byte blocks, so padding adds a full block: 32 + 8 = 40. Base64
// turns those into 14 groups of four characters, 56.
const std::string kValue = "0123456789abcdef0123456789ABCDEF";  // 32 bytes: 40 cipher bytes, 56 Base64 chars

// Makes its own store the main one for the length of a benchmark. The destructor resets the
// pointer before the member is destroyed. It sets null and does not restore an earlier store, so
// two scopes must not overlap.
class StoreScope {
public:
    StoreScope() { PrefStore::SetMain(&store_); }
    ~StoreScope() { PrefStore::SetMain(nullptr); }
    PrefStore& Store() { return store_; }

private:
    PrefStore store_;
};

// The MD5 digest of the pass phrase, computed on the first call and kept, so the cipher benchmarks
// do not pay for it on each iteration.
const Crypto::TripleDesKey& CipherKey() {
    static const auto key = Crypto::Md5(Settings::Main().GetString("prefsPassPhrase"));
    return key;
}

void BM_EncryptedRoundTrip(benchmark::State& state) {
    StoreScope scope;
    for (auto _ : state) {
        P::SetString(kKey, kValue, true);
        benchmark::DoNotOptimize(P::GetString(kKey));
    }
}
BENCHMARK(BM_EncryptedRoundTrip);

// The same calls with encryption off; the gap to the encrypted round trip is the price of the
// cryptography. Writing and reading must use the same flag.
void BM_PlainRoundTrip(benchmark::State& state) {
    StoreScope scope;
    for (auto _ : state) {
        P::SetString(kKey, kValue, false);
        benchmark::DoNotOptimize(P::GetString(kKey, "", false));
    }
}
BENCHMARK(BM_PlainRoundTrip);

// Steps of the round trip; each runs twice in it except the cipher, Base64 and UTF-8 ones.
void BM_CipherKeyMd5(benchmark::State& state) {
    // Read before the loop so that only the digest is timed, not the settings lookup.
    const std::string phrase = Settings::Main().GetString("prefsPassPhrase");
    for (auto _ : state) benchmark::DoNotOptimize(Crypto::Md5(phrase));
}
BENCHMARK(BM_CipherKeyMd5);

void BM_KeyTransform(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(P::StoredKey(kKey));
}
BENCHMARK(BM_KeyTransform);

void BM_TripleDesEncrypt(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Crypto::TripleDesEcbEncrypt(CipherKey(), Crypto::AsBytes(kValue)));
}
BENCHMARK(BM_TripleDesEncrypt);

void BM_TripleDesDecrypt(benchmark::State& state) {
    // The cipher text is made once outside the loop, which leaves only decryption in the figure.
    const auto cipher = Crypto::TripleDesEcbEncrypt(CipherKey(), Crypto::AsBytes(kValue));
    for (auto _ : state) benchmark::DoNotOptimize(Crypto::TripleDesEcbDecrypt(CipherKey(), cipher));
}
BENCHMARK(BM_TripleDesDecrypt);

void BM_Base64Encode(benchmark::State& state) {
    const auto cipher = Crypto::TripleDesEcbEncrypt(CipherKey(), Crypto::AsBytes(kValue));
    for (auto _ : state) benchmark::DoNotOptimize(Crypto::Base64Encode(cipher));
}
BENCHMARK(BM_Base64Encode);

void BM_Base64Decode(benchmark::State& state) {
    // Encrypts first so that the decoder gets text of the length a real stored value has.
    const auto text = Crypto::Base64Encode(Crypto::TripleDesEcbEncrypt(CipherKey(), Crypto::AsBytes(kValue)));
    for (auto _ : state) benchmark::DoNotOptimize(Crypto::Base64Decode(text));
}
BENCHMARK(BM_Base64Decode);

// The value is plain ASCII, so this measures the case without multi-byte sequences.
void BM_Utf8DecodeValue(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Utf8::Sanitize(kValue));
}
BENCHMARK(BM_Utf8DecodeValue);

// Works on the store directly with key and text already transformed, which leaves out hashing,
// cipher and Base64.
void BM_StoreSetGet(benchmark::State& state) {
    StoreScope scope;
    const std::string storedKey = P::StoredKey(kKey);
    const auto text = Crypto::Base64Encode(Crypto::TripleDesEcbEncrypt(CipherKey(), Crypto::AsBytes(kValue)));
    for (auto _ : state) {
        scope.Store().SetString(storedKey, text);
        benchmark::DoNotOptimize(scope.Store().GetString(storedKey));
    }
}
BENCHMARK(BM_StoreSetGet);
}  // namespace

BENCHMARK_MAIN();
