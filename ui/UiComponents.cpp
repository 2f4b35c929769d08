// Content readers for the interface components.
#include "ui/UiComponents.h"

#include "platform/SceneLoader.h"
#include "ui/LoadingScene.h"
#include "ui/UiManager.h"

void RegisterUiComponents() {
    SceneLoader::RegisterType("UiManager", [](SceneObject& o, const Fields& f, SceneLoader& loader) {
        auto* u = o.AddComponent<UiManager>();
        loader.Ref(f, "Main_Coin_txt", u->Main_Coin_txt);
        loader.Ref(f, "Map_Name_txt", u->Map_Name_txt);
        loader.Ref(f, "MainLevel_txt", u->MainLevel_txt);
        loader.Ref(f, "MainLevelUp_Slider", u->MainLevelUp_Slider);
        loader.Ref(f, "MainLevelUp_btn", u->MainLevelUp_btn);
        loader.Ref(f, "Hand", u->Hand);
        loader.Ref(f, "BootTime", u->BootTime);
        loader.Ref(f, "Plus2Hores", u->Plus2Hores);
        loader.Ref(f, "TwoXExperience", u->TwoXExperience);
        loader.Ref(f, "WelComeBack_pnl", u->WelComeBack_pnl);
        loader.Ref(f, "Two_x_Earning_slider", u->Two_x_Earning_slider);
        loader.Ref(f, "Investment_pnl", u->Investment_pnl);
        loader.Ref(f, "Investment_txt", u->Investment_txt);
        loader.Ref(f, "Reward_pnl", u->Reward_pnl);
    });
    SceneLoader::RegisterType("LoadingScene", [](SceneObject& o, const Fields& f, SceneLoader& loader) {
        auto* l = o.AddComponent<LoadingScene>();
        loader.Ref(f, "ProgressBar", l->ProgressBar);
        loader.Ref(f, "ProgressText", l->ProgressText);
        loader.Ref(f, "Ver_txt", l->Ver_txt);
    });
}
