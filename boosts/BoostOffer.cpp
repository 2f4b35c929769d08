// Offer countdown, boost run and the button's view, shared by the three timed boosts.
#include "boosts/BoostOffer.h"

#include <cmath>
#include <cstdio>

#include "platform/Clock.h"
#include "platform/Effects.h"
#include "platform/Ui.h"

std::string BoostOffer::ClockText(float seconds) {
    const int total = seconds > 0 ? static_cast<int>(std::floor(seconds)) : 0;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d", total / 60, total % 60);
    return buf;
}

void BoostOffer::ShowAttention(bool shown) {
    if (!particleSystem) return;
    particleSystem->SetActive(shown);
    // The effect plays on for as long as it is shown.
    if (shown)
        if (auto* effect = particleSystem->GetComponent<ParticleEffect>(); effect && !effect->IsPlaying()) effect->Play();
}

void BoostOffer::OnEnable() {
    Counter() = kOfferSeconds;
    if (Slider) Slider->SetValue(kOfferSeconds);
    Active() = false;
    ShowAttention(false);
}

void BoostOffer::Update() {
    // The countdowns stand still while the offer's panel is open.
    const SceneObject* panel = OfferPanel();
    if (!(panel && panel->ActiveInHierarchy())) {
        float& counter = Counter();
        counter -= FrameClock::deltaTime;
        if (Active()) {
            ShowAttention(false);
            if (counter < 0) {
                Active() = false;
                Object()->SetActive(false);  // the boost is over
            }
            ShowClock();
        } else {
            if (Slider) Slider->SetValue(counter);
            if (counter <= 0) Object()->SetActive(false);  // the offer lapses
            if (counter < kAttentionSeconds) ShowAttention(true);
        }
    }
    ShowState();
}

void BoostOffer::ShowClock() {
    // Just under the count: a run that has just started reads 00:59, never a full minute.
    if (Timer_txt) Timer_txt->text = ClockText(std::nextafter(Counter(), 0.0f));
}

void BoostOffer::ShowState() {
    const bool running = Active();
    if (Timer) Timer->SetActive(running);
    if (Slider) Slider->Object()->SetActive(!running);
    if (auto* button = Object()->GetComponent<Button>()) button->interactable = !running;
}

void BoostOffer::StartBoost() {
    // A reward that arrives after its offer has lapsed still runs its minute on a shown button: a
    // hidden one would never count down, and the boost would never end. Showing starts a fresh
    // offer, which the run then replaces.
    if (!Object()->ActiveSelf()) Object()->SetActive(true);
    Counter() = kBoostSeconds;
    Active() = true;
    if (SceneObject* panel = OfferPanel()) panel->SetActive(false);
    // The reward arrives after this frame's refresh; the button shows the run at once.
    ShowClock();
    ShowState();
}
