// Ad-watch perks: the stored count, the "Watch Ad(n/N)" caption and the perk at the last video.
#include "boosts/AdWatchPerk.h"

#include <string>

#include "ads/AdmobManger.h"
#include "core/PrefCheck.h"
#include "platform/Log.h"
#include "platform/Ui.h"

// Start loads the stored count, kept between 0 and the need, and a press asks for a rewarded video
// whose completion runs VideoWatched. That raises, shows and stores the count, and at the need it
// sets the owned flag and calls the subclass's OnOwned.
void AdWatchPerk::Load() {
    videoCount_ = PrefCheck::Clamped(StoredCount(), 0, VideosNeeded());
    loaded_ = true;
    ShowCount();
}

void AdWatchPerk::ShowCount() {
    if (Text* caption = Caption())
        caption->text = "Watch Ad(" + std::to_string(videoCount_) + "/" + std::to_string(VideosNeeded()) + ")";
}

void AdWatchPerk::Start() { Load(); }

void AdWatchPerk::Hire_btn_press() {
    if (!AdmobManger::inst) {
        Log::Error(Object()->name + ": no advert service for the \"" + RewardKey() + "\" video");
        return;
    }
    AdmobManger::inst->ShowRewarded(RewardKey(), [this] { VideoWatched(); }, nullptr);
}

void AdWatchPerk::VideoWatched() {
    // A reward can arrive before Start has run; counting from the default 0 would then overwrite
    // the stored progress.
    if (!loaded_) Load();
    if (videoCount_ < VideosNeeded()) ++videoCount_;
    ShowCount();
    StoredCount() = videoCount_;
    if (videoCount_ < VideosNeeded()) return;
    Owned() = true;
    OnOwned();
}
