// Taps on the native advert: a scene tap on the object, or a press of its interface button.
#include "ads/NativeAdsBoxCollider.h"

#include "platform/Ui.h"

void NativeAdsBoxCollider::Awake() {
    if (auto* b = Object()->GetComponent<Button>()) b->AddListener([this] { isAdClick = true; });
}

void NativeAdsBoxCollider::Start() { isAdClick = false; }

void NativeAdsBoxCollider::OnTap() { isAdClick = true; }
