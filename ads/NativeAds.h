// A native-advert slot of a panel: laid out like part of the game and filled from the cached native
// advert, or replaced by the MREC when one is loaded. The banner gives way while the slot is open.
#pragma once
#include "platform/Component.h"
#include "platform/Routine.h"

class Image;
class RectTransform;
class Slider;
class Text;

class NativeAds : public ComponentOf<NativeAds> {
public:
    RectTransform* rootTrans = nullptr;
    Image* img_mainAds = nullptr;
    Image* img_icon = nullptr;
    Text* t_title = nullptr;
    Text* t_des = nullptr;
    Text* t_install = nullptr;
    // The star-rating bar; its fill from 0 to 1 is the "_ProgressValue" of its look.
    Image* rateImage = nullptr;
    Text* t_price = nullptr;

    void ShowNative();
    Routine StartShowNativeAds();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // A native advert is on display in some slot.
    static bool IsShowed() { return isShowed; }

private:
    Slider* rateMat = nullptr;  // the fill of rateImage, shared, not copied
    static inline bool isShowed = false;
};
