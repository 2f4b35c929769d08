// The advert and attribution settings of the build, from the "ads" part of content/settings.json:
// unit identifiers, SDK keys and the house provider's behaviour. These values are secrets of the
// build: they are never logged and never written anywhere.
#pragma once
#include <optional>
#include <string>

#include "platform/HouseAdSettings.h"

class Settings;

struct AdSettings {
    std::string BannerID, IntertitialID, IntertitialHighID, RewardVideoID, RewardVideoHighID, NativePlacementID;
    std::string maxRewardID, maxInterstitalID, maxBannerID, maxNativeID;
    std::string mediationSdkKey;
    std::string attributionApiKey;  // the first attribution service
    std::string appsDevKey;         // the second attribution service
    HouseAdSettings house;

    // Reads and checks the "ads" part; nullopt with one line in `error` naming the first field that
    // is missing or malformed.
    static std::optional<AdSettings> FromSettings(const Settings& settings, std::string& error);

    // The settings of the game (settings.json of the content folder), read once. Without valid ones
    // the error is logged once and adverts and attribution stay off.
    static const AdSettings* Main();
    // Tests set their own; null reads the file again at the next use.
    static void SetMain(std::optional<AdSettings> settings);
};
