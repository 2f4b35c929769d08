// Content readers for the advertising service, the native-advert loader and slots, the analytics
// object and the start-up switch.
#include "ads/AdsComponents.h"

#include "ads/AdmobManger.h"
#include "ads/FirebaseManager.h"
#include "ads/GetDataFromeJson.h"
#include "ads/GoogleNativeManager.h"
#include "ads/NativeAds.h"
#include "ads/NativeAdsBoxCollider.h"
#include "platform/SceneLoader.h"
#include "platform/Ui.h"

// Registers one reader per type name with SceneLoader. Each reader adds its component to the
// object being loaded and then copies the content's fields into it. Plain strings are read with an
// empty fallback, while links to other objects go through SceneLoader::Ref, which is handed the
// component's own pointer member to fill. The names are the keys a scene uses, so registration has
// to come before the loading of a scene with these types.
void RegisterAdsComponents() {
    SceneLoader::RegisterType("AdmobManger", [](SceneObject& o, const Fields& f, SceneLoader&) {
        // The table pairs each content key with the member it fills. Only the first entry spells
        // out std::pair, because the list's element type is deduced from it and the braced entries
        // after it convert to that type.
        auto* a = o.AddComponent<AdmobManger>();
        // Unit identifiers given in the scene win over those of the build settings.
        for (auto [key, field] : {std::pair{"BannerID", &a->BannerID}, {"IntertitialID", &a->IntertitialID},
                                  {"IntertitialHighID", &a->IntertitialHighID}, {"RewardVideoID", &a->RewardVideoID},
                                  {"RewardVideoHighID", &a->RewardVideoHighID}, {"maxRewardID", &a->maxRewardID},
                                  {"maxInterstitalID", &a->maxInterstitalID}, {"maxBannerID", &a->maxBannerID},
                                  {"maxNativeID", &a->maxNativeID}})
            *field = f.String(key, "");
    });
    SceneLoader::RegisterType("GoogleNativeManager", [](SceneObject& o, const Fields& f, SceneLoader&) {
        // GoogleNativeManager::Awake replaces an empty identifier with the one of the build
        // settings, so this value must be in place before Awake runs.
        o.AddComponent<GoogleNativeManager>()->NativePlacementID = f.String("NativePlacementID", "");
    });
    SceneLoader::RegisterType("NativeAds", [](SceneObject& o, const Fields& f, SceneLoader& loader) {
        auto* n = o.AddComponent<NativeAds>();
        // NativeAds tests each of these eight pointers before using it, so a slot may leave out
        // parts of the layout.
        loader.Ref(f, "rootTrans", n->rootTrans);
        loader.Ref(f, "img_mainAds", n->img_mainAds);
        loader.Ref(f, "img_icon", n->img_icon);
        loader.Ref(f, "t_title", n->t_title);
        loader.Ref(f, "t_des", n->t_des);
        loader.Ref(f, "t_install", n->t_install);
        loader.Ref(f, "rateImage", n->rateImage);
        loader.Ref(f, "t_price", n->t_price);
    });
    SceneLoader::RegisterType("NativeAdsBoxCollider",
                              [](SceneObject& o, const Fields&, SceneLoader&) { o.AddComponent<NativeAdsBoxCollider>(); });
    SceneLoader::RegisterType("FirebaseManager", [](SceneObject& o, const Fields&, SceneLoader&) { o.AddComponent<FirebaseManager>(); });
    SceneLoader::RegisterType("GetDataFromeJson", [](SceneObject& o, const Fields& f, SceneLoader& loader) {
        // If this link stays null, GetData logs an error and switches nothing on.
        loader.Ref(f, "Adsmanager", o.AddComponent<GetDataFromeJson>()->Adsmanager);
    });
}
