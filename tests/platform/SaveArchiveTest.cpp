// Exported saves: exact round trips, and every kind of bad file refused before anything is used.
#include "platform/SaveArchive.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <nlohmann/json.hpp>

namespace {
using namespace std::string_literals;

// Encodes key and value pairs as save text and reads them back, first with awkward keys and values
// that must survive bit for bit, then with texts damaged in one way per case. The text is JSON
// holding format, version, count, checksum and entries; one helper damages it and leaves the
// checksum alone, the other renews it. Decode must throw PrefStoreError with the fitting reason.
TEST(SaveArchiveTest, EveryKeyAndValueRoundTripsExactly) {
    const SaveArchive::Entries entries = {
        {"TotalCoins", "9223372036854775807"s},
        {"a\0b"s, int32_t{INT32_MIN}},
        {"\xFF\xFE"s, std::bit_cast<float>(0x7FC00123u)},
        {"neg0", -0.0f},
        {"text", "line\nbreak \xEF\xBF\xBD \0"s},
        {"", ""s},
    };
    const auto back = SaveArchive::Decode(SaveArchive::Encode(entries));
    ASSERT_EQ(back.size(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(back[i].first, entries[i].first) << i;
        EXPECT_EQ(back[i].second.index(), entries[i].second.index()) << i;
        // Floats are compared as bits, since 0x7FC00123 is a NaN, which is unequal even to itself,
        // and -0.0f would pass as equal to 0.0f.
        if (const auto* f = std::get_if<float>(&entries[i].second))
            EXPECT_EQ(std::bit_cast<uint32_t>(std::get<float>(back[i].second)), std::bit_cast<uint32_t>(*f)) << i;
        else
            EXPECT_EQ(back[i].second, entries[i].second) << i;
    }
}

TEST(SaveArchiveTest, ABadFileIsRefusedWithItsReason) {
    // The cases reach into this by position: entry 0 is the text, entry 1 the int, and within an
    // entry 0 is the key, 1 the kind, 2 the value.
    const std::string good = SaveArchive::Encode({{"TotalCoins", "100"s}, {"zuri_deng_ji", int32_t{3}}});
    // Changes the entries and writes a checksum that matches them, so only the named check can refuse.
    auto resigned = [&](const std::function<void(nlohmann::json&)>& change) {
        auto doc = nlohmann::json::parse(good);
        change(doc["entries"]);
        doc["count"] = doc["entries"].size();
        doc["sha256"] = SaveArchive::Checksum(doc["entries"].dump());
        return doc.dump();
    };
    // Leaves the checksum as it was, so a changed entry trips it; it covers the entries alone, so
    // a changed count reaches the count check.
    auto edited = [&](const std::function<void(nlohmann::json&)>& change) {
        auto doc = nlohmann::json::parse(good);
        change(doc);
        return doc.dump();
    };
    const struct {
        const char* name;
        std::string text;
        const char* message;
    } cases[] = {
        {"not JSON", "TotalCoins=100", "not JSON"},
        {"cut short", good.substr(0, good.size() / 2), "not JSON"},
        {"another format", edited([](auto& d) { d["format"] = "other"; }), "furlong-save"},
        {"newer version", edited([](auto& d) { d["version"] = 2; }), "newer"},
        {"a value changed", edited([](auto& d) { d["entries"][0][2] = "1000000"; }), "checksum"},
        {"wrong count", edited([](auto& d) { d["count"] = 5; }), "count"},
        {"a key twice", resigned([](auto& e) { e.push_back(e[0]); }), "twice"},
        {"an unknown kind", resigned([](auto& e) { e[1][1] = "double"; }), "valid double"},
        {"an int out of range", resigned([](auto& e) { e[1][2] = 4294967296LL; }), "valid int"},
        {"bad hex", resigned([](auto& e) { e[0][0] = {{"hex", "zz"}}; }), "hex digit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            SaveArchive::Decode(c.text);
            // Reached only when Decode returns; an exception of another type is not caught here
            // and fails the test too.
            ADD_FAILURE() << "accepted";
        } catch (const PrefStoreError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}
}  // namespace
