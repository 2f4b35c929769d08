// The house advert cards: built from UI model parts, timed on the scene's clock.
#include "platform/HouseAdCard.h"

#include <cmath>

#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Model.h"
#include "platform/Scene.h"
#include "platform/SdkEvents.h"
#include "platform/Ui.h"

namespace {
// Builds a full-screen advert under the canvas and runs it to a single end. Build wires up the
// parts and both buttons, Update counts the time down, and Finish, Close and Drop lead to End,
// which reports first and then destroys the object. The ended_ flag keeps the report to one,
// whichever ending comes first. Callbacks are posted through SdkEvents instead of being called
// from inside the card.
SceneObject* Part(SceneObject* parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size) {
    SceneObject* o = parent->GetScene()->CreateObject(name, parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return o;
}

Text* Label(SceneObject* parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size, const std::string& text,
            float fontSize, Color color = {1, 1, 1, 1}) {
    auto* t = Part(parent, name, anchor, pos, size)->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    return t;
}

// The text is created as the button's first child; the action listener in Build relies on that
// when it takes Child(0).
SceneObject* ButtonPart(SceneObject* parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size,
                        const std::string& sprite, const std::string& text, float fontSize) {
    SceneObject* o = Part(parent, name, anchor, pos, size);
    o->AddComponent<Image>()->sprite = sprite;
    o->AddComponent<Button>();
    auto* label = o->GetScene()->CreateObject(name + "_txt", o);
    auto* rt = label->AddComponent<RectTransform>();
    // Anchors in opposite corners with a zero sizeDelta stretch the text over the whole button,
    // whatever its size.
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    auto* t = label->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    return o;
}
}  // namespace

HouseAdCard* HouseAdCard::Build(SceneObject& canvas, Kind kind, const HouseCreative& creative, double seconds, Calls calls) {
    Scene& scene = *canvas.GetScene();
    const bool rewarded = kind == Kind::Rewarded;
    SceneObject* root = scene.CreateObject(rewarded ? "HouseAd_Rewarded" : "HouseAd_Interstitial", &canvas);
    auto* rt = root->AddComponent<RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    auto* bg = root->AddComponent<Image>();
    bg->sprite = "panel_dark";
    bg->color = {0.06f, 0.08f, 0.14f, 1.0f};
    // A panel: while it is open it owns every press, and Escape closes it like the close control.
    root->AddComponent<Panel>();

    Label(root, "HouseAd_Tag_txt", {0, 1}, {110, -36}, {200, 36}, rewarded ? "AD - REWARD" : "AD", 20, {1, 0.85f, 0.25f, 1});
    SceneObject* frame = Part(root, "HouseAd_Frame", {0.5f, 0.62f}, {0, 0}, {460, 360});
    frame->AddComponent<Image>()->sprite = "panel";
    SceneObject* picture = Part(frame, "HouseAd_Picture", {0.5f, 0.5f}, {0, 0}, {300, 220});
    picture->AddComponent<Image>()->sprite = creative.picture;
    Label(root, "HouseAd_Headline_txt", {0.5f, 0.36f}, {0, 0}, {480, 56}, creative.headline, 40, {1, 0.85f, 0.25f, 1});
    Label(root, "HouseAd_Body_txt", {0.5f, 0.3f}, {0, 0}, {480, 40}, creative.body, 22);
    SceneObject* action = ButtonPart(root, "HouseAd_Action_btn", {0.5f, 0.2f}, {0, 0}, {260, 70}, "button_green", creative.action, 28);
    Text* countdown = Label(root, "HouseAd_Countdown_txt", {0.5f, 0.1f}, {0, 0}, {400, 40}, "", 26);
    SceneObject* close = ButtonPart(root, "HouseAd_Close_btn", {1, 1}, {-40, -40}, {56, 56}, "button_dark", "X", 30);

    auto* card = root->AddComponent<HouseAdCard>();
    card->kind_ = kind;
    card->calls_ = std::move(calls);
    card->remaining_ = seconds;
    card->countdown_ = countdown;
    card->picture_ = picture->GetComponent<RectTransform>();
    card->close_ = close;
    card->action_ = action;
    // The listener captures the card as a raw pointer; the button sits below the very object that
    // carries the card.
    close->GetComponent<Button>()->AddListener([card] { card->Close(); });
    action->GetComponent<Button>()->AddListener([card] {
        // Our own game is what the advert offers: the press is thanked for and opens nothing.
        Log::Info("House advert: action pressed");
        if (auto* t = card->action_->Child(0)->GetComponent<Text>()) t->text = "YOU'RE PLAYING IT!";
    });
    showing_ = card;
    // Sets the countdown text and hides an interstitial's close control before the first Update.
    card->Refresh();
    return card;
}

// A rewarded card can be closed from the start, at the price of the reward; an interstitial has to
// run out its wait first.
bool HouseAdCard::CanClose() const { return !ended_ && (kind_ == Kind::Rewarded || remaining_ <= 0); }

void HouseAdCard::Refresh() {
    if (kind_ == Kind::Rewarded) {
        // Rounded up, so 4.2 seconds left reads as 5, and 0 appears only when no time remains.
        const int whole = static_cast<int>(std::ceil(std::max(0.0, remaining_)));
        countdown_->text = "Reward in " + std::to_string(whole) + " s";
    } else {
        countdown_->text = remaining_ > 0 ? "You can close this in " + std::to_string(static_cast<int>(std::ceil(remaining_))) + " s"
                                          : "";
    }
    close_->SetActive(CanClose());
}

void HouseAdCard::Update() {
    if (ended_) return;
    const double dt = FrameClock::deltaTime;
    // Age drives only the picture's motion: a sway of 40 units either way about every 2.6 seconds,
    // and hops of up to 10 units, about 0.45 seconds each, because abs folds the sine upward.
    age_ += dt;
    // The picture canters across its frame: a gentle sway and bounce.
    picture_->anchoredPosition = {static_cast<float>(40 * std::sin(age_ * 2.4)), static_cast<float>(10 * std::abs(std::sin(age_ * 7.0)))};
    if (remaining_ > 0) {
        remaining_ -= dt;
        // Only a rewarded card ends by itself. An interstitial stays up after its wait, and
        // Refresh below reveals its close control.
        if (remaining_ <= 0 && kind_ == Kind::Rewarded) {
            Finish();
            return;
        }
    }
    Refresh();
}

// An interstitial has no reward to earn, so finishing it is the same as closing it. Neither path
// asks CanClose; that check is up to the caller.
void HouseAdCard::Finish() {
    if (kind_ == Kind::Rewarded) End(true);
    else Close();
}

void HouseAdCard::Close() { End(false); }

void HouseAdCard::Drop() {
    // Emptied before End, so that Report finds no callback to post.
    calls_ = {};
    End(false);
}

void HouseAdCard::End(bool earned) {
    if (ended_) return;
    // Reporting comes first because it sets ended_; an OnDisable that follows from the destruction
    // then finds the card already ended and does not report again.
    Report(earned);
    GetScene()->Destroy(Object());
}

void HouseAdCard::Report(bool earned) {
    ended_ = true;
    if (showing_ == this) showing_ = nullptr;
    // Earned is posted ahead of closed, so the reward is queued before the notice that the advert
    // is gone.
    if (earned && calls_.earned) SdkEvents::Post(calls_.earned);
    if (calls_.closed) SdkEvents::Post(calls_.closed);
}

// Hidden from outside (Escape on the desktop, or the scene going): the player closed the advert.
// The hidden card stays where it is; only its report matters.
void HouseAdCard::OnDisable() {
    // Counts as closing without the reward, even for a rewarded card.
    if (!ended_) Report(false);
}

void HouseAdCard::OnDestroy() {
    // Clears the pointer only if it still names this card, so a newer card is left alone.
    if (showing_ == this) showing_ = nullptr;
}
