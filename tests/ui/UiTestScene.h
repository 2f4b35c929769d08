// A main screen built in code over an in-memory store: a game state with the given tracks and
// every element the screen drives. No frame runs unless a test asks, so the tracks never start.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "platform/Device.h"
#include "platform/Effects.h"
#include "platform/Model.h"
#include "platform/PrefStore.h"
#include "platform/Scene.h"
#include "platform/Ui.h"
#include "tracks/MapManagment.h"
#include "ui/LevelUp_pnl.h"
#include "ui/UiManager.h"

// Assembles a game state and a main screen in code, so that tests can call the screen's methods
// and read its elements by name. The constructor installs the store, scene and device as the
// global ones, builds the tracks from the given configurations, then builds the screen and wires
// its fields. The destructor undoes this in an order that keeps the store and device available
// while the scene is cleared. Since those globals are shared, only one such scene should exist at
// a time.
struct TrackConfig {
    std::string name;
    int32_t unlockLevel = 1;
    int64_t price = 0;
    int32_t levelUpPrice = 4;
    int32_t earning = 1;
};

class UiTestScene {
public:
    // A buttonCount of 0 means one button for each track. A larger count leaves spare buttons, as
    // with four buttons for three tracks.
    explicit UiTestScene(const std::vector<TrackConfig>& configs, size_t buttonCount = 0) {
        // The globals are set before anything is built, so components created below already find
        // this store, scene and device.
        PrefStore::SetMain(&store);
        Scene::SetMain(&scene);
        Device::SetBackend(device);
        scene.BeginBuild();
        BuildGame(configs);
        BuildScreen(buttonCount ? buttonCount : configs.size());
        scene.EndBuild();
        // As the game state's start leaves it: the first track current and owned.
        if (!tracks.empty()) {
            // With no configurations the list is empty and there is no current track, hence the
            // check above.
            gm->CurrantMap = tracks[0];
            tracks[0]->mapData.ThisIslocked = false;
        }
    }
    ~UiTestScene() {
        // The scene is cleared while the globals still point here, so components being destroyed
        // can still reach the store and the device.
        scene.Clear();
        Scene::SetMain(nullptr);
        PrefStore::SetMain(nullptr);
        Device::SetBackend(nullptr);
    }
    // A copy would leave the globals pointing at the first object's members, and its destructor
    // would detach them for both.
    UiTestScene(const UiTestScene&) = delete;
    UiTestScene& operator=(const UiTestScene&) = delete;

    // Hidden elements are found too, which the checks on closed panels rely on. Shown and TextOf
    // use the result directly, so the name must exist in the scene.
    SceneObject* Find(const std::string& name) const { return scene.FindAny(name); }
    // This is the element's own flag, not that of its parents: a label inside a closed panel still
    // counts as shown.
    bool Shown(const std::string& name) const { return Find(name)->ActiveSelf(); }
    const std::string& TextOf(const std::string& name) const { return Find(name)->GetComponent<Text>()->text; }
    MapData& Map(size_t i) { return tracks[i]->mapData; }
    // The child number follows the order of creation in BuildScreen: 0 selection marker, 1 lock, 2
    // level requirement, 3 price, 4 buy badge.
    SceneObject* ButtonChild(size_t track, int child) { return ui->AllLevel_btn_List[track]->Object()->Child(child); }
    int CoinEffectPlays() const { return gm->Coins_PS->PlayCount(); }

    // Declared before the scene so that it is destroyed after it, since members are destroyed in
    // reverse order.
    PrefStore store;
    Scene scene;
    // Ownership is shared with Device, and this pointer lets tests read what the screen asked of
    // the device.
    std::shared_ptr<RecordingDevice> device = std::make_shared<RecordingDevice>();
    GameManager* gm = nullptr;
    UiManager* ui = nullptr;
    LevelUp_pnl* levelUp = nullptr;
    // Same order as the game state's AllMapList and the configurations, so one index serves for
    // all three. The scene owns the objects.
    std::vector<MapManagment*> tracks;

private:
    SceneObject* Make(const std::string& name, SceneObject* parent, bool active = true) {
        SceneObject* o = scene.CreateObject(name, parent);
        o->AddComponent<RectTransform>();
        // Hiding comes after the RectTransform is added; components that callers add later join an
        // object that may already be hidden.
        if (!active) o->SetActive(false);
        return o;
    }
    Text* MakeText(const std::string& name, SceneObject* parent) { return Make(name, parent)->AddComponent<Text>(); }
    Slider* MakeSlider(const std::string& name, SceneObject* parent, float mn, float mx) {
        auto* s = Make(name, parent)->AddComponent<Slider>();
        s->SetRange(mn, mx);
        return s;
    }
    // The image is needed as well as the button, because tests read the green or grey sprite from
    // it.
    Button* MakeButton(const std::string& name, SceneObject* parent, const std::string& sprite, bool active = true) {
        SceneObject* o = Make(name, parent, active);
        o->AddComponent<Image>()->sprite = sprite;
        return o->AddComponent<Button>();
    }

    void BuildGame(const std::vector<TrackConfig>& configs) {
        SceneObject* game = scene.CreateObject("GameManager");
        gm = game->AddComponent<GameManager>();
        // Level targets in ascending order: a new track aims for 10, and at index 1 the target is
        // 25.
        gm->MapTargetLevelList = {10, 25, 50, 75, 100};
        gm->RatingValues_ = {0.1, 0.05, 0.025, 0.02, 0.0125};
        gm->Coins_PS = scene.CreateObject("Coins_PS", game)->AddComponent<ParticleEffect>();
        for (size_t i = 0; i < configs.size(); ++i) {
            SceneObject* t = scene.CreateObject("Track_" + std::to_string(i));
            // The track is switched off before its component is added, so it stays idle until a
            // purchase or selection activates it.
            t->SetActive(false);
            auto* m = t->AddComponent<MapManagment>();
            MapData& d = m->mapData;
            d.MapName = configs[i].name;
            d.UnlockAfterLevel = configs[i].unlockLevel;
            d.UnlockPrice_ = configs[i].price;
            d.StartingLevelUpdateValue = configs[i].levelUpPrice;
            d.StartingHoresEarning = configs[i].earning;
            // Binding comes after the name is set because stored keys begin with it, as in
            // MeadowThisIslocked.
            d.Bind();
            m->Camera = scene.CreateObject("Track_" + std::to_string(i) + "_Camera", t);
            // Only the first track's camera is on, matching the track that the constructor makes
            // current.
            m->Camera->SetActive(i == 0);
            gm->AllMapList.push_back(m);
            tracks.push_back(m);
        }
    }

    void BuildScreen(size_t buttonCount) {
        SceneObject* canvas = scene.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        SceneObject* root = Make("UiManager", canvas);
        ui = root->AddComponent<UiManager>();
        UiManager& u = *ui;
        u.Main_Coin_txt = MakeText("Main_Coin_txt", root);
        u.Map_Name_txt = MakeText("Map_Name_txt", root);
        u.MainLevel_txt = MakeText("MainLevel_txt", root);
        u.MainLevelUp_Slider = MakeSlider("MainLevelUp_Slider", root, 0, 100);
        // Hidden while the slider beside it is visible, which is how the pair looks before
        // progress is full.
        u.MainLevelUp_btn = MakeButton("MainLevelUp_btn", root, "button_green", false);
        u.MapScrollbar = Make("MapScrollbar", root)->AddComponent<Scrollbar>();
        // Deliberately not zero, so a test can tell whether the start-up code resets it.
        u.MapScrollbar->value = 0.7f;
        u.Hand = Make("Hand", root, false);
        u.GiftBox_txt = MakeText("GiftBox_txt", root);
        u.PrasnalManager_Btn = MakeButton("PrasnalManager_Btn", root, "manager");
        u.Twox_IAP_btn = MakeButton("Twox_IAP_btn", root, "button_blue");
        u.Total_Hores_txt = MakeText("Total_Hores_txt", root);
        u.Hores_Earn_Coin_txt = MakeText("Hores_Earn_Coin_txt", root);
        u.Currrant_Lvl_txt = MakeText("Currrant_Lvl_txt", root);
        u.Target_Lvl_txt = MakeText("Target_Lvl_txt", root);
        u.MapRating_txt = MakeText("MapRating_txt", root);
        // This range is a starting value only; the screen replaces it with the track's last and
        // next targets, for example 10 to 25.
        u.Level_Up_slider = MakeSlider("Level_Up_slider", root, 0, 1);
        u.MapRating_slider = MakeSlider("MapRating_slider", root, 0, 5);
        u.Update_Level_Coin_txt = MakeText("Update_Level_Coin_txt", root);
        u.UpdateLevel_btn = MakeButton("UpdateLevel_btn", root, "button_green");
        // No field of the screen is set to this effect. It hangs under its button, and tests look
        // it up by name.
        Make("UpdateLevel_PS", u.UpdateLevel_btn->Object())->AddComponent<ParticleEffect>();
        u.UpdateLevel_btn_Active_Spr = "button_green";
        u.UpdateLevel_btn_Deactive_Spr = "button_grey";

        for (size_t i = 0; i < buttonCount; ++i) {
            Button* b = MakeButton("Map_btn_" + std::to_string(i), root, "track_" + std::to_string(i));
            SceneObject* o = b->Object();
            // These five children must keep this order, because ButtonChild and the tests address
            // them by number. The first button starts selected to match the current track.
            Make("Selected", o, i == 0);
            Make("Lock", o);
            MakeText("LockLevel_txt", o);
            MakeText("Price_txt", o);
            MakeButton("Buy", o, "button_green");
            // The position in this list is the track's index; entries past the last track are the
            // spare buttons.
            u.AllLevel_btn_List.push_back(b);
        }

        // Panels start closed, so a panel found open in a test was opened by the screen.
        u.Privacy_pnl = Make("Privacy_pnl", root, false);
        u.RateUs_pnl = Make("RateUs_pnl", root, false);
        u.GetReward_pnl = Make("GetReward_pnl", root, false);
        u.RewardValue_txt = MakeText("RewardValue_txt", u.GetReward_pnl);
        u.RewardMsg_txt = MakeText("RewardMsg_txt", u.GetReward_pnl);
        u.NotEnufeCoins_pnl = Make("NotEnufeCoins_pnl", root, false);
        u.NotEnufeCoins_Title_txt = MakeText("NotEnufeCoins_Title_txt", u.NotEnufeCoins_pnl);
        u.NotEnufeCoins_Msg_txt = MakeText("NotEnufeCoins_Msg_txt", u.NotEnufeCoins_pnl);
        u.NotEnufeCoins_Coins_txt = MakeText("NotEnufeCoins_Coins_txt", u.NotEnufeCoins_pnl);
        u.MapRatingIncreseEffact_pnl = Make("MapRatingIncreseEffact_pnl", root, false);
        u.MapRatingIncreseEffact_MapRating_slider =
            MakeSlider("MapRatingIncreseEffact_MapRating_slider", u.MapRatingIncreseEffact_pnl, 0, 5);
        u.MapRatingIncreseEffact_MapRating_txt = MakeText("MapRatingIncreseEffact_MapRating_txt", u.MapRatingIncreseEffact_pnl);
        u.MapRatingIncreseEffact_MapName_txt = MakeText("MapRatingIncreseEffact_MapName_txt", u.MapRatingIncreseEffact_pnl);

        SceneObject* panel = Make("levelUp_Pnl", root, false);
        panel->AddComponent<Panel>();
        levelUp = panel->AddComponent<LevelUp_pnl>();
        levelUp->LevelUpPnl_Level_txt = MakeText("LevelUpPnl_Level_txt", panel);
        levelUp->Bonus_txt = MakeText("Bonus_txt", panel);
        levelUp->NewTrack_txt = MakeText("NewTrack_txt", panel);
        levelUp->Map_ic = Make("Map_ic", panel)->AddComponent<Image>();
        levelUp->Lock_ic = Make("Lock_ic", levelUp->Map_ic->Object())->AddComponent<Image>();
        levelUp->LevelUpPnl_LevelUp_slider = MakeSlider("LevelUpPnl_LevelUp_slider", panel, 0, 1);
        // The same component is kept in levelUp, where tests read the bonus the panel was given.
        u.levelUp_Pnl = levelUp;
    }
};
