// Content readers for the interface components, and the handlers their controls bind to.
#include "ui/UiComponents.h"

#include <optional>
#include <stdexcept>

#include "platform/Effects.h"
#include "platform/Log.h"
#include "platform/SceneLoader.h"
#include "ui/AudioManager.h"
#include "ui/LevelUp_pnl.h"
#include "ui/LoadingScene.h"
#include "ui/MegaHorseUnlock_pnl.h"
#include "ui/Setting.h"
#include "ui/TutorialHand.h"
#include "ui/UiManager.h"

namespace {
// Connects scene content to the interface classes in two ways. The readers add a component to an
// object and fill its members from the content's fields, leaving checks that depend on other
// objects to a deferred step. The bindings tie handler names to member functions, and look up the
// live UiManager or Setting only when a control fires. RegisterUiComponents sets up both, and has
// to run before content that uses these type names is loaded.
void ReadUiManager(SceneObject& o, const Fields& f, SceneLoader& loader) {
    auto* u = o.AddComponent<UiManager>();
    // Each key is spelled exactly like its member, odd spellings included. The content is looked
    // up by the key, so renaming a member must leave the string alone.
    loader.Ref(f, "Main_Coin_txt", u->Main_Coin_txt);
    loader.Ref(f, "Map_Name_txt", u->Map_Name_txt);
    loader.Ref(f, "MainLevel_txt", u->MainLevel_txt);
    loader.Ref(f, "MainLevelUp_Slider", u->MainLevelUp_Slider);
    loader.Ref(f, "MainLevelUp_btn", u->MainLevelUp_btn);
    loader.Ref(f, "MapScrollbar", u->MapScrollbar);
    loader.Ref(f, "Hand", u->Hand);
    loader.Ref(f, "GiftBox_txt", u->GiftBox_txt);
    loader.Ref(f, "GiftBox_Btn", u->GiftBox_Btn);
    loader.Ref(f, "PrasnalManager_Btn", u->PrasnalManager_Btn);
    loader.Ref(f, "Twox_IAP_btn", u->Twox_IAP_btn);
    loader.Ref(f, "BootTime", u->BootTime);
    loader.Ref(f, "Plus2Hores", u->Plus2Hores);
    loader.Ref(f, "TwoXExperience", u->TwoXExperience);
    loader.Ref(f, "Total_Hores_txt", u->Total_Hores_txt);
    loader.Ref(f, "Hores_Earn_Coin_txt", u->Hores_Earn_Coin_txt);
    loader.Ref(f, "Currrant_Lvl_txt", u->Currrant_Lvl_txt);
    loader.Ref(f, "Target_Lvl_txt", u->Target_Lvl_txt);
    loader.Ref(f, "MapRating_txt", u->MapRating_txt);
    loader.Ref(f, "Level_Up_slider", u->Level_Up_slider);
    loader.Ref(f, "MapRating_slider", u->MapRating_slider);
    loader.Ref(f, "Update_Level_Coin_txt", u->Update_Level_Coin_txt);
    loader.RefList(f, "AllLevel_btn_List", u->AllLevel_btn_List);
    loader.Ref(f, "UpdateLevel_btn", u->UpdateLevel_btn);
    // Sprites are kept as strings, not object references, and a missing key leaves the string
    // empty.
    u->UpdateLevel_btn_Active_Spr = f.String("UpdateLevel_btn_Active_Spr", "");
    u->UpdateLevel_btn_Deactive_Spr = f.String("UpdateLevel_btn_Deactive_Spr", "");
    loader.Ref(f, "levelUp_Pnl", u->levelUp_Pnl);
    loader.Ref(f, "WelComeBack_pnl", u->WelComeBack_pnl);
    loader.Ref(f, "Two_x_Earning_slider", u->Two_x_Earning_slider);
    loader.Ref(f, "Investment_pnl", u->Investment_pnl);
    loader.Ref(f, "Investment_txt", u->Investment_txt);
    loader.Ref(f, "NotEnufeCoins_pnl", u->NotEnufeCoins_pnl);
    loader.Ref(f, "NotEnufeCoins_Title_txt", u->NotEnufeCoins_Title_txt);
    loader.Ref(f, "NotEnufeCoins_Msg_txt", u->NotEnufeCoins_Msg_txt);
    loader.Ref(f, "NotEnufeCoins_Coins_txt", u->NotEnufeCoins_Coins_txt);
    loader.Ref(f, "Reward_pnl", u->Reward_pnl);
    loader.Ref(f, "Plus2Hores_pnl", u->Plus2Hores_pnl);
    loader.Ref(f, "Twox_Experience_pnl", u->Twox_Experience_pnl);
    loader.Ref(f, "BoostTime_pnl", u->BoostTime_pnl);
    loader.Ref(f, "Setting_pnl", u->Setting_pnl);
    loader.Ref(f, "MapRatingIncreseEffact_pnl", u->MapRatingIncreseEffact_pnl);
    loader.Ref(f, "MapRatingIncreseEffact_MapRating_slider", u->MapRatingIncreseEffact_MapRating_slider);
    loader.Ref(f, "MapRatingIncreseEffact_MapRating_txt", u->MapRatingIncreseEffact_MapRating_txt);
    loader.Ref(f, "MapRatingIncreseEffact_MapName_txt", u->MapRatingIncreseEffact_MapName_txt);
    loader.Ref(f, "RateUs_pnl", u->RateUs_pnl);
    loader.Ref(f, "GetReward_pnl", u->GetReward_pnl);
    loader.Ref(f, "RewardValue_txt", u->RewardValue_txt);
    loader.Ref(f, "RewardMsg_txt", u->RewardMsg_txt);
    loader.Ref(f, "GiftBox_Pnl", u->GiftBox_Pnl);
    loader.Ref(f, "Collaction_pnl", u->Collaction_pnl);
    loader.Ref(f, "MegaHores_Pnl", u->MegaHores_Pnl);
    loader.Ref(f, "TwoX_Pnl", u->TwoX_Pnl);
    loader.Ref(f, "PrasnalManager_pnl", u->PrasnalManager_pnl);
    loader.Ref(f, "MegaHoresUnlock_pnl", u->MegaHoresUnlock_pnl);
    loader.Ref(f, "Privacy_pnl", u->Privacy_pnl);
    loader.Ref(f, "TwoX1Min_PS", u->TwoX1Min_PS);
    // Copied into a string now, because the check below runs after this reader has returned and
    // can't rely on the parameter f.
    const std::string where = f.Where();
    // Deferred because it inspects the components and children of referenced objects, which must
    // be in place first. The captured pointer u has to stay valid until then.
    loader.Defer([u, where] {
        // An absent reference is accepted here; only an object without the effect is refused.
        if (u->TwoX1Min_PS && !u->TwoX1Min_PS->GetComponent<ParticleEffect>())
            throw ContentError(where + ".TwoX1Min_PS: expected an object with a ParticleEffect");
        for (Button* b : u->AllLevel_btn_List)
            if (b->Object()->ChildCount() < 5)
                throw ContentError(where + ".AllLevel_btn_List: \"" + b->Object()->name +
                                   "\" needs children 0-4 (selected, lock, level, price, buy)");
    });
}

void ReadLevelUpPanel(SceneObject& o, const Fields& f, SceneLoader& loader) {
    // Bonus is not read from the content: it starts at 0, and the panel's OnDisable pays whatever
    // it holds by then.
    auto* p = o.AddComponent<LevelUp_pnl>();
    loader.Ref(f, "LevelUpPnl_Level_txt", p->LevelUpPnl_Level_txt);
    loader.Ref(f, "Bonus_txt", p->Bonus_txt);
    loader.Ref(f, "NewTrack_txt", p->NewTrack_txt);
    loader.Ref(f, "Map_ic", p->Map_ic);
    loader.Ref(f, "Lock_ic", p->Lock_ic);
    loader.Ref(f, "LevelUpPnl_LevelUp_slider", p->LevelUpPnl_LevelUp_slider);
}

void ReadSetting(SceneObject& o, const Fields& f, SceneLoader& loader) {
    // Only the links to the switches are read. Setting::Start later puts the switches in their
    // stored positions, overriding any set by the content.
    auto* s = o.AddComponent<Setting>();
    loader.Ref(f, "sount_toggle", s->sount_toggle);
    loader.Ref(f, "Music_toggle", s->Music_toggle);
    loader.Ref(f, "Vibration_toggle", s->Vibration_toggle);
}

// The loader goes unnamed because the entries hold plain values and no references to resolve.
void ReadAudioManager(SceneObject& o, const Fields& f, SceneLoader&) {
    auto* a = o.AddComponent<AudioManager>();
    for (const Fields& e : f.List("sounsManagers")) {
        SounsManager entry;
        // The name and clip are read without a fallback, while a missing loop flag means false and
        // a missing interval means 0.
        entry.name = e.String("name");
        entry.audioClip = e.String("clip");
        entry.IsLoop = e.Bool("IsLoop", false);
        entry.MinInterval = e.Float("MinInterval", 0.0f);
        a->sounsManagers.push_back(std::move(entry));
    }
}

// A whole-number argument from a binding; nullopt (logged) when it is not one.
std::optional<int32_t> IndexArgument(const std::string& handler, const std::string& arg) {
    // std::stoi stops at the first character that doesn't fit and throws when there is no number
    // or it is too large for an int. Both exceptions derive from std::exception, so one handler
    // catches them.
    try {
        size_t used = 0;
        const int v = std::stoi(arg, &used);
        // Comparing the consumed length rejects trailing text: "12" uses 2 of 2 characters and
        // passes, "3a" uses 1 of 2 and fails. "-1" passes too, so the range is left to the handler
        // being called.
        if (used == arg.size()) return v;
    } catch (const std::exception&) {
    }
    // Reached after an exception and after leftover text alike, so both failures log the same
    // message.
    Log::Error(handler + ": expected a track index, got \"" + arg + "\"");
    return std::nullopt;
}

// The helper lambdas differ in what they do with the control's argument: ignore it, pass the text
// on, or turn it into a number first. Each one adds the class prefix, so "ShowPanel" is registered
// as "UiManager.ShowPanel".
void RegisterBindings() {
    using Arg = const std::string&;
    auto onUi = [](const char* name, void (UiManager::*call)()) {
        // The member pointer is captured by value, since the stored handler outlives this call of
        // the helper.
        UiBindings::Register(std::string("UiManager.") + name, [call](Arg) {
            // The instance is read at press time, so a handler reaches whichever UiManager is
            // current and ignores the press when there is none.
            if (UiManager::inst) (UiManager::inst->*call)();
        });
    };
    onUi("LevelUp_btn_press", &UiManager::LevelUp_btn_press);
    onUi("MainLevelUp_btn_press", &UiManager::MainLevelUp_btn_press);
    onUi("CameraAngleChange", &UiManager::CameraAngleChange);
    onUi("RateUS_btn_press", &UiManager::RateUS_btn_press);
    onUi("UpdateGame", &UiManager::UpdateGame);
    onUi("Privacy_btn_press", &UiManager::Privacy_btn_press);
    onUi("TOs_btn_press", &UiManager::TOs_btn_press);
    onUi("ShowInterstitial", &UiManager::ShowInterstitial);

    auto withText = [](const char* name, void (UiManager::*call)(const std::string&)) {
        UiBindings::Register(std::string("UiManager.") + name, [call](Arg a) {
            if (UiManager::inst) (UiManager::inst->*call)(a);
        });
    };
    withText("ShowRewardedVideo", &UiManager::ShowRewardedVideo);
    withText("ShowPanel", &UiManager::ShowPanel);
    withText("HidePanel", &UiManager::HidePanel);

    auto withIndex = [](const char* name, void (UiManager::*call)(int32_t)) {
        // Built once and copied into the handler, which needs the full name for its error message.
        const std::string handler = std::string("UiManager.") + name;
        UiBindings::Register(handler, [call, handler](Arg a) {
            // Tested before the argument is parsed, so without a UiManager a bad index isn't
            // logged either.
            if (!UiManager::inst) return;
            // An argument that isn't a whole number drops the press instead of falling back to
            // index 0, which could select a real track.
            if (auto no = IndexArgument(handler, a)) (UiManager::inst->*call)(*no);
        });
    };
    withIndex("MapUnlock_btn_press", &UiManager::MapUnlock_btn_press);
    withIndex("SelectedMap", &UiManager::SelectedMap);

    auto onSetting = [](const char* name, void (Setting::*call)()) {
        UiBindings::Register(std::string("Setting.") + name, [call](Arg) {
            // Setting fills inst in Awake and clears it in OnDestroy, so presses outside that span
            // are dropped.
            if (Setting::inst) (Setting::inst->*call)();
        });
    };
    onSetting("Sound_Toggle_press", &Setting::Sound_Toggle_press);
    onSetting("Music_Toggle_press", &Setting::Music_Toggle_press);
    onSetting("Vibration_Toggle_press", &Setting::Vibration_Toggle_press);
}
}  // namespace

void RegisterUiComponents() {
    SceneLoader::RegisterType("UiManager", ReadUiManager);
    // No fields are read: the hand finds its canvas in Start and reaches its targets through
    // UiManager and GameManager.
    SceneLoader::RegisterType("TutorialHand", [](SceneObject& o, const Fields&, SceneLoader&) { o.AddComponent<TutorialHand>(); });
    SceneLoader::RegisterType("LevelUp_pnl", ReadLevelUpPanel);
    SceneLoader::RegisterType("Setting", ReadSetting);
    SceneLoader::RegisterType("AudioManager", ReadAudioManager);
    SceneLoader::RegisterType("LoadingScene", [](SceneObject& o, const Fields& f, SceneLoader& loader) {
        auto* l = o.AddComponent<LoadingScene>();
        loader.Ref(f, "ProgressBar", l->ProgressBar);
        loader.Ref(f, "ProgressText", l->ProgressText);
        loader.Ref(f, "Ver_txt", l->Ver_txt);
    });
    // Can run before any component exists, because the handlers look up their instance when
    // called.
    RegisterBindings();
}
