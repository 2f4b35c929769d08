// What the house-advert providers share: their settings, their own seeded draws, the game's own
// creatives, and the cards and strips they put on the canvas of the running scene.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "platform/HouseAdCard.h"
#include "platform/HouseAdSettings.h"

class SceneObject;

class HouseAdStage {
public:
    HouseAdStage(HouseAdSettings settings, uint64_t seed);

    const HouseAdSettings& Settings() const { return settings_; }

    // Answers a load after the latency: filled with chance `fill`, else failed with the reason.
    void AnswerLoad(double fill, std::function<void(bool filled, const std::string& error)> answer);

    // Puts a full-screen card up, or, when the show fails to display (by chance, or with no canvas
    // or another card up), reports that through `displayFailed` and shows nothing.
    void ShowCard(HouseAdCard::Kind kind, HouseAdCard::Calls calls, std::function<void(const std::string&)> displayFailed);

    // A strip on the canvas: a banner at the bottom ("banner") or a medium rectangle above it
    // ("mrec"), built at its first show. A press on it runs `onPress`.
    void ShowStrip(const std::string& name, const std::string& shape, std::function<void()> onPress);
    void HideStrip(const std::string& name);
    bool StripShown(const std::string& name) const;

    // The next creative of the house set, in turn.
    const HouseCreative& NextCreative();

    // Script actions on the card up: its video ends, it is closed early, it fails to display.
    // False, with the reason in `why`, when no card is up (or it cannot be closed yet).
    bool EarnShowing(std::string& why);
    bool CloseShowing(std::string& why);
    bool FailShowing(std::string& why);

    // The stage of the house providers in use; null when other providers serve.
    static HouseAdStage* Current();
    static void SetCurrent(std::shared_ptr<HouseAdStage> stage);

private:
    bool Chance(double p);
    void FitAboveBanner();
    SceneObject* Canvas() const;

    HouseAdSettings settings_;
    std::mt19937_64 random_;
    size_t nextCreative_ = 0;
    std::function<void(const std::string&)> displayFailed_;  // of the card up
};
