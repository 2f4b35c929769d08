// The house advert stage: seeded answers to loads, and the cards and strips on the canvas.
#include "platform/HouseAdStage.h"

#include <vector>

#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/SdkEvents.h"
#include "platform/Ui.h"

namespace {
// Decides how house adverts are answered and draws them on the main scene's canvas. Loads go
// through AnswerLoad, which settles the outcome at once and posts it after the latency; shows go
// to ShowCard for a full-screen card or ShowStrip for a strip at the bottom edge. EarnShowing,
// CloseShowing and FailShowing steer the card that is up. Cards and new strips take their
// creatives from one rotation, and showing or hiding a strip ends in FitAboveBanner, which makes
// room for a banner.
constexpr float kBannerHeight = 56;

// How far the banner has lifted an object of the canvas; the lift is undone when no banner shows.
class BannerInset : public ComponentOf<BannerInset> {
public:
    // The lift already contained in the object's rectangle. FitAboveBanner applies only the
    // difference to it, so repeated calls do not add up.
    float applied = 0;
};

// The prefix also matches the roots of the full-screen cards, so these are not lifted above a
// banner either.
bool IsHouseStrip(const SceneObject& o) { return o.name.rfind("HouseAd_", 0) == 0; }

// Empty until SetCurrent is called, so Current can return null.
std::shared_ptr<HouseAdStage>& Slot() {
    static std::shared_ptr<HouseAdStage> slot;
    return slot;
}

const std::vector<HouseCreative>& Creatives() {
    static const std::vector<HouseCreative> set = {
        {"horse_brown", "MEET THE MEADOW STALLION", "Fast hooves, big coins. Race him today!", "RACE NOW"},
        {"track_green", "SIX TRACKS TO OWN", "From the Meadow to the Grand Oval.", "LEARN MORE"},
        {"horse_black", "THE BLACK HORSE IS HERE", "Collect every part of a mega horse.", "PLAY"},
        {"track_gold", "BUILD YOUR RACING EMPIRE", "Level up tracks, earn while you sleep.", "INSTALL"},
    };
    return set;
}
}  // namespace

HouseAdStage::HouseAdStage(HouseAdSettings settings, uint64_t seed) : settings_(settings), random_(seed) {}

HouseAdStage* HouseAdStage::Current() { return Slot().get(); }
void HouseAdStage::SetCurrent(std::shared_ptr<HouseAdStage> stage) { Slot() = std::move(stage); }

// Chances of 0 or less and 1 or more are settled without a draw. Moving a setting off such an end
// therefore shifts the random numbers that later calls receive.
bool HouseAdStage::Chance(double p) {
    if (p <= 0) return false;
    if (p >= 1) return true;
    return std::uniform_real_distribution<double>(0.0, 1.0)(random_) < p;
}

void HouseAdStage::AnswerLoad(double fill, std::function<void(bool, const std::string&)> answer) {
    // Drawn now, so the answers follow the order of the loads whatever the latency.
    const bool broken = Chance(settings_.loadFailure);
    // A broken load skips the fill draw. With loadFailure 0.1 and fill 0.8, about 10% of loads end
    // in a network error, 72% fill and 18% report no fill.
    const bool filled = !broken && Chance(fill);
    const std::string error = broken ? "Network error" : "No fill";
    SdkEvents::Post([answer = std::move(answer), filled, error] { answer(filled, filled ? std::string() : error); },
                    settings_.latency);
}

// Looked up on every call instead of being kept, so a change of main scene is followed. Callers
// must handle null.
SceneObject* HouseAdStage::Canvas() const {
    Scene* scene = Scene::Main();
    return scene ? scene->Find("Canvas") : nullptr;
}

const HouseCreative& HouseAdStage::NextCreative() {
    const auto& set = Creatives();
    // The counter only grows and the remainder wraps it: with four creatives, the fifth call
    // returns the first one again.
    return set[nextCreative_++ % set.size()];
}

// The checks run in order, and the display failure is drawn last, so a show refused for want of a
// canvas or because of another card uses up no random number.
void HouseAdStage::ShowCard(HouseAdCard::Kind kind, HouseAdCard::Calls calls, std::function<void(const std::string&)> displayFailed) {
    SceneObject* canvas = Canvas();
    std::string why;
    if (!canvas) why = "no screen to show on";
    else if (HouseAdCard::Showing()) why = "another advert is on screen";
    else if (Chance(settings_.displayFailure)) why = "Display failed";
    if (!why.empty()) {
        // Posted, so the caller is not called back in the middle of its own request. The card's
        // calls are dropped here: a show that failed reports neither a reward nor a close.
        if (displayFailed) SdkEvents::Post([displayFailed, why] { displayFailed(why); });
        return;
    }
    const double seconds = kind == HouseAdCard::Kind::Rewarded ? settings_.countdown : settings_.interstitialCloseAfter;
    HouseAdCard::Build(*canvas, kind, NextCreative(), seconds, std::move(calls));
    // Kept for FailShowing while the card is up. The next card replaces it, with null if its
    // caller passed none.
    displayFailed_ = std::move(displayFailed);
}

bool HouseAdStage::EarnShowing(std::string& why) {
    HouseAdCard* card = HouseAdCard::Showing();
    if (!card || card->GetKind() != HouseAdCard::Kind::Rewarded) {
        why = "no rewarded video is on screen";
        return false;
    }
    // Ends the video at once, whatever is left of the countdown, and the reward counts as earned.
    card->Finish();
    return true;
}

bool HouseAdStage::CloseShowing(std::string& why) {
    HouseAdCard* card = HouseAdCard::Showing();
    if (!card) {
        why = "no advert is on screen";
        return false;
    }
    // Close does not check this itself, so the wait of an interstitial has to be enforced here, in
    // step with its hidden close control.
    if (!card->CanClose()) {
        why = "the advert cannot be closed yet";
        return false;
    }
    card->Close();
    return true;
}

bool HouseAdStage::FailShowing(std::string& why) {
    HouseAdCard* card = HouseAdCard::Showing();
    if (!card) {
        why = "no advert is on screen";
        return false;
    }
    // Drop silences the card's own callbacks, so the caller hears of the failed display and not of
    // a close as well.
    card->Drop();
    // Taking the callback out of the member keeps it from being reported twice; a show without one
    // yields null and posts nothing.
    if (auto failed = std::exchange(displayFailed_, nullptr)) SdkEvents::Post([failed] { failed("Display failed"); });
    return true;
}

void HouseAdStage::ShowStrip(const std::string& name, const std::string& shape, std::function<void()> onPress) {
    SceneObject* canvas = Canvas();
    if (!canvas) return;
    SceneObject* strip = canvas->FindChild(name);
    // A strip is built on the first call for its name and reused afterwards, so its shape and
    // creative are settled then.
    if (!strip) {
        Scene& scene = *canvas->GetScene();
        strip = scene.CreateObject(name, canvas);
        auto* rt = strip->AddComponent<RectTransform>();
        const bool banner = shape == "banner";
        if (banner) {
            rt->anchorMin = {0, 0};
            rt->anchorMax = {1, 0};
            rt->pivot = {0.5f, 0};
            // Has to equal kBannerHeight, by which FitAboveBanner raises the other content; change
            // both together.
            rt->sizeDelta = {0, 56};
        } else {
            rt->anchorMin = rt->anchorMax = {0.5f, 0};
            rt->pivot = {0.5f, 0};
            rt->sizeDelta = {300, 250};
        }
        auto* bg = strip->AddComponent<Image>();
        bg->sprite = banner ? "panel_black" : "panel_dark";
        bg->color = banner ? Color{0.05f, 0.05f, 0.06f, 1} : Color{0.1f, 0.12f, 0.2f, 1};
        strip->AddComponent<Button>()->AddListener([name, onPress] {
            Log::Info("House advert: " + name + " pressed");
            if (onPress) onPress();
        });
        const HouseCreative& creative = NextCreative();
        // Part names carry the strip's name in front, as in "HouseAd_Banner_txt". The lambda
        // captures by reference and must stay within this block.
        auto add = [&](const std::string& part, Vector2 aMin, Vector2 aMax, Vector2 pos, Vector2 size) {
            SceneObject* o = scene.CreateObject(name + "_" + part, strip);
            auto* r = o->AddComponent<RectTransform>();
            r->anchorMin = aMin;
            r->anchorMax = aMax;
            r->anchoredPosition = pos;
            r->sizeDelta = size;
            return o;
        };
        if (banner) {
            add("Picture", {0, 0.5f}, {0, 0.5f}, {36, 0}, {48, 48})->AddComponent<Image>()->sprite = creative.picture;
            auto* t = add("txt", {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 0}, {380, 40})->AddComponent<Text>();
            t->text = creative.headline;
            t->fontSize = 20;
            auto* tag = add("Tag_txt", {1, 0.5f}, {1, 0.5f}, {-30, 0}, {44, 30})->AddComponent<Text>();
            tag->text = "AD";
            tag->fontSize = 16;
            tag->color = {1, 0.85f, 0.25f, 1};
        } else {
            add("Picture", {0.5f, 1}, {0.5f, 1}, {0, -80}, {200, 130})->AddComponent<Image>()->sprite = creative.picture;
            auto* t = add("txt", {0.5f, 0}, {0.5f, 0}, {0, 80}, {280, 36})->AddComponent<Text>();
            t->text = creative.headline;
            t->fontSize = 18;
            auto* act = add("Action_btn", {0.5f, 0}, {0.5f, 0}, {0, 34}, {160, 44});
            act->AddComponent<Image>()->sprite = "button_green";
            auto* at = add("Action_txt", {0.5f, 0}, {0.5f, 0}, {0, 34}, {160, 44})->AddComponent<Text>();
            at->text = creative.action;
            at->fontSize = 20;
            auto* tag = add("Tag_txt", {0, 1}, {0, 1}, {24, -16}, {44, 26})->AddComponent<Text>();
            tag->text = "AD";
            tag->fontSize = 16;
            tag->color = {1, 0.85f, 0.25f, 1};
        }
    }
    strip->SetActive(true);
    FitAboveBanner();
}

void HouseAdStage::HideStrip(const std::string& name) {
    SceneObject* canvas = Canvas();
    if (!canvas) return;
    if (SceneObject* strip = canvas->FindChild(name)) strip->SetActive(false);
    FitAboveBanner();
}

// A banner takes its height from the screen, as on a phone: the canvas content that fills the
// screen top to bottom is laid out above it, so it covers no control of the game.
void HouseAdStage::FitAboveBanner() {
    SceneObject* canvas = Canvas();
    if (!canvas) return;
    bool banner = false;
    // The name decides, not the shape: only an active strip with "Banner" in its name takes height
    // from the screen.
    for (auto& child : canvas->Children())
        if (IsHouseStrip(*child) && child->ActiveSelf() && child->name.find("Banner") != std::string::npos) banner = true;
    const float inset = banner ? kBannerHeight : 0;
    for (auto& child : canvas->Children()) {
        auto* rt = child->GetComponent<RectTransform>();
        // Only direct children anchored exactly from bottom to top are adjusted; others keep their
        // place.
        if (IsHouseStrip(*child) || !rt || rt->anchorMin.y != 0 || rt->anchorMax.y != 1) continue;
        auto* lift = child->GetComponent<BannerInset>();
        // Starts with a lift of 0, so content first met while no banner shows is left unchanged.
        if (!lift) lift = child->AddComponent<BannerInset>();
        // When a banner appears, d is 56 - 0 = 56; a repeated call gives 0; once the banner is
        // hidden, 0 - 56 = -56 restores the layout.
        const float d = inset - lift->applied;
        if (d == 0) continue;
        // The top edge stays, the bottom edge rises by d.
        rt->sizeDelta.y -= d;
        // With a pivot of 0.5 and d = 56, the height shrinks by 56 and the centre rises by 28: the
        // bottom edge moves up 28 + 28 = 56 and the top edge 28 - 28 = 0.
        rt->anchoredPosition.y += d * (1 - rt->pivot.y);
        lift->applied = inset;
    }
}

bool HouseAdStage::StripShown(const std::string& name) const {
    SceneObject* canvas = Canvas();
    SceneObject* strip = canvas ? canvas->FindChild(name) : nullptr;
    // A missing canvas or a strip not yet built counts as not shown.
    return strip && strip->ActiveSelf();
}
