// A full-screen house advert on the canvas: a rewarded "video" with an animated picture, a
// countdown and a close control that forfeits the reward, or an interstitial whose close control
// appears after a while. It reports its end once, through the calls it was given.
#pragma once
#include <functional>
#include <string>

#include "platform/Component.h"

class Text;
class RectTransform;
class SceneObject;

struct HouseCreative {
    std::string picture;   // sprite name of one of our tracks or horses
    std::string headline;
    std::string body;
    std::string action;    // the install or learn-more text
};

class HouseAdCard : public ComponentOf<HouseAdCard> {
public:
    enum class Kind { Rewarded, Interstitial };
    struct Calls {
        std::function<void()> earned;  // rewarded only, before closed
        std::function<void()> closed;
    };

    // Builds the card as the last child of `canvas` (so it lies over everything) and starts it.
    static HouseAdCard* Build(SceneObject& canvas, Kind kind, const HouseCreative& creative, double seconds, Calls calls);

    // The video plays to its end: the reward is earned, then the card closes.
    void Finish();
    // The close control: forfeits the reward of a rewarded video that has not ended.
    void Close();
    // The card goes without a word (the advert failed to display).
    void Drop();
    bool CanClose() const;
    Kind GetKind() const { return kind_; }
    double Remaining() const { return remaining_; }

    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    static HouseAdCard* Showing() { return showing_; }

private:
    void End(bool earned);
    void Report(bool earned);
    void Refresh();

    static inline HouseAdCard* showing_ = nullptr;
    Kind kind_ = Kind::Rewarded;
    Calls calls_;
    double remaining_ = 0;  // rewarded: seconds to the end; interstitial: seconds to the close control
    double age_ = 0;
    bool ended_ = false;
    Text* countdown_ = nullptr;
    RectTransform* picture_ = nullptr;
    SceneObject* close_ = nullptr;
    SceneObject* action_ = nullptr;
};
