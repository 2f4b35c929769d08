// libFuzzer target: arbitrary stored text under an encrypted and a plain key, read back by every typed read.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/PlayerPrefsSerializer.h"
#include "core/SerializableObject.h"
#include "platform/Crypto.h"
#include "platform/PrefStore.h"
#include "platform/Settings.h"
#include "platform/Utf8.h"

#include <cereal/types/map.hpp>

namespace {
// Feeds arbitrary bytes to the preference serializer and looks for reads that fail in an
// unexpected way or values that do not survive being rewritten. The first input byte chooses how
// the rest becomes stored text; that text goes under an encrypted and a plain key, and string,
// integer, float and object reads then run on both. FuzzHorse and FuzzStable are the object types
// those reads try to load, and DamagedObject builds nearly valid inputs from them. Try swallows
// the expected error types, while Broken ends the process so that the fuzzer keeps the input.
struct FuzzHorse : SerializableObject {
    std::string name;
    int32_t speed = 0;
    std::vector<float> laps;
    bool champion = false;
    template <class Archive>
    void serialize(Archive& archive) {
        archive(name, speed, laps, champion);
    }
};

// Horses are held through base pointers, so loading has to find the concrete type at run time; the
// annex has the stable's own type, so loaded objects can nest.
struct FuzzStable : SerializableObject {
    std::vector<std::shared_ptr<SerializableObject>> horses;
    std::map<std::string, int32_t> scores;
    std::shared_ptr<FuzzStable> annex;
    template <class Archive>
    void serialize(Archive& archive) {
        archive(horses, scores, annex);
    }
};
}  // namespace

// Registration is needed because both types are loaded through SerializableObject pointers, in the
// horses list and when the base type itself is asked for.
FURLONG_REGISTER_SERIALIZABLE(FuzzHorse)
FURLONG_REGISTER_SERIALIZABLE(FuzzStable)

namespace {
using P = PlayerPrefsSerializer;
constexpr std::string_view kKey = "fuzz";
// Rewritten values go to a second key, so the text under test stays the same for each typed read.
constexpr std::string_view kCopyKey = "fuzz copy";

// Aborts and does not throw, because it is called from inside Try, where a thrown error of a
// listed type would be swallowed.
[[noreturn]] void Broken(const char* what) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

// The typed errors are the only failures a read may report; anything else escapes and crashes.
template <class Read>
void Try(Read read) {
    try {
        read();
    } catch (const Base64Error&) {
    } catch (const CryptoError&) {
    } catch (const NumberFormatError&) {
    } catch (const SerializationError&) {
    }
}

std::string Base64(std::string_view bytes) { return Crypto::Base64Encode(Crypto::AsBytes(bytes)); }

std::string Encrypted(std::string_view bytes) {
    // This has to be the key the serializer derives, or its decryption would refuse these texts
    // before reaching the parsing behind it. Being static, it is computed once per process.
    static const auto key = Crypto::Md5(Settings::Main().GetString("prefsPassPhrase"));
    return Base64(Crypto::AsText(Crypto::TripleDesEcbEncrypt(key, Crypto::AsBytes(bytes))));
}

// A stable built from the payload, serialised, then damaged at one place the payload chooses, so the
// search starts from nearly valid objects.
std::string DamagedObject(std::string_view payload) {
    if (payload.size() < 4) return std::string(payload);
    // Two bytes, low one first, form the damage position: 0x2C 0x01 gives 300. The casts to
    // uint8_t keep a byte above 127 from extending its sign over the other one.
    const auto at = static_cast<size_t>(static_cast<uint8_t>(payload[0]) | static_cast<uint8_t>(payload[1]) << 8);
    const auto flip = static_cast<char>(payload[2]);
    const bool truncate = (payload[3] & 1) != 0;
    payload.remove_prefix(4);
    auto stable = std::make_shared<FuzzStable>();
    // Up to four payload bytes each shape one horse. A byte of 5 gives a name of up to five
    // characters starting at that byte, speed 5, one lap (5 & 3) and champion set. Horses with
    // equal names share one score entry, which keeps the last speed.
    for (size_t i = 0; i < payload.size() && i < 4; ++i) {
        auto horse = std::make_shared<FuzzHorse>();
        horse->name = std::string(payload.substr(i, static_cast<size_t>(payload[i]) & 15));
        horse->speed = payload[i];
        horse->laps.assign(static_cast<size_t>(payload[i]) & 3, 1.5f);
        horse->champion = (payload[i] & 1) != 0;
        stable->horses.push_back(horse);
        stable->scores[horse->name] = horse->speed;
    }
    if (payload.size() > 8) stable->annex = std::make_shared<FuzzStable>();
    std::string bytes = BinaryObjectSerializer().Serialize(stable);
    // An empty result must leave here, as the modulo below would divide by zero.
    if (bytes.empty()) return bytes;
    const size_t pos = at % bytes.size();
    // With position 300 and 120 bytes, the damage falls at 60: either the first 60 bytes are kept
    // or byte 60 is flipped. A flip value of 0 leaves the object whole, so valid objects are tried
    // too.
    if (truncate) bytes.resize(pos);
    else bytes[pos] ^= flip;
    return bytes;
}

template <class T>
void ReadObject(bool encrypt) {
    Try([&] {
        const auto object = P::GetData<T>(kKey, "", encrypt);
        // Loading nothing is an accepted outcome; only an object that did load has to survive the
        // second trip.
        if (!object) return;
        // What was loaded must store and load again.
        P::SetData(kCopyKey, object, encrypt);
        if (!P::GetData<T>(kCopyKey, "", encrypt)) Broken("a loaded object does not load again");
        P::DeleteKey(kCopyKey, encrypt);
    });
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static PrefStore store;
    PrefStore::SetMain(&store);
    if (size == 0) return 0;
    // A first byte of 7 selects mode 2. The empty input has already returned, so this byte exists;
    // a one-byte input leaves an empty payload.
    const int mode = data[0] % 5;
    const std::string_view payload(reinterpret_cast<const char*>(data) + 1, size - 1);

    // Mode 0: the bytes are the stored text; 1: their Base64; 2: the bytes encrypted (plain: as they
    // are); 3: their Base64 encrypted (plain: their Base64); 4: a damaged object, as in 3.
    std::string encryptedText, plainText;
    switch (mode) {
        case 0: encryptedText = plainText = std::string(payload); break;
        case 1: encryptedText = plainText = Base64(payload); break;
        case 2:
            encryptedText = Encrypted(payload);
            plainText = std::string(payload);
            break;
        case 3:
            plainText = Base64(payload);
            encryptedText = Encrypted(plainText);
            break;
        default:
            plainText = Base64(DamagedObject(payload));
            encryptedText = Encrypted(plainText);
            break;
    }
    // The encrypted text goes under the transformed key name and the plain text under the bare
    // one. Both are overwritten for each input because the static store outlives the call.
    store.SetString(P::StoredKey(kKey), encryptedText);
    store.SetString(kKey, plainText);

    for (bool encrypt : {true, false}) {
        Try([&] {
            const auto text = P::GetString(kKey, "", encrypt);
            // Sanitizing leaves well-formed text unchanged, so a difference shows malformed UTF-8.
            if (encrypt && text && Utf8::Sanitize(*text) != *text) Broken("decrypted text is not well-formed");
            if (encrypt && mode == 2 && text != Utf8::Sanitize(payload)) Broken("encrypted text does not round-trip");
        });
        Try([&] {
            const int32_t value = P::GetInt(kKey, encrypt);
            P::SetInt(kCopyKey, value, encrypt);
            if (P::GetInt(kCopyKey, encrypt) != value) Broken("an integer does not round-trip");
        });
        Try([&] {
            const float value = P::GetFloat(kKey, encrypt);
            P::SetFloat(kCopyKey, value, encrypt);
            // The first write may round, since a float can need nine digits to come back exactly.
            // So the check compares the second read with the third, not with the original value.
            const float again = P::GetFloat(kCopyKey, encrypt);
            // Seven digits: the second round must be exact (NaN aside).
            P::SetFloat(kCopyKey, again, encrypt);
            if (again == again && P::GetFloat(kCopyKey, encrypt) != again) Broken("a float is not stable");
        });
        P::DeleteKey(kCopyKey, encrypt);
        ReadObject<FuzzHorse>(encrypt);
        ReadObject<FuzzStable>(encrypt);
        ReadObject<SerializableObject>(encrypt);
    }
    return 0;
}
