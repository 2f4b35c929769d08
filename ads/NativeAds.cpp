// Native-advert slots: the display 1.05 s after opening, and the banner back when they close.
#include "ads/NativeAds.h"

#include <sstream>

#include "ads/AdmobManger.h"
#include "ads/GoogleNativeManager.h"
#include "platform/Log.h"
#include "platform/Ui.h"

// Fills an advert slot while its object is enabled. OnEnable hides the banner and starts a short
// wait, after which ShowNative prefers a loaded MREC and otherwise copies the cached advert of
// GoogleNativeManager into the layout and marks it used. OnDisable clears the display flag, asks
// the manager for a replacement and brings the banner back. The flag is static, so one slot's
// native display holds back the others.
void NativeAds::Awake() {
    // Each image's picture is its own in the interface model, so no copy is needed for one slot's
    // pictures to leave the others alone.
    if (rootTrans) rootTrans->Object()->SetActive(false);
    // The slider is expected on the rating image's own object; without it the pointer is null and
    // ShowNative skips the rating.
    rateMat = rateImage ? rateImage->Object()->GetComponent<Slider>() : nullptr;
}

void NativeAds::OnEnable() {
    if (AdmobManger::inst) AdmobManger::inst->HideBanner();
    StartRoutine(StartShowNativeAds());
}

Routine NativeAds::StartShowNativeAds() {
    co_await WaitSeconds{1.05f};
    ShowNative();
}

void NativeAds::OnDisable() {
    isShowed = false;
    // If ShowNative used the advert, this schedules the next load; otherwise the cached one is
    // kept.
    if (GoogleNativeManager::instance) GoogleNativeManager::instance->HideNativeAd();
    if (AdmobManger* ads = AdmobManger::inst) {
        ads->HideMRecAds();
        ads->ShowBanner();
    }
    // A display still waiting is dropped with the routines of the disabled object.
    StopAllRoutines();
}

void NativeAds::ShowNative() {
    if (isShowed) return;
    AdmobManger* ads = AdmobManger::inst;
    // The MREC path leaves isShowed false and the native advert unused, so that advert remains
    // available.
    if (ads && ads->isMRecAdLoaded) {
        ads->ShowMRecAds();
        return;
    }
    if (!GoogleNativeManager::IsNativeReady() || (ads && ads->isAlphaTime())) return;
    auto ad = GoogleNativeManager::GetNativeAdData();
    // Tested before isShowed is set, so a missing advert does not block other slots.
    if (!ad) return;
    isShowed = true;
    if (rootTrans) rootTrans->Object()->SetActive(true);
    const std::string icon = ad->GetIconTexture();
    // Without an icon the picture already in the layout stays.
    if (!icon.empty() && img_icon) img_icon->sprite = icon;
    if (t_title) t_title->text = ad->GetHeadlineText();
    if (t_des) t_des->text = ad->GetBodyText();
    if (t_install) t_install->text = ad->GetCallToActionText();
    const auto images = ad->GetImageTextures();
    // Only the first picture is used; both an empty list and an empty first entry keep the
    // existing one.
    if (!images.empty() && !images.front().empty() && img_mainAds) img_mainAds->sprite = images.front();
    const double rating = ad->GetStarRating();
    if (rateMat) {
        rateMat->SetRange(0, 1);
        // Stars from 0 to 5 become a fill from 0 to 1: a rating of 4.5 gives 0.9.
        rateMat->SetValue(static_cast<float>(rating) / 5.0f);
    }
    if (t_price) t_price->text = ad->GetPrice();
    SceneObject* mainObject = img_mainAds ? img_mainAds->Object() : nullptr;
    const bool registered = ad->RegisterIconImageGameObject(mainObject);
    Log::Info("GetAdvertiserText:" + ad->GetAdvertiserText() + "\nGetBodyText:" + ad->GetBodyText() +
              "\nGetCallToActionText:" + ad->GetCallToActionText() + "\nGetHeadlineText:" + ad->GetHeadlineText() +
              "\nGetPrice:" + ad->GetPrice() + "\nGetStore:" + ad->GetStore() + "\nGetStarRating:" + [&] {
                  // The stream prints 4.5 as "4.5", where std::to_string would give "4.500000".
                  std::ostringstream out;
                  out << rating;
                  return out.str();
              }() + "nativeAd.RegisterIconImageGameObject(img_mainAds.gameObject):" + (registered ? "True" : "False"));
    if (!ad->RegisterIconImageGameObject(mainObject)) Log::Error("Handle failure to register ad asset.");
    // Only the ready flag drops; the manager keeps its pointer until the next advert replaces it.
    GoogleNativeManager::SetNativeHasUsed();
}
