// The main screen's controller: references to every element and panel of the heads-up display,
// the per-frame refresh of both bars, the level-up buttons, the track list and the notices.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Prefs.h"
#include "platform/Component.h"
#include "platform/Ui.h"

class LevelUp_pnl;
class MegaHorseUnlock_pnl;

class UiManager : public ComponentOf<UiManager> {
public:
    static inline UiManager* inst = nullptr;

    Text* Main_Coin_txt = nullptr;
    Text* Map_Name_txt = nullptr;
    Text* MainLevel_txt = nullptr;
    Slider* MainLevelUp_Slider = nullptr;
    Button* MainLevelUp_btn = nullptr;
    Scrollbar* MapScrollbar = nullptr;
    SceneObject* Hand = nullptr;
    Text* GiftBox_txt = nullptr;
    Button* GiftBox_Btn = nullptr;
    Button* PrasnalManager_Btn = nullptr;
    Button* Twox_IAP_btn = nullptr;
    SceneObject* BootTime = nullptr;
    SceneObject* Plus2Hores = nullptr;
    SceneObject* TwoXExperience = nullptr;
    Text* Total_Hores_txt = nullptr;
    Text* Hores_Earn_Coin_txt = nullptr;
    Text* Currrant_Lvl_txt = nullptr;
    Text* Target_Lvl_txt = nullptr;
    Text* MapRating_txt = nullptr;
    Slider* Level_Up_slider = nullptr;
    Slider* MapRating_slider = nullptr;
    Text* Update_Level_Coin_txt = nullptr;
    std::vector<Button*> AllLevel_btn_List;
    Button* UpdateLevel_btn = nullptr;
    std::string UpdateLevel_btn_Active_Spr, UpdateLevel_btn_Deactive_Spr;
    LevelUp_pnl* levelUp_Pnl = nullptr;
    SceneObject* WelComeBack_pnl = nullptr;
    Slider* Two_x_Earning_slider = nullptr;
    SceneObject* Investment_pnl = nullptr;
    Text* Investment_txt = nullptr;
    SceneObject* NotEnufeCoins_pnl = nullptr;
    Text* NotEnufeCoins_Title_txt = nullptr;
    Text* NotEnufeCoins_Msg_txt = nullptr;
    Text* NotEnufeCoins_Coins_txt = nullptr;
    SceneObject* Reward_pnl = nullptr;
    SceneObject* Plus2Hores_pnl = nullptr;
    SceneObject* Twox_Experience_pnl = nullptr;
    SceneObject* BoostTime_pnl = nullptr;
    SceneObject* Setting_pnl = nullptr;
    SceneObject* MapRatingIncreseEffact_pnl = nullptr;
    Slider* MapRatingIncreseEffact_MapRating_slider = nullptr;
    Text* MapRatingIncreseEffact_MapRating_txt = nullptr;
    Text* MapRatingIncreseEffact_MapName_txt = nullptr;
    SceneObject* RateUs_pnl = nullptr;
    SceneObject* GetReward_pnl = nullptr;
    Text* RewardValue_txt = nullptr;
    Text* RewardMsg_txt = nullptr;
    SceneObject* GiftBox_Pnl = nullptr;
    SceneObject* Collaction_pnl = nullptr;
    SceneObject* MegaHores_Pnl = nullptr;
    SceneObject* TwoX_Pnl = nullptr;
    SceneObject* PrasnalManager_pnl = nullptr;
    MegaHorseUnlock_pnl* MegaHoresUnlock_pnl = nullptr;
    SceneObject* Privacy_pnl = nullptr;
    SceneObject* TwoX1Min_PS = nullptr;  // carries a ParticleEffect

    // Seams to services that arrive with the advertising and analytics work. Each is called only
    // when set; until then the requests are logged and do nothing.
    static inline std::function<void(const std::string& rewardKey)> RewardedVideoRequest;
    static inline std::function<void()> InterstitialRequest;
    static inline std::function<void(int32_t level)> LevelReport;

    static inline TextPref PrivacyAccepted{"PrivacyAccepted", "No"};

    // Main screen.
    void UpdateTop();
    void UpdateBottom();
    void Active_TwoX1Min();
    void LevelUp_btn_press();
    void MainLevelUp_btn_press();
    void GetReward(const std::string& Value, const std::string& Msg);
    void CameraAngleChange();
    void RateUS_btn_press();
    void UpdateGame();
    void Privacy_btn_press();
    void TOs_btn_press();
    void ShowRewardedVideo(const std::string& rewardKey);
    void ShowInterstitial();

    // Track list, unlock and selection.
    void UpdateValue_Map_btn();
    void MapUnlock_btn_press(int32_t no);
    void SelectedMap(int32_t no);
    void NotEnufeCoinsActive(const std::string& title, int64_t Coins, const std::string& msg);
    void MapRatingIncreseActive(double rating);

    // Level-up panel.
    void OpanLevelUp_Pnl();

    // The component T on one of the screen's panels (a field of the published screen), or null.
    template <class T>
    static T* PanelComponent(SceneObject* UiManager::*panel) {
        return inst && inst->*panel ? (inst->*panel)->GetComponent<T>() : nullptr;
    }

    // Panels opened and closed by their controls, by object name.
    void ShowPanel(const std::string& name);
    void HidePanel(const std::string& name);

    // The web addresses of the build (content/settings.json): the store page with the package
    // identifier as its "id" query, and the privacy policy. Empty when not configured.
    static std::string StorePageUrl();
    // The privacy page: the configured address, else the policy shipped as docs/privacy.md.
    static std::string PrivacyUrl();
    // What RATE US and UPDATE open: the store page when one is configured, else the project page,
    // else the README shipped with the game.
    static std::string GamePageUrl();
    // A file:// address of a page shipped beside the content folder; empty (logged) when absent.
    static std::string ShippedPage(const std::string& relative);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void FillLevelUpPanel();
    int32_t reportedMissingTarget_ = -1;
};
