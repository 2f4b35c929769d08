// House adverts behind the mediation layer: readiness by unit, cards for the full-screen formats,
// strips for the banner and the medium rectangle.
#include "platform/HouseMediation.h"

#include "platform/Log.h"
#include "platform/SdkEvents.h"

// Turns load and show requests for a unit into draws, cards and strips on the stage, and passes
// the outcomes back through the handlers. A filled load records the unit under a format prefix, in
// ready_ for full-screen cards and in loaded_ for strips; a show looks there first and does
// nothing without that record. Callbacks capture a weak pointer, so a pending answer neither keeps
// this object alive nor touches it once destroyed. shared_from_this needs a shared_ptr to own the
// object already, so these calls cannot be made from its constructor.
void HouseMediation::Initialize() {
    // A missing or empty key is only logged; the initialised callback is still posted.
    if (!keyGiven_) Log::Error("Mediation: initialised without an SDK key");
    std::weak_ptr<HouseMediation> self = shared_from_this();
    SdkEvents::Post([self] {
        if (auto h = self.lock(); h && h->onInitialized) h->onInitialized();
    }, stage_->Settings().latency);
}

void HouseMediation::LoadRewarded(const std::string& unitId) {
    std::weak_ptr<HouseMediation> self = shared_from_this();
    stage_->AnswerLoad(stage_->Settings().fill, [self, unitId](bool filled, const std::string& error) {
        auto h = self.lock();
        if (!h) return;
        if (filled) {
            // Recorded before the handler runs, so a handler that shows the advert at once finds
            // it ready. As a set, two fills of unit "a" before a show still allow just one show.
            h->ready_.insert("rewarded:" + unitId);
            if (h->rewarded.onLoaded) h->rewarded.onLoaded(unitId);
        } else if (h->rewarded.onLoadFailed) {
            h->rewarded.onLoadFailed(unitId, error);
        }
    });
}

bool HouseMediation::IsRewardedReady(const std::string& unitId) const { return ready_.count("rewarded:" + unitId) > 0; }

void HouseMediation::ShowRewarded(const std::string& unitId) {
    // Erasing both tests and spends the fill: a second show needs a new load, even if this card
    // fails to display. A unit that is not ready returns here with no handler called.
    if (!ready_.erase("rewarded:" + unitId)) return;
    std::weak_ptr<HouseMediation> self = shared_from_this();
    HouseAdCard::Calls calls;
    // The reward hangs on the card's earned call, separate from closing, so a closed card alone
    // pays nothing.
    calls.earned = [self, unitId] {
        if (auto h = self.lock(); h && h->rewarded.onReceivedReward) h->rewarded.onReceivedReward(unitId, "coins", 10);
    };
    calls.closed = [self, unitId] {
        if (auto h = self.lock(); h && h->rewarded.onHidden) h->rewarded.onHidden(unitId);
    };
    stage_->ShowCard(HouseAdCard::Kind::Rewarded, std::move(calls), [self, unitId](const std::string& error) {
        if (auto h = self.lock(); h && h->rewarded.onDisplayFailed) h->rewarded.onDisplayFailed(unitId, error);
    });
}

void HouseMediation::LoadInterstitial(const std::string& unitId) {
    std::weak_ptr<HouseMediation> self = shared_from_this();
    stage_->AnswerLoad(stage_->Settings().fill, [self, unitId](bool filled, const std::string& error) {
        auto h = self.lock();
        if (!h) return;
        if (filled) {
            h->ready_.insert("interstitial:" + unitId);
            if (h->interstitial.onLoaded) h->interstitial.onLoaded(unitId);
        } else if (h->interstitial.onLoadFailed) {
            h->interstitial.onLoadFailed(unitId, error);
        }
    });
}

bool HouseMediation::IsInterstitialReady(const std::string& unitId) const {
    return ready_.count("interstitial:" + unitId) > 0;
}

void HouseMediation::ShowInterstitial(const std::string& unitId) {
    if (!ready_.erase("interstitial:" + unitId)) return;
    std::weak_ptr<HouseMediation> self = shared_from_this();
    // The earned call stays empty, as this format has no reward to report.
    HouseAdCard::Calls calls;
    calls.closed = [self, unitId] {
        if (auto h = self.lock(); h && h->interstitial.onHidden) h->interstitial.onHidden(unitId);
    };
    stage_->ShowCard(HouseAdCard::Kind::Interstitial, std::move(calls), [self, unitId](const std::string& error) {
        if (auto h = self.lock(); h && h->interstitial.onDisplayFailed) h->interstitial.onDisplayFailed(unitId, error);
    });
}

void HouseMediation::CreateBanner(const std::string& unitId) {
    std::weak_ptr<HouseMediation> self = shared_from_this();
    stage_->AnswerLoad(stage_->Settings().fill, [self, unitId](bool filled, const std::string&) {
        auto h = self.lock();
        // An unfilled banner is dropped without a report, unlike the other formats.
        if (!h || !filled) return;
        h->loaded_.insert("banner:" + unitId);
        if (h->banner.onLoaded) h->banner.onLoaded(unitId);
    });
}

void HouseMediation::ShowBanner(const std::string& unitId) {
    // The load record is kept, so one fill serves repeated hides and shows.
    if (loaded_.count("banner:" + unitId)) stage_->ShowStrip("HouseAd_MaxBanner", "banner", nullptr);
}
// The unit is ignored because all banner units share one strip name.
void HouseMediation::HideBanner(const std::string&) { stage_->HideStrip("HouseAd_MaxBanner"); }

void HouseMediation::CreateMRec(const std::string& unitId) {
    std::weak_ptr<HouseMediation> self = shared_from_this();
    // Medium rectangles draw against their own fill chance.
    stage_->AnswerLoad(stage_->Settings().mrecFill, [self, unitId](bool filled, const std::string& error) {
        auto h = self.lock();
        if (!h) return;
        if (filled) {
            h->loaded_.insert("mrec:" + unitId);
            if (h->mrec.onLoaded) h->mrec.onLoaded(unitId);
        } else if (h->mrec.onLoadFailed) {
            h->mrec.onLoadFailed(unitId, error);
        }
    });
}

void HouseMediation::ShowMRec(const std::string& unitId) {
    if (loaded_.count("mrec:" + unitId)) stage_->ShowStrip("HouseAd_MRec", "mrec", nullptr);
}
void HouseMediation::HideMRec(const std::string&) { stage_->HideStrip("HouseAd_MRec"); }
