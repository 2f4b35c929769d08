// Encrypted and plain typed entries over PrefStore, and objects stored as Base64 text.
#include "core/PlayerPrefsSerializer.h"

#include <charconv>
#include <system_error>

#include "platform/PrefStore.h"
#include "platform/Settings.h"
#include "platform/Utf8.h"

namespace {
constexpr std::string_view kPassPhraseSetting = "prefsPassPhrase";
constexpr size_t kPassPhraseLength = 22;

// Parses the whole text or throws. from_chars stops at the first character that does not fit, so
// "12abc" gives 12 with ptr short of the end, and only the second test below rejects it. Empty
// text, blanks in front and a leading "+" fail as well.
template <class Number>
Number ParseNumber(std::string_view key, const std::string& text, const char* what) {
    Number value{};
    const char* end = text.data() + text.size();
    auto [ptr, error] = [&] {
        if constexpr (std::is_floating_point_v<Number>)
            return std::from_chars(text.data(), end, value, std::chars_format::general);
        else
            return std::from_chars(text.data(), end, value);
    }();
    if (error != std::errc() || ptr != end)
        throw NumberFormatError("value of \"" + std::string(key) + "\" is not " + what);
    return value;
}
}  // namespace

const BinaryObjectSerializer& PlayerPrefsSerializer::bf() {
    static const BinaryObjectSerializer serializer;
    return serializer;
}

const std::string& PlayerPrefsSerializer::_privateKey() {
    // The check runs once, at the first encrypted read or write. If it throws, the static stays
    // uninitialised and the next call tries again. The message names the setting and the rule, but
    // not the text found.
    static const std::string phrase = [] {
        std::string text = Settings::Main().GetString(kPassPhraseSetting);
        bool ok = text.size() == kPassPhraseLength;
        for (char c : text) ok = ok && ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'));
        if (!ok)
            throw SettingsError("setting \"" + std::string(kPassPhraseSetting) + "\" must be " +
                                std::to_string(kPassPhraseLength) + " upper-case letters and digits");
        return text;
    }();
    return phrase;
}

std::string PlayerPrefsSerializer::StoredKey(std::string_view key) {
    // The digest is 16 arbitrary bytes, so it is made well-formed before it serves as a key. Set,
    // get, has and delete must all come through here, or they would look under different names for
    // the same entry.
    const auto digest = Crypto::Md5(key);
    return Utf8::Sanitize(Crypto::AsText(digest));
}

void PlayerPrefsSerializer::SetString(std::string_view key, std::string_view value, bool encrypt) {
    if (!encrypt) {
        PrefStore::Main().SetString(key, value);
        return;
    }
    const std::string storedKey = StoredKey(key);
    // The cipher key is derived for each operation; nothing secret is kept besides the phrase.
    const auto cipherKey = Crypto::Md5(_privateKey());
    // Value bytes are encrypted first and then turned into Base64, because the store keeps text;
    // GetString undoes the two steps in reverse order.
    const auto cipher = Crypto::TripleDesEcbEncrypt(cipherKey, Crypto::AsBytes(value));
    PrefStore::Main().SetString(storedKey, Crypto::Base64Encode(cipher));
}

std::optional<std::string> PlayerPrefsSerializer::GetString(std::string_view key, std::string_view defaultValue,
                                                            bool encrypt) {
    if (!encrypt) return PrefStore::Main().GetString(key, defaultValue);
    const std::string stored = PrefStore::Main().GetString(StoredKey(key));
    // An absent entry and an empty one look the same here, and neither is decrypted. The plain
    // branch above leaves the choice of default to the store.
    if (stored.empty()) {
        if (defaultValue.empty()) return std::nullopt;
        return std::string(defaultValue);
    }
    const auto cipher = Crypto::Base64Decode(stored);
    const auto cipherKey = Crypto::Md5(_privateKey());
    const auto plain = Crypto::TripleDesEcbDecrypt(cipherKey, cipher);
    return Utf8::Sanitize(Crypto::AsText(plain));
}

void PlayerPrefsSerializer::SetInt(std::string_view key, int32_t value, bool encrypt) {
    char text[16];
    const auto result = std::to_chars(text, text + sizeof text, value);
    SetString(key, std::string_view(text, static_cast<size_t>(result.ptr - text)), encrypt);
}

int32_t PlayerPrefsSerializer::GetInt(std::string_view key, int32_t defaultValue, bool encrypt) {
    // The default travels as text and is parsed like a stored value. An entry that is present but
    // not a number throws; it does not fall back to the default.
    const auto text = GetString(key, std::to_string(defaultValue), encrypt);
    if (!text) return defaultValue;  // not reached: the default text is never empty
    return ParseNumber<int32_t>(key, *text, "a 32-bit integer");
}

void PlayerPrefsSerializer::SetFloat(std::string_view key, float value, bool encrypt) {
    char text[32];
    // Seven digits do not hold every float: 16777216 is written as "1.677722e+07" and reads back
    // as 16777220.
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 7);
    SetString(key, std::string_view(text, static_cast<size_t>(result.ptr - text)), encrypt);
}

float PlayerPrefsSerializer::GetFloat(std::string_view key, float defaultValue, bool encrypt) {
    char defaultText[32];
    // The default is formatted with the same seven digits, so a default that needs more comes back
    // rounded even when nothing is stored.
    const auto result =
        std::to_chars(defaultText, defaultText + sizeof defaultText, defaultValue, std::chars_format::general, 7);
    const auto text =
        GetString(key, std::string_view(defaultText, static_cast<size_t>(result.ptr - defaultText)), encrypt);
    if (!text) return defaultValue;
    return ParseNumber<float>(key, *text, "a float");
}

bool PlayerPrefsSerializer::HasKey(std::string_view key, bool encrypt) {
    // Plain and encrypted entries of one key are separate, so the flag must match the one used for
    // writing. The lookup needs only the digest, not the pass phrase.
    return encrypt ? PrefStore::Main().HasKey(StoredKey(key)) : PrefStore::Main().HasKey(key);
}

void PlayerPrefsSerializer::DeleteKey(std::string_view key, bool encrypt) {
    if (encrypt)
        PrefStore::Main().DeleteKey(StoredKey(key));
    else
        PrefStore::Main().DeleteKey(key);
}

void PlayerPrefsSerializer::SetData(std::string_view key, const std::shared_ptr<SerializableObject>& serializableObject,
                                    bool encrypt) {
    if (!serializableObject) {
        DeleteKey(key, encrypt);
        return;
    }
    const std::string bytes = bf().Serialize(serializableObject);
    // The object's bytes become Base64 before SetString because GetString repairs decrypted text
    // as UTF-8, which would alter raw bytes. With encryption the value is therefore Base64 encoded
    // twice, here and again around the ciphertext.
    SetString(key, Crypto::Base64Encode(Crypto::AsBytes(bytes)), encrypt);
}

std::shared_ptr<SerializableObject> PlayerPrefsSerializer::GetObject(std::string_view prefKey,
                                                                     std::string_view defaultValue, bool encrypt) {
    const auto text = GetString(prefKey, defaultValue, encrypt);
    // Covers both no text at all and an empty plain entry; a non-empty default is decoded below
    // just like stored text.
    if (!text || text->empty()) return nullptr;
    const auto bytes = Crypto::Base64Decode(*text);
    return bf().Deserialize(Crypto::AsText(bytes));
}
