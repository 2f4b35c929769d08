// Typed access to the preference store that can hide keys (MD5) and values (Triple DES), and store objects.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/BinaryObjectSerializer.h"
#include "core/SerializableObject.h"
#include "platform/Crypto.h"  // CryptoError, Base64Error

// Raised when a stored value read as a number is not one (or is out of range).
class NumberFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// All operations work on PrefStore::Main(). With `encrypt`, the entry's key is the MD5 digest of the
// key read back as UTF-8 (ill-formed units become U+FFFD) and its value is the Base64 text of the
// Triple DES ciphertext of the value; without it, key and value are stored as given. Either way every
// value is a text entry. Errors from stored data reach the caller: Base64Error (not Base64),
// CryptoError (bad ciphertext or padding), NumberFormatError, SerializationError.
class PlayerPrefsSerializer {
public:
    PlayerPrefsSerializer() = delete;

    static void SetString(std::string_view key, std::string_view value, bool encrypt);
    // Plain: the entry, or defaultValue when absent. Encrypted: the decrypted text; when the entry is
    // absent or empty, defaultValue if it is not empty and no text otherwise. Decrypted bytes are read
    // as UTF-8 with U+FFFD for ill-formed units.
    static std::optional<std::string> GetString(std::string_view key, std::string_view defaultValue = {},
                                                bool encrypt = true);

    // Decimal text, "-" for negatives.
    static void SetInt(std::string_view key, int32_t value, bool encrypt = true);
    static int32_t GetInt(std::string_view key, int32_t defaultValue = 0, bool encrypt = true);
    static int32_t GetInt(std::string_view key, bool encrypt) { return GetInt(key, 0, encrypt); }

    // General format with at most 7 significant digits ("0.1", "3.141593", "1e+10"), "." as the
    // decimal point.
    static void SetFloat(std::string_view key, float value, bool encrypt = true);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f, bool encrypt = true);
    static float GetFloat(std::string_view key, bool encrypt) { return GetFloat(key, 0.0f, encrypt); }

    static bool HasKey(std::string_view key, bool encrypt = true);
    static void DeleteKey(std::string_view key, bool encrypt = true);

    // Stores the Base64 text of the object's bytes through SetString; a null object deletes the entry.
    static void SetData(std::string_view key, const std::shared_ptr<SerializableObject>& serializableObject,
                        bool encrypt = true);
    // The stored object when it is a T (or derived from T); null when there is no text, or the stored
    // object is of another type. A non-empty defaultValue is the Base64 text of an object's bytes.
    template <class T>
    static std::shared_ptr<T> GetData(std::string_view prefKey, std::string_view defaultValue = {},
                                      bool encrypt = true) {
        static_assert(std::is_base_of_v<SerializableObject, T>, "stored objects derive from SerializableObject");
        return std::dynamic_pointer_cast<T>(GetObject(prefKey, defaultValue, encrypt));
    }

    // The store key of an encrypted entry of `key` (well-formed UTF-8, at most 16 characters).
    static std::string StoredKey(std::string_view key);

private:
    static std::shared_ptr<SerializableObject> GetObject(std::string_view prefKey, std::string_view defaultValue,
                                                         bool encrypt);
    // Made at first use and kept until the process ends.
    static const BinaryObjectSerializer& bf();
    // The pass phrase, setting "prefsPassPhrase"; read at the first encrypted operation.
    static const std::string& _privateKey();
};
