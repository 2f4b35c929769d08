// The advert part of the settings: every field is checked, a bad one is named with the form it
// should have, and no value ever appears in the message.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "TempFolder.h"
#include "ads/AdSettings.h"
#include "platform/SceneLoader.h"
#include "platform/Settings.h"

namespace {
nlohmann::json GameSettings() {
    return nlohmann::json::parse(TempFolder::ReadFile(ContentFolder() / "settings.json"));
}

// Sends the edited document through the same text parser as a real file, under the name that the
// messages are expected to carry. It also checks that a result and an error exclude each other:
// settings come back exactly when the error text is empty.
std::string ErrorOf(const nlohmann::json& doc) {
    std::string error;
    const auto parsed = AdSettings::FromSettings(*Settings::FromText(doc.dump(), "settings.json"), error);
    EXPECT_EQ(parsed.has_value(), error.empty());
    return error;
}

TEST(AdSettingsTest, TheGamesSettingsAreCompleteAndTheTiersShareTheirIdentifiers) {
    std::string error;
    const auto s = AdSettings::FromSettings(*Settings::FromText(GameSettings().dump()), error);
    ASSERT_TRUE(s) << error;
    // Both tiers carry one identifier in the game's own file, a case in which a load cannot be
    // matched to its tier by identifier alone.
    EXPECT_EQ(s->IntertitialID, s->IntertitialHighID);
    EXPECT_EQ(s->RewardVideoID, s->RewardVideoHighID);
    EXPECT_EQ(s->house.countdown, 5.0);
    EXPECT_EQ(s->house.interstitialCloseAfter, 2.0);
}

// Each case damages one field of otherwise complete settings and looks for a fragment of the
// message, so the wording around it may change freely.
TEST(AdSettingsTest, EachBadFieldIsNamedWithItsFormAndItsValueIsNeverQuoted) {
    struct Case {
        std::string path;  // "ads.X" or "ads.house.X"
        nlohmann::json value;  // null: removed
        std::string expected;
    } cases[] = {
        {"ads", nullptr, "no setting \"ads\""},
        {"ads", "on", "setting \"ads\" is not an object"},
        {"ads.BannerID", nullptr, "no setting \"ads.BannerID\""},
        {"ads.RewardVideoHighID", "fl-app-pub-1234567890123456-0329561313", "\"ads.RewardVideoHighID\" is not a 38-character"},
        {"ads.NativePlacementID", 42, "\"ads.NativePlacementID\" is not text"},
        {"ads.maxRewardID", "", "\"ads.maxRewardID\" is not a mediation unit identifier"},
        {"ads.maxNativeID", "abc/def", "\"ads.maxNativeID\" is not a mediation unit identifier"},
        {"ads.mediationSdkKey", "short", "\"ads.mediationSdkKey\" is not an 86-character key"},
        {"ads.attributionApiKey", "fyheqrjkfvkywugxvntbh9gj84kjwhjn", "\"ads.attributionApiKey\" is not a 32-character key"},
        {"ads.appsDevKey", "qsiSNE22jS3WeSHvsFcGe", "\"ads.appsDevKey\" is not a 22-character key"},
        {"ads.house", nullptr, "no setting \"ads.house\""},
        {"ads.house.fill", 1.5, "\"ads.house.fill\" is not a number from 0 to 1"},
        {"ads.house.latency", -1, "\"ads.house.latency\" is not a number from 0 to 600"},
        {"ads.house.countdown", 0, "\"ads.house.countdown\" is not a number from 0.1 to 600"},
        {"ads.house.displayFailure", "never", "\"ads.house.displayFailure\" is not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // A fresh copy for each case keeps an earlier case's damage from being reported in place
        // of this one.
        nlohmann::json doc = GameSettings();
        nlohmann::json* parent = &doc;
        std::string key = c.path;
        // Descends one object per dot, leaving the last name in `key`. "ads.house.fill" moves to
        // "ads" with "house.fill" left, then to "house" with "fill" left. Plain "ads" has no dot,
        // so the root stays the parent.
        for (size_t dot; (dot = key.find('.')) != std::string::npos; key = key.substr(dot + 1))
            parent = &(*parent)[key.substr(0, dot)];
        // Null takes the key out altogether; storing it would test a field that is present with a
        // null value.
        if (c.value.is_null()) parent->erase(key);
        else (*parent)[key] = c.value;
        const std::string error = ErrorOf(doc);
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_NE(error.find("settings.json"), std::string::npos) << "names the file";
        // Two values cannot be searched for: empty text is found in any string, and "on" is part
        // of "settings.json".
        if (c.value.is_string() && !c.value.get<std::string>().empty() && c.value != "on") {
            EXPECT_EQ(error.find(c.value.get<std::string>()), std::string::npos) << error;
        }
    }
}

TEST(AdSettingsTest, HouseBehaviourHasDefaultsAndTheMRecFollowsTheFillUnlessGiven) {
    nlohmann::json doc = GameSettings();
    // Replaces the whole object, so everything but the fill is absent and has to come from a
    // default. 0.25 is exact in binary, which allows the plain equality checks below.
    doc["ads"]["house"] = {{"fill", 0.25}};
    std::string error;
    const auto s = AdSettings::FromSettings(*Settings::FromText(doc.dump()), error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->house.fill, 0.25);
    EXPECT_EQ(s->house.mrecFill, 0.25);
    // Compared with a default-built HouseAdSettings, so the test follows a change of that default.
    EXPECT_EQ(s->house.latency, HouseAdSettings{}.latency);
    EXPECT_EQ(s->house.displayFailure, 0.0);
}
}  // namespace
