// The silent mediation SDK: requests in order, readiness by format, answers when a test asks.
#include "platform/SilentMediation.h"

#include <algorithm>
#include <utility>

#include "platform/SdkEvents.h"

// Plays a mediation SDK by keeping each load in two lists: requests is the lasting record,
// pending_ holds what is still unanswered. Answer takes an entry from pending_ and posts a
// notification that updates ready_ and calls the listener. A full-screen show needs that readiness
// and uses it up, then Finish or FailDisplay ends it. The posted calls capture this object, so it
// must outlive their delivery.
void SilentMediation::LoadRewarded(const std::string& unitId) {
    requests.push_back({"rewarded", unitId, SdkEvents::Now()});
    pending_.push_back(requests.back());
}
// The unit is ignored: readiness is kept per format, so a fill for one rewarded unit makes them
// all ready.
bool SilentMediation::IsRewardedReady(const std::string&) const {
    auto it = ready_.find("rewarded");
    return it != ready_.end() && it->second;
}
void SilentMediation::ShowRewarded(const std::string& unitId) {
    if (!IsRewardedReady(unitId)) return;
    ready_["rewarded"] = false;
    ++shows;
    // Both full-screen formats share this slot, so showing one replaces the other if it has not
    // ended.
    showing_ = "rewarded";
    showingUnit_ = unitId;
}
void SilentMediation::LoadInterstitial(const std::string& unitId) {
    requests.push_back({"interstitial", unitId, SdkEvents::Now()});
    pending_.push_back(requests.back());
}
bool SilentMediation::IsInterstitialReady(const std::string&) const {
    auto it = ready_.find("interstitial");
    return it != ready_.end() && it->second;
}
void SilentMediation::ShowInterstitial(const std::string& unitId) {
    if (!IsInterstitialReady(unitId)) return;
    ready_["interstitial"] = false;
    ++shows;
    showing_ = "interstitial";
    showingUnit_ = unitId;
}
// Creating a banner counts as its load, so it waits for Answer like the rest.
void SilentMediation::CreateBanner(const std::string& unitId) {
    requests.push_back({"banner", unitId, SdkEvents::Now()});
    pending_.push_back(requests.back());
}
void SilentMediation::CreateMRec(const std::string& unitId) {
    requests.push_back({"mrec", unitId, SdkEvents::Now()});
    pending_.push_back(requests.back());
}

void SilentMediation::CompleteInitialize() {
    SdkEvents::Post([this] {
        // Checked at delivery, so the handler may still be set after CompleteInitialize is called.
        if (onInitialized) onInitialized();
    });
}

bool SilentMediation::Answer(const std::string& format, bool filled, const std::string& error) {
    // Entries stand in request order, so after loads for units A and B the first answer goes to A
    // and the second to B.
    auto it = std::find_if(pending_.begin(), pending_.end(), [&](const Request& r) { return r.format == format; });
    if (it == pending_.end()) return false;
    // Copied first, because erase invalidates the iterator.
    const std::string unit = it->unitId;
    pending_.erase(it);
    SdkEvents::Post([this, format, unit, filled, error] {
        if (format == "rewarded") {
            // Set before the listener runs, so that it can show the advert at once. A failed
            // answer also clears an earlier fill.
            ready_[format] = filled;
            if (filled && rewarded.onLoaded) rewarded.onLoaded(unit);
            if (!filled && rewarded.onLoadFailed) rewarded.onLoadFailed(unit, error);
        } else if (format == "interstitial") {
            ready_[format] = filled;
            if (filled && interstitial.onLoaded) interstitial.onLoaded(unit);
            if (!filled && interstitial.onLoadFailed) interstitial.onLoadFailed(unit, error);
        } else if (format == "banner") {
            // A failed banner answer is used up without notifying anyone.
            if (filled && banner.onLoaded) banner.onLoaded(unit);
        } else if (format == "mrec") {
            if (filled && mrec.onLoaded) mrec.onLoaded(unit);
            if (!filled && mrec.onLoadFailed) mrec.onLoadFailed(unit, error);
        }
    });
    return true;
}

bool SilentMediation::Finish(bool earned) {
    if (showing_.empty()) return false;
    // Cleared at once, so a second Finish or FailDisplay returns false even before the
    // notification is delivered.
    const std::string format = std::exchange(showing_, "");
    // Copied because another show may change showingUnit_ before delivery.
    const std::string unit = showingUnit_;
    SdkEvents::Post([this, format, unit, earned] {
        if (format == "rewarded") {
            if (earned && rewarded.onReceivedReward) rewarded.onReceivedReward(unit, "coins", 1);
            if (rewarded.onHidden) rewarded.onHidden(unit);
        } else if (interstitial.onHidden) {
            interstitial.onHidden(unit);
        }
    });
    return true;
}

bool SilentMediation::FailDisplay() {
    if (showing_.empty()) return false;
    const std::string format = std::exchange(showing_, "");
    const std::string unit = showingUnit_;
    // Readiness was used up by the show and is not given back, so another fill is needed before a
    // retry.
    SdkEvents::Post([this, format, unit] {
        if (format == "rewarded" && rewarded.onDisplayFailed) rewarded.onDisplayFailed(unit, "Display failed");
        if (format == "interstitial" && interstitial.onDisplayFailed) interstitial.onDisplayFailed(unit, "Display failed");
    });
    return true;
}

int SilentMediation::Loads(const std::string& format) const {
    // Counts answered loads too, since requests is never trimmed here.
    return static_cast<int>(std::count_if(requests.begin(), requests.end(), [&](const Request& r) { return r.format == format; }));
}
