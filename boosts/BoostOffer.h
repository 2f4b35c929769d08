// The behaviour the three timed boosts share: a 10-second offer on its button, then, once its video
// is watched, a 60-second run with a minutes-and-seconds countdown on the same button.
#pragma once
#include <string>

#include "platform/Component.h"

class Slider;
class Text;

class BoostOffer : public Component {
public:
    static constexpr float kOfferSeconds = 10.0f;
    static constexpr float kBoostSeconds = 60.0f;
    static constexpr float kAttentionSeconds = 5.0f;

    SceneObject* Timer = nullptr;           // holds the running countdown
    Text* Timer_txt = nullptr;
    class Slider* Slider = nullptr;         // the offer countdown
    SceneObject* particleSystem = nullptr;  // attention effect near the end of an offer

    // "mm:ss" of a count of seconds, both parts rounded down; below zero reads 00:00.
    static std::string ClockText(float seconds);

    void OnEnable() override;
    void Update() override;

protected:
    BoostOffer() = default;
    BoostOffer(const BoostOffer&) = default;

    // Where each boost keeps its flag and its count (some are one for the whole class, as the horses
    // and the finish lines read them), and which panel offers it.
    virtual bool& Active() = 0;
    virtual float& Counter() = 0;
    virtual SceneObject* OfferPanel() const = 0;

    // The start of the run shared by every Button_press.
    void StartBoost();

private:
    void ShowAttention(bool shown);
    void ShowClock();
    void ShowState();
};
