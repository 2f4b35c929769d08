// Records taps on a native advert's touchable object.
#pragma once
#include "platform/Component.h"

class NativeAdsBoxCollider : public ComponentOf<NativeAdsBoxCollider> {
public:
    bool isAdClick = false;

    void Awake() override;
    void Start() override;
    // A tap on the object (a touch ray-cast into it, or a mouse press on it).
    void OnTap() override;
};
