// Content readers for the three boost offers and the two perk panels.
#include "boosts/BoostComponents.h"

#include "boosts/BootTime_Managment.h"
#include "boosts/PersonalManager_pnl.h"
#include "boosts/Plus_2_Hores_Managment.h"
#include "boosts/TwoX_Experience.h"
#include "boosts/TwoX_pnl.h"
#include "platform/SceneLoader.h"
#include "platform/Ui.h"
#include "ui/UiManager.h"

namespace {
// Registers the readers that attach the boost and perk components to scene objects and wire their
// fields, plus the press handlers of the two perk panels. One template serves the three offers,
// because the fields it wires are all inherited from BoostOffer. Each perk panel has just a
// caption to wire, so a short lambda does it.
template <class T>
void ReadOffer(SceneObject& o, const Fields& f, SceneLoader& loader) {
    auto* b = o.AddComponent<T>();
    loader.Ref(f, "Timer", b->Timer);
    loader.Ref(f, "Timer_txt", b->Timer_txt);
    loader.Ref(f, "Slider", b->Slider);
    loader.Ref(f, "particleSystem", b->particleSystem);
}

}  // namespace

void RegisterBoostComponents() {
    SceneLoader::RegisterType("BootTime_Managment", ReadOffer<BootTime_Managment>);
    SceneLoader::RegisterType("TwoX_Experience", ReadOffer<TwoX_Experience>);
    SceneLoader::RegisterType("Plus_2_Hores_Managment", ReadOffer<Plus_2_Hores_Managment>);
    SceneLoader::RegisterType("TwoX_pnl", [](SceneObject& o, const Fields& f, SceneLoader& loader) {
        loader.Ref(f, "button_txt", o.AddComponent<TwoX_pnl>()->button_txt);
    });
    SceneLoader::RegisterType("PersonalManager_pnl", [](SceneObject& o, const Fields& f, SceneLoader& loader) {
        loader.Ref(f, "Hire_txt", o.AddComponent<PersonalManager_pnl>()->Hire_txt);
    });
    // The panel is looked up at each press, not at registration, so this can run before a
    // UiManager exists. When no panel component is found the press does nothing.
    UiBindings::Register("TwoX_pnl.Hire_btn_press", [](const std::string&) {
        if (auto* p = UiManager::PanelComponent<TwoX_pnl>(&UiManager::TwoX_Pnl)) p->Hire_btn_press();
    });
    UiBindings::Register("PersonalManager_pnl.Hire_btn_press", [](const std::string&) {
        if (auto* p = UiManager::PanelComponent<PersonalManager_pnl>(&UiManager::PrasnalManager_pnl)) p->Hire_btn_press();
    });
}
