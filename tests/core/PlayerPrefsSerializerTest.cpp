// The encrypted preference layer over an in-memory PrefStore: stored forms, typed values, objects, errors.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "core/PlayerPrefsSerializer.h"
#include "platform/Crypto.h"
#include "platform/PrefStore.h"
#include "platform/Settings.h"
#include "platform/Utf8.h"

namespace {
// Writes values through the preference layer, inspects the raw store entry, and reads them back or
// damages them first. An encrypted text is enciphered, turned into Base64 and filed under a
// derived key; a plain one is filed as it is under its own key. Numbers become decimal text and
// objects become the Base64 text of a binary archive, and both then take the same path as strings.
// Reading runs the steps backwards, and each stage throws its own error type, which the later
// tests tell apart. The small structs here supply the object shapes: inheritance, lists, shared
// pointers and deep nesting.
struct TestHorse : SerializableObject {
    std::string name;
    int32_t speed = 0;
    std::vector<float> laps;
    template <class Archive>
    void serialize(Archive& archive) {
        archive(name, speed, laps);
    }
};

struct TestRaceHorse : TestHorse {
    bool champion = false;
    template <class Archive>
    void serialize(Archive& archive) {
        // The base part goes first, which leaves champion as the last byte of the archive; the
        // damaged-bytes test relies on that.
        archive(cereal::base_class<TestHorse>(this), champion);
    }
};

// Shares no base with TestHorse except SerializableObject, so asking for one where the other is
// stored must give null.
struct TestStable : SerializableObject {
    std::vector<std::string> names;
    template <class Archive>
    void serialize(Archive& archive) {
        archive(names);
    }
};

// Two pointers of one type can name the same object, which is how the tests below build a shared
// reference.
struct TestPair : SerializableObject {
    std::shared_ptr<TestHorse> first, second;
    template <class Archive>
    void serialize(Archive& archive) {
        archive(first, second);
    }
};

// Each link nests one level deeper in the archive, so the chain's length is its nesting depth.
struct TestChain : SerializableObject {
    std::shared_ptr<TestChain> next;
    template <class Archive>
    void serialize(Archive& archive) {
        archive(next);
    }
};

// Never registered.
struct TestStray : SerializableObject {
    // Archives nothing, so the refusal tested below comes from the missing registration and not
    // from the contents.
    template <class Archive>
    void serialize(Archive&) {}
};
}  // namespace

// Registration lets an object be stored through a base pointer and come back as its own type. The
// unnamed namespace is closed around these lines and opened again after them.
FURLONG_REGISTER_SERIALIZABLE(TestHorse)
FURLONG_REGISTER_SERIALIZABLE(TestRaceHorse)
FURLONG_REGISTER_SERIALIZABLE(TestStable)
FURLONG_REGISTER_SERIALIZABLE(TestPair)
FURLONG_REGISTER_SERIALIZABLE(TestChain)

namespace {
using P = PlayerPrefsSerializer;

class PlayerPrefsSerializerTest : public ::testing::Test {
protected:
    // The layer works on the main store, so each test puts its own there; TearDown removes it
    // before store_ is destroyed.
    void SetUp() override { PrefStore::SetMain(&store_); }
    void TearDown() override { PrefStore::SetMain(nullptr); }

    // The single text entry of the store: the stored form of what the test just wrote.
    std::pair<std::string, std::string> OnlyEntry() const {
        const auto all = store_.List();
        EXPECT_EQ(all.size(), 1u);
        // EXPECT_EQ does not stop the function, so the size is checked again before all[0] is
        // touched.
        if (all.size() != 1 || !std::holds_alternative<std::string>(all[0].second)) return {};
        return {all[0].first, std::get<std::string>(all[0].second)};
    }

    // Puts text in the store without enciphering it, yet under the key an encrypted read looks up,
    // so that the read meets exactly this text.
    void StoreRaw(std::string_view key, std::string_view storedText, bool encrypt) {
        store_.SetString(encrypt ? P::StoredKey(key) : std::string(key), storedText);
    }

    PrefStore store_;
};

// Every field differs from its default, so a field lost in storage shows up when read back.
std::shared_ptr<TestRaceHorse> MakeRaceHorse() {
    auto horse = std::make_shared<TestRaceHorse>();
    horse->name = "Comet";
    horse->speed = -12;
    horse->laps = {61.5f, 59.25f};
    horse->champion = true;
    return horse;
}

std::string Base64(std::string_view bytes) { return Crypto::Base64Encode(Crypto::AsBytes(bytes)); }

// Pins the derived key character by character: if StoredKey gave anything else, entries already
// saved under the old key would no longer be found.
TEST_F(PlayerPrefsSerializerTest, AbcMapsToTheFifteenCharacterStoredKey) {
    const std::string expected = Utf8::Encode(std::u32string{0xFFFD, 0x0001, 0x0050, 0xFFFD, 0x003C, 0xFFFD, 0x004F, 0xFFFD,
                                                              0x0596, 0x003F, 0x007D, 0x0028, 0xFFFD, 0x007F, 0x0072});
    P::SetString("abc", "value", true);
    EXPECT_EQ(OnlyEntry().first, expected);
    EXPECT_EQ(P::StoredKey("abc"), expected);
}

TEST_F(PlayerPrefsSerializerTest, EncryptedValueIsBase64OfTripleDesUnderMd5OfThePassPhrase) {
    P::SetString("coins", "12345", true);
    const auto [key, text] = OnlyEntry();
    // The value is undone by hand rather than with GetString, so a change made to writing and
    // reading alike is still noticed. MD5 gives the 16 bytes used as the cipher key.
    const auto cipherKey = Crypto::Md5(Settings::Main().GetString("prefsPassPhrase"));
    EXPECT_EQ(Crypto::AsText(Crypto::TripleDesEcbDecrypt(cipherKey, Crypto::Base64Decode(text))), "12345");
}

TEST_F(PlayerPrefsSerializerTest, EncryptedStringsRoundTripWithBlockSizedStoredText) {
    const struct {
        std::string key, value;
    } cases[] = {
        {"empty value", ""},
        {"one", "a"},
        {"seven", "1234567"},
        {"eight", "12345678"},
        {"nine", "123456789"},
        {"", "empty key"},
        {std::string("nul\0inside", 10), "x"},
        {"\xef\xbf\xbd", "replacement char as key"},
        {"multi-byte", "Pferd \xe2\x80\x93 \xe2\x98\x83 \xf0\x9f\x90\x8e"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        P::SetString(c.key, c.value, true);
        // Padding adds 1 to 8 bytes, so 7 bytes fill one block of 8 but 8 bytes need 16. Base64
        // then turns every 3 bytes or part of 3 into 4 characters: 8 bytes give 12, 16 give 24.
        // The size counts UTF-8 bytes, not characters.
        const size_t cipherBytes = 8 * (c.value.size() / 8 + 1);
        EXPECT_EQ(OnlyEntry().second.size(), 4 * ((cipherBytes + 2) / 3));
        EXPECT_EQ(P::GetString(c.key, "default"), c.value);  // "" comes back as "", not the default
        // OnlyEntry expects a single entry, so each case removes its own before the next one.
        P::DeleteKey(c.key, true);
        EXPECT_TRUE(store_.List().empty());
    }
}

TEST_F(PlayerPrefsSerializerTest, EmptyValueStoresTwelveCharacters) {
    P::SetString("k", "", true);
    EXPECT_EQ(OnlyEntry().second.size(), 12u);
    // An empty text is still one padded block in the store, which keeps it apart from an absent
    // key, read as nullopt.
    EXPECT_EQ(P::GetString("k"), std::optional<std::string>(""));
}

TEST_F(PlayerPrefsSerializerTest, AbsentKeysGiveDefaultOrNoText) {
    EXPECT_EQ(P::GetString("absent"), std::nullopt);
    // An empty default means no text for an encrypted read, while the plain read below returns it
    // as an empty string.
    EXPECT_EQ(P::GetString("absent", "", true), std::nullopt);
    EXPECT_EQ(P::GetString("absent", "fallback", true), "fallback");
    EXPECT_EQ(P::GetString("absent", "", false), "");
    EXPECT_EQ(P::GetString("absent", "fallback", false), "fallback");
    EXPECT_EQ(P::GetInt("absent", 42), 42);
    // A bool here is the encrypt flag, not a default value; without a default the result is 0.
    EXPECT_EQ(P::GetInt("absent", false), 0);
    EXPECT_FLOAT_EQ(P::GetFloat("absent", 2.5f), 2.5f);
    EXPECT_FALSE(P::HasKey("absent"));
    EXPECT_EQ(P::GetData<TestHorse>("absent"), nullptr);
    EXPECT_TRUE(store_.List().empty());
}

// The encrypted entry lives under the derived key and the plain one under the key itself, so
// writing, reading or deleting one leaves the other alone.
TEST_F(PlayerPrefsSerializerTest, EncryptedAndPlainEntriesOfOneKeyAreIndependent) {
    P::SetString("key", "secret", true);
    EXPECT_FALSE(P::HasKey("key", false));
    P::SetString("key", "open", false);
    EXPECT_TRUE(P::HasKey("key", true));
    EXPECT_EQ(P::GetString("key", "", true), "secret");
    EXPECT_EQ(P::GetString("key", "", false), "open");

    P::DeleteKey("key", true);
    EXPECT_FALSE(P::HasKey("key", true));
    EXPECT_EQ(P::GetString("key", "", false), "open");
    EXPECT_EQ(OnlyEntry(), std::make_pair(std::string("key"), std::string("open")));
}

TEST_F(PlayerPrefsSerializerTest, DecryptedBytesAreReadAsUtf8) {
    // The byte 0xFF cannot occur in UTF-8 and comes back as U+FFFD. The literal is split because
    // the b would otherwise be read as another hex digit.
    P::SetString("k", "a\xff" "b", true);
    EXPECT_EQ(P::GetString("k"), "a\xef\xbf\xbd" "b");
}

TEST_F(PlayerPrefsSerializerTest, IntegersAreStoredAsDecimalText) {
    const struct {
        int32_t value;
        const char* text;
    } cases[] = {{5, "5"}, {0, "0"}, {-17, "-17"}, {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        P::SetInt("n", c.value, false);
        // Even a plain integer is kept as text, so the store's own integer kind is not used.
        EXPECT_EQ(store_.KindOf("n"), PrefStore::Kind::Text);
        EXPECT_EQ(store_.GetString("n"), c.text);
        EXPECT_EQ(P::GetInt("n", false), c.value);
        P::SetInt("n", c.value);
        EXPECT_EQ(P::GetString("n"), c.text);
        EXPECT_EQ(P::GetInt("n"), c.value);
    }
}

TEST_F(PlayerPrefsSerializerTest, FloatsKeepSevenSignificantDigits) {
    const struct {
        float value;
        const char* text;
        // Differs from value where seven digits are too few: 16777217 is stored as 1.677722e+07
        // and reads back as 16777220. FLT_MAX is rounded down in its text, so reading it does not
        // overflow.
        float readBack;
    } cases[] = {
        {3.14159265f, "3.141593", 3.141593f},  {0.1f, "0.1", 0.1f},
        {-2.5f, "-2.5", -2.5f},                {123456789.0f, "1.234568e+08", 1.234568e8f},
        {1.0e-7f, "1e-07", 1.0e-7f},           {0.0f, "0", 0.0f},
        {16777217.0f, "1.677722e+07", 1.677722e7f},
        {FLT_MAX, "3.402823e+38", 3.402823e38f},
        {-INFINITY, "-inf", -INFINITY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        P::SetFloat("f", c.value, false);
        EXPECT_EQ(store_.GetString("f"), c.text);
        EXPECT_EQ(P::GetFloat("f", false), c.readBack);
        P::SetFloat("f", c.value);
        EXPECT_EQ(P::GetFloat("f"), c.readBack);
    }
}

TEST_F(PlayerPrefsSerializerTest, ObjectsComeBackAsTheirStoredType) {
    for (bool encrypt : {true, false}) {
        SCOPED_TRACE(encrypt);
        P::SetData("horse", MakeRaceHorse(), encrypt);

        // Asked for by its base type, the object must still come back as the derived one, champion
        // included.
        const auto asBase = P::GetData<TestHorse>("horse", "", encrypt);
        ASSERT_NE(asBase, nullptr);
        EXPECT_EQ(asBase->name, "Comet");
        EXPECT_EQ(asBase->speed, -12);
        EXPECT_EQ(asBase->laps, (std::vector<float>{61.5f, 59.25f}));
        const auto asDerived = std::dynamic_pointer_cast<TestRaceHorse>(asBase);
        ASSERT_NE(asDerived, nullptr);
        EXPECT_TRUE(asDerived->champion);

        // A stored object of another type gives null, not an error.
        EXPECT_EQ(P::GetData<TestStable>("horse", "", encrypt), nullptr);
    }
    P::SetData("plain horse", std::make_shared<TestHorse>(), true);
    // The reverse does not hold: a stored TestHorse is no TestRaceHorse, so the result is null.
    EXPECT_EQ(P::GetData<TestRaceHorse>("plain horse"), nullptr);
    EXPECT_NE(P::GetData<TestHorse>("plain horse"), nullptr);
}

TEST_F(PlayerPrefsSerializerTest, DefaultTextOfGetDataIsAStoredObject) {
    auto stable = std::make_shared<TestStable>();
    stable->names = {"Blaze", "", "Dusk"};
    P::SetData("template", stable, false);
    // The plain stored form serves as the default. The read below looks for an encrypted entry,
    // yet takes this text without deciphering it.
    const std::string text = store_.GetString("template");
    P::DeleteKey("template", false);

    const auto fromDefault = P::GetData<TestStable>("absent", text);
    ASSERT_NE(fromDefault, nullptr);
    EXPECT_EQ(fromDefault->names, stable->names);
}

TEST_F(PlayerPrefsSerializerTest, SettingNoObjectDeletesTheEntry) {
    P::SetData("horse", MakeRaceHorse());
    P::SetString("horse", "plain stays", false);
    // Null removes the encrypted entry, since encryption is the default here; the plain entry of
    // the same name must survive.
    P::SetData("horse", nullptr);
    EXPECT_FALSE(P::HasKey("horse"));
    EXPECT_EQ(OnlyEntry(), std::make_pair(std::string("horse"), std::string("plain stays")));
}

TEST_F(PlayerPrefsSerializerTest, UnregisteredTypeIsRefusedAndNothingIsWritten) {
    EXPECT_THROW(P::SetData("stray", std::make_shared<TestStray>()), SerializationError);
    // The error comes before any write, so a refused object leaves no partial entry behind.
    EXPECT_TRUE(store_.List().empty());
}

// Stored text that the reads cannot take: each read reports its own typed error.
TEST_F(PlayerPrefsSerializerTest, CorruptStoredTextGivesTypedErrors) {
    P::SetString("probe", "x", true);
    std::string flipped = store_.GetString(P::StoredKey("probe"));
    flipped[10] = flipped[10] == 'A' ? 'B' : 'A';  // changes the last cipher block, so its padding
    P::DeleteKey("probe");

    enum class Read { Str, Int, Float, Data };
    enum class Error { Base64, Crypto };
    const struct {
        const char* name;
        std::string stored;
        std::vector<Read> reads;
        // Tells which stage refuses the text. Base64 is decoded first, so stray characters or a
        // blank fail there; AAAA is valid but decodes to 3 bytes, less than one cipher block of 8,
        // and fails in decryption.
        Error error;
    } cases[] = {
        {"not Base64", "not Base64!", {Read::Str, Read::Int, Read::Float, Read::Data}, Error::Base64},
        {"Base64 with a blank", "AAAA AAA", {Read::Str, Read::Int, Read::Data}, Error::Base64},
        {"partial block", "AAAA", {Read::Str, Read::Int, Read::Float, Read::Data}, Error::Crypto},
        {"bad padding", flipped, {Read::Str, Read::Int, Read::Float, Read::Data}, Error::Crypto},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StoreRaw("k", c.stored, true);
        for (Read read : c.reads) {
            SCOPED_TRACE(static_cast<int>(read));
            const auto run = [read] {
                switch (read) {
                    case Read::Str: P::GetString("k"); break;
                    case Read::Int: P::GetInt("k"); break;
                    case Read::Float: P::GetFloat("k"); break;
                    case Read::Data: P::GetData<TestHorse>("k"); break;
                }
            };
            // EXPECT_THROW needs its exception type at compile time, hence one branch for each
            // error and a shared lambda for the read.
            if (c.error == Error::Base64) {
                EXPECT_THROW(run(), Base64Error);
            } else {
                EXPECT_THROW(run(), CryptoError);
            }
        }
    }
}

TEST_F(PlayerPrefsSerializerTest, TextThatIsNotANumberGivesNumberFormatError) {
    // The whole text must be one decimal integer in the 32-bit range: blanks, a fraction and a hex
    // prefix are refused, and so are the values one past INT_MAX and one below INT_MIN.
    const char* ints[] = {"", "12abc", " 5", "5.0", "2147483648", "-2147483649", "0x10"};
    for (const char* text : ints) {
        SCOPED_TRACE(text);
        for (bool encrypt : {true, false}) {
            // Written through SetString, so decoding and decryption succeed and only the number
            // parser can object.
            P::SetString("n", text, encrypt);
            EXPECT_THROW(P::GetInt("n", encrypt), NumberFormatError);
        }
    }
    // The comma is no decimal point, a trailing f is not accepted, and 1e50 lies beyond the float
    // range.
    const char* floats[] = {"", "1,5", "1.5f", "1e50", "--1"};
    for (const char* text : floats) {
        SCOPED_TRACE(text);
        for (bool encrypt : {true, false}) {
            P::SetString("f", text, encrypt);
            EXPECT_THROW(P::GetFloat("f", encrypt), NumberFormatError);
        }
    }
}

TEST_F(PlayerPrefsSerializerTest, BytesThatAreNotAStoredObjectGiveSerializationError) {
    P::SetData("good", MakeRaceHorse(), false);
    // A plain object entry is just the Base64 of its archive, so decoding it gives bytes that can
    // be damaged one at a time.
    const auto good = Crypto::Base64Decode(store_.GetString("good"));
    const std::string bytes(Crypto::AsText(good));
    std::string badBool = bytes;
    badBool.back() = 2;  // the champion flag is the last byte
    // Little-endian archive, a new polymorphic name whose length claims a terabyte.
    const std::string hugeName("\x01\x01\x00\x00\x80\x00\x00\x00\x00\x00\x01\x00\x00", 13);

    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"no bytes after Base64", std::string("\0", 1)},
        {"random bytes", "garbage bytes"},
        {"truncated", bytes.substr(0, bytes.size() - 1)},
        {"extra byte", bytes + '\0'},
        {"bool of 2", badBool},
        {"unknown type name", "\x01\x01\x00\x00\x80\x03\x00\x00\x00\x00\x00\x00\x00" "Foo"},
        {"huge count", hugeName},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool encrypt : {true, false}) {
            // The damaged bytes are encoded, and enciphered if asked, in the proper way, so the
            // error must come from reading the archive: bytes missing or left over, a bool that is
            // neither 0 nor 1, an unknown type, or a length far beyond the data.
            P::SetString("k", Base64(c.bytes), encrypt);
            EXPECT_THROW(P::GetData<TestHorse>("k", "", encrypt), SerializationError);
        }
    }
}
// Objects with pointer members are stored as trees, nesting at most 64 deep.
TEST_F(PlayerPrefsSerializerTest, PointerMembersRoundTripAsTreesOnly) {
    auto pair = std::make_shared<TestPair>();
    pair->first = MakeRaceHorse();
    P::SetData("pair", pair);
    const auto loaded = P::GetData<TestPair>("pair");
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(std::dynamic_pointer_cast<TestRaceHorse>(loaded->first), nullptr);
    EXPECT_EQ(loaded->first->name, "Comet");
    EXPECT_EQ(loaded->second, nullptr);

    // One object reached by two pointers is refused on writing, and no entry appears; storing it
    // as a tree would make two separate objects of it.
    pair->second = pair->first;
    EXPECT_THROW(P::SetData("shared", pair), SerializationError);
    EXPECT_FALSE(P::HasKey("shared"));

    // Builds from the tail towards the head. The length counts the head as well, so the loop adds
    // length - 1 links.
    const auto chainOf = [](int length) {
        auto head = std::make_shared<TestChain>();
        for (int i = 1; i < length; ++i) {
            auto link = std::make_shared<TestChain>();
            link->next = head;
            head = link;
        }
        return head;
    };
    // 64 nested objects are the most that can be stored, and they must be readable too; one more
    // is refused on writing.
    P::SetData("chain", chainOf(64));
    EXPECT_NE(P::GetData<TestChain>("chain"), nullptr);
    EXPECT_THROW(P::SetData("chain", chainOf(65)), SerializationError);
}

TEST_F(PlayerPrefsSerializerTest, StoredBackReferencesAreRefused) {
    auto pair = std::make_shared<TestPair>();
    pair->first = std::make_shared<TestHorse>();
    // Stored without encryption so that the archive bytes can be edited directly.
    P::SetData("pair", pair, false);
    const auto saved = Crypto::Base64Decode(store_.GetString("pair"));
    std::string bytes(Crypto::AsText(saved));
    // The null second pointer is the final four zero bytes. Replace them with a pointer of its own
    // declared type (flag 0x40000000) that refers back to object 1, the pair itself, or object 2.
    ASSERT_EQ(bytes.substr(bytes.size() - 4), std::string(4, '\0'));
    // Target 1 would make the pair point to itself, a cycle of shared pointers that is never
    // freed; target 2 would share the horse between both members. SetData refuses shared objects,
    // so the reader must not accept them either.
    for (char target : {'\x01', '\x02'}) {
        SCOPED_TRACE(static_cast<int>(target));
        // The explicit lengths keep the zero bytes, at which a plain C string would end. Both
        // numbers are little-endian: 00 00 00 40 is the flag, 01 00 00 00 is object 1.
        const std::string backReference = bytes.substr(0, bytes.size() - 4) +
                                          std::string("\x00\x00\x00\x40", 4) + target + std::string(3, '\0');
        P::SetString("k", Base64(backReference), false);
        EXPECT_THROW(P::GetData<TestPair>("k", "", false), SerializationError);
    }
}
}  // namespace
