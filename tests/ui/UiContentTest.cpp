// The interface content as shipped: every reference of the screen resolves, every panel closes,
// the track row carries its indices, the layout fits the portrait canvas, and the clips exist.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "app/GameApp.h"
#include "core/GameManager.h"
#include "platform/Model.h"
#include "platform/PrefStore.h"
#include "platform/Scene.h"
#include "platform/SceneLoader.h"
#include "tracks/MapManagment.h"
#include "ui/AudioManager.h"
#include "ui/LevelUp_pnl.h"
#include "ui/LoadingScene.h"
#include "ui/Setting.h"
#include "ui/UiManager.h"
#include "ShippedUiScene.h"

namespace {
// Tests the content files themselves and not screens built in code. The fixture loads the shipped
// main screen through ShippedUiScene, and the tests then walk the object tree or press real
// buttons to check references, panels, the track row, layout, names, settings and sound clips.
// Pressing changes the game state and the store, so each test gets a fixture of its own. The
// loading screen has separate content and is built alone in the last test.
const std::filesystem::path kContent = std::filesystem::path(FURLONG_SOURCE_DIR) / "content";

class UiContentTest : public testing::Test {
protected:
    // The fixture member is built before this runs, so the screen's instance must be set by now.
    // The fatal check keeps the test bodies from using a null pointer.
    void SetUp() override {
        ui_ = UiManager::inst;
        ASSERT_NE(ui_, nullptr);
    }

    // Has to stay above the two references, which are bound to its members.
    ShippedUiScene shipped_;
    PrefStore& store_ = shipped_.store;
    Scene& scene_ = shipped_.scene;
    UiManager* ui_ = nullptr;
};

TEST_F(UiContentTest, EveryReferenceOfTheScreenResolves) {
    const UiManager& u = *ui_;
    // Plain const void pointers let fields of different types share one table, and the key names
    // the missing field in the failure message.
    const std::map<std::string, const void*> refs = {
        {"Main_Coin_txt", u.Main_Coin_txt}, {"Map_Name_txt", u.Map_Name_txt}, {"MainLevel_txt", u.MainLevel_txt},
        {"MainLevelUp_Slider", u.MainLevelUp_Slider}, {"MainLevelUp_btn", u.MainLevelUp_btn},
        {"MapScrollbar", u.MapScrollbar}, {"Hand", u.Hand}, {"GiftBox_txt", u.GiftBox_txt},
        {"GiftBox_Btn", u.GiftBox_Btn}, {"PrasnalManager_Btn", u.PrasnalManager_Btn}, {"Twox_IAP_btn", u.Twox_IAP_btn},
        {"BootTime", u.BootTime}, {"Plus2Hores", u.Plus2Hores}, {"TwoXExperience", u.TwoXExperience},
        {"Total_Hores_txt", u.Total_Hores_txt}, {"Hores_Earn_Coin_txt", u.Hores_Earn_Coin_txt},
        {"Currrant_Lvl_txt", u.Currrant_Lvl_txt}, {"Target_Lvl_txt", u.Target_Lvl_txt},
        {"MapRating_txt", u.MapRating_txt}, {"Level_Up_slider", u.Level_Up_slider},
        {"MapRating_slider", u.MapRating_slider}, {"Update_Level_Coin_txt", u.Update_Level_Coin_txt},
        {"UpdateLevel_btn", u.UpdateLevel_btn}, {"levelUp_Pnl", u.levelUp_Pnl}, {"WelComeBack_pnl", u.WelComeBack_pnl},
        {"Two_x_Earning_slider", u.Two_x_Earning_slider}, {"Investment_pnl", u.Investment_pnl},
        {"Investment_txt", u.Investment_txt}, {"NotEnufeCoins_pnl", u.NotEnufeCoins_pnl},
        {"NotEnufeCoins_Title_txt", u.NotEnufeCoins_Title_txt}, {"NotEnufeCoins_Msg_txt", u.NotEnufeCoins_Msg_txt},
        {"NotEnufeCoins_Coins_txt", u.NotEnufeCoins_Coins_txt}, {"Reward_pnl", u.Reward_pnl},
        {"Plus2Hores_pnl", u.Plus2Hores_pnl}, {"Twox_Experience_pnl", u.Twox_Experience_pnl},
        {"BoostTime_pnl", u.BoostTime_pnl}, {"Setting_pnl", u.Setting_pnl},
        {"MapRatingIncreseEffact_pnl", u.MapRatingIncreseEffact_pnl},
        {"MapRatingIncreseEffact_MapRating_slider", u.MapRatingIncreseEffact_MapRating_slider},
        {"MapRatingIncreseEffact_MapRating_txt", u.MapRatingIncreseEffact_MapRating_txt},
        {"MapRatingIncreseEffact_MapName_txt", u.MapRatingIncreseEffact_MapName_txt}, {"RateUs_pnl", u.RateUs_pnl},
        {"GetReward_pnl", u.GetReward_pnl}, {"RewardValue_txt", u.RewardValue_txt}, {"RewardMsg_txt", u.RewardMsg_txt},
        {"GiftBox_Pnl", u.GiftBox_Pnl}, {"Collaction_pnl", u.Collaction_pnl}, {"MegaHores_Pnl", u.MegaHores_Pnl},
        {"TwoX_Pnl", u.TwoX_Pnl}, {"PrasnalManager_pnl", u.PrasnalManager_pnl}, {"Privacy_pnl", u.Privacy_pnl},
        {"TwoX1Min_PS", u.TwoX1Min_PS}, {"MegaHoresUnlock_pnl", u.MegaHoresUnlock_pnl}};
    for (const auto& [name, p] : refs) EXPECT_NE(p, nullptr) << name;
    const LevelUp_pnl& l = *u.levelUp_Pnl;
    for (const void* p : std::initializer_list<const void*>{l.LevelUpPnl_Level_txt, l.Bonus_txt, l.NewTrack_txt, l.Map_ic,
                                                            l.Lock_ic, l.LevelUpPnl_LevelUp_slider})
        EXPECT_NE(p, nullptr);
    // The effect must sit on the button's first child, as it is looked up by position and not by
    // name.
    EXPECT_EQ(u.UpdateLevel_btn->Object()->Child(0)->GetComponent<ParticleEffect>() != nullptr, true);
    EXPECT_NE(u.MapRating_txt->Object()->GetComponent<Animator>(), nullptr);  // the level-up's rating animation
    // The ranges set the units the code has to write: the level bar takes percent, the rating bars
    // take 0 to 5.
    EXPECT_EQ(u.MainLevelUp_Slider->maxValue, 100.0f);
    EXPECT_EQ(u.MapRating_slider->maxValue, 5.0f);
    EXPECT_EQ(u.MapRatingIncreseEffact_MapRating_slider->maxValue, 5.0f);
    EXPECT_FALSE(u.UpdateLevel_btn_Active_Spr.empty());
    EXPECT_NE(u.UpdateLevel_btn_Active_Spr, u.UpdateLevel_btn_Deactive_Spr);
}

TEST_F(UiContentTest, EveryPanelStartsHiddenAndItsCloseControlHidesIt) {
    const UiManager& u = *ui_;
    // The loop below finds its panels by the Panel component, so a listed panel without one would
    // escape the close check unnoticed. This makes sure that none does.
    for (SceneObject* p : {u.levelUp_Pnl->Object(), u.Investment_pnl, u.NotEnufeCoins_pnl, u.Reward_pnl, u.Plus2Hores_pnl,
                           u.Twox_Experience_pnl, u.BoostTime_pnl, u.Setting_pnl, u.MapRatingIncreseEffact_pnl,
                           u.RateUs_pnl, u.GetReward_pnl, u.GiftBox_Pnl, u.Collaction_pnl, u.MegaHores_Pnl, u.TwoX_Pnl,
                           u.PrasnalManager_pnl, u.Privacy_pnl})
        EXPECT_NE(p->GetComponent<Panel>(), nullptr) << p->name;
    const auto panels = scene_.FindAllComponents<Panel>();
    for (Panel* panel : panels) {
        SceneObject* o = panel->Object();
        SCOPED_TRACE(o->name);
        EXPECT_FALSE(o->ActiveSelf());
        // Opens the panel and everything above it, so the close button is active in the whole
        // hierarchy when pressed. This also opens any parent panel, so the hidden check above
        // works for a parent only if it is visited before the panels inside it.
        for (SceneObject* p = o; p; p = p->Parent()) p->SetActive(true);
        // Collects close buttons among the direct children only. Exactly one is required: with
        // none the panel couldn't be closed, and with two it would be unclear which to press.
        std::vector<Button*> closes;
        for (auto& c : o->Children())
            if (c->name.ends_with("Close_btn"))
                if (auto* b = c->GetComponent<Button>()) closes.push_back(b);
        ASSERT_EQ(closes.size(), 1u);
        // Read again for each panel, because closing the level-up panel raises the counter for
        // those that follow.
        const int boxes = GameManager::GiftBoxCounter;
        EXPECT_TRUE(closes[0]->Press());
        EXPECT_FALSE(o->ActiveSelf());
        // The level-up panel's hide handler runs on the close.
        EXPECT_EQ(GameManager::GiftBoxCounter.Get(), boxes + (o->GetComponent<LevelUp_pnl>() ? 1 : 0));
    }
}

TEST_F(UiContentTest, TrackRowButtonsCarryTheirTrackIndex) {
    ASSERT_EQ(ui_->AllLevel_btn_List.size(), 6u);
    // The order matters as well as the names, since the parts are reached by child index: 2 and 3
    // must hold texts and 4 the buy button.
    const std::vector<std::string> roles = {"Selected", "Lock", "LockLevel_txt", "Price_txt", "Buy"};
    // Enough for every track in the fixture: the last one opens after level 11, and all the prices
    // together come to 15,000.
    GameManager::LevelNo = 20;
    GameManager::TotalCoins = 1'000'000;
    // Refreshes the row after the level and coins were changed, before its buttons are pressed.
    ui_->UpdateValue_Map_btn();
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        SceneObject* b = ui_->AllLevel_btn_List[i]->Object();
        for (int c = 0; c < 5; ++c) EXPECT_EQ(b->Child(c)->name, roles[static_cast<size_t>(c)]);
        EXPECT_NE(b->Child(2)->GetComponent<Text>(), nullptr);
        EXPECT_NE(b->Child(3)->GetComponent<Text>(), nullptr);
        EXPECT_EQ(b->GetComponent<Image>()->sprite, "track_" + std::to_string(i));
        MapManagment* track = GameManager::inst->AllMapList[i];
        // The first track costs nothing and is the current one from the start, so buying is tried
        // only from index 1.
        if (i > 0) {
            ASSERT_TRUE(b->Child(4)->GetComponent<Button>()->Press());  // buys and selects
            EXPECT_FALSE(track->mapData.ThisIslocked);
            EXPECT_EQ(GameManager::inst->CurrantMap, track);
        }
        // Goes back to the first track before selecting track i, as the purchase has already made
        // i the current one and the press would otherwise prove nothing.
        ui_->AllLevel_btn_List[0]->Press();
        EXPECT_EQ(GameManager::inst->CurrantMap, GameManager::inst->AllMapList[0]);
        ui_->AllLevel_btn_List[i]->Press();
        EXPECT_EQ(GameManager::inst->CurrantMap, track);
    }
}

TEST_F(UiContentTest, LayoutFitsThePortraitCanvasAndHudButtonsDoNotOverlap) {
    SceneObject* canvas = scene_.FindAny("Canvas");
    std::vector<SceneObject*> all;
    std::vector<SceneObject*> stack{canvas};
    // Walks the tree with its own stack and takes in inactive objects too, so the contents of
    // closed panels are measured as well.
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        all.push_back(o);
        for (auto& c : o->Children()) stack.push_back(c.get());
    }
    // Starts with the object itself, so a button that is a panel counts as inside one.
    auto inPanel = [](SceneObject* o) {
        for (SceneObject* p = o; p; p = p->Parent())
            if (p->GetComponent<Panel>()) return true;
        return false;
    };
    // Also true when both arguments are the same object.
    auto under = [](SceneObject* o, SceneObject* ancestor) {
        for (SceneObject* p = o; p; p = p->Parent())
            if (p == ancestor) return true;
        return false;
    };
    std::vector<std::pair<SceneObject*, UiRect>> hudButtons;
    for (SceneObject* o : all) {
        const UiRect r = Canvas::RectOf(*o);
        // The canvas is 540 by 960 units, with half a unit of slack for rounding. An element at x
        // = 420 may be 120 wide, ending at 540, but at 121 it ends at 541 and fails.
        EXPECT_TRUE(r.x >= -0.5f && r.y >= -0.5f && r.x + r.w <= 540.5f && r.y + r.h <= 960.5f)
            << o->Path() << " at " << r.x << "," << r.y << " size " << r.w << "x" << r.h;
        // Buttons inside panels are left out, because a panel is meant to lie over the main
        // screen's controls.
        if (o->GetComponent<Button>() && !inPanel(o)) hudButtons.emplace_back(o, r);
    }
    for (size_t i = 0; i < hudButtons.size(); ++i)
        for (size_t j = i + 1; j < hudButtons.size(); ++j) {
            auto [a, ra] = hudButtons[i];
            auto [b, rb] = hudButtons[j];
            // A button inside another one, such as the buy button on its track button, covers it
            // on purpose.
            if (under(a, b) || under(b, a)) continue;
            // The rectangles must cross on both axes. The comparisons are strict, so a button
            // ending at x = 100 and one starting at x = 100 only touch and pass.
            const bool overlap = ra.x < rb.x + rb.w && rb.x < ra.x + ra.w && ra.y < rb.y + rb.h && rb.y < ra.y + ra.h;
            EXPECT_FALSE(overlap) << a->Path() << " overlaps " << b->Path();
        }
}

TEST_F(UiContentTest, ElementNamesAreUniqueApartFromTheTrackButtonParts) {
    // Each of the six track buttons has its own copy of these parts, so their names have to
    // repeat.
    const std::set<std::string> repeated = {"Selected", "Lock", "LockLevel_txt", "Price_txt", "Buy", "Buy_txt"};
    std::map<std::string, int> count;
    // Begins at the scene's roots and not at the canvas, so the manager and track objects made by
    // the fixture are counted too.
    std::vector<SceneObject*> stack = scene_.Roots();
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        ++count[o->name];
        for (auto& c : o->Children()) stack.push_back(c.get());
    }
    for (const auto& [name, n] : count) {
        if (!repeated.count(name)) {
            EXPECT_EQ(n, 1) << name;
        }
    }
}

TEST_F(UiContentTest, SettingsSwitchesAreBoundAndEveryClipIsInTheContent) {
    ui_->Setting_pnl->SetActive(true);
    // Gives the settings panel a frame to start and bind its switches before they are pressed.
    scene_.Frame(0.1f);
    for (const char* name : {"Sound_toggle", "Music_toggle", "Vibration_toggle"})
        ASSERT_TRUE(scene_.FindAny(name)->GetComponent<Toggle>()->Press()) << name;
    // The switches start on, so one press stores 0. The fallback of -1 tells a value that was
    // never written from a stored 0, and the music entry is kept as a float, unlike the other two.
    EXPECT_EQ(store_.GetInt("Sound", -1), 0);
    EXPECT_EQ(store_.GetFloat("Music", -1), 0.0f);
    EXPECT_EQ(store_.GetInt("VibrationOn", -1), 0);

    ASSERT_NE(AudioManager::Inst, nullptr);
    std::set<std::string> names;
    for (const SounsManager& e : AudioManager::Inst->sounsManagers) {
        names.insert(e.name);
        // The content names a clip without folder or ending: "Coin" stands for audio/Coin.wav in
        // the content folder.
        EXPECT_TRUE(std::filesystem::exists(kContent / "audio" / (e.audioClip + ".wav"))) << e.audioClip;
        if (e.name == "bg") {
            EXPECT_TRUE(e.IsLoop);
        }
    }
    // Compares whole sets, so an unexpected extra effect fails just as a missing one does.
    EXPECT_EQ(names, (std::set<std::string>{"bg", "Horse_Neighing", "Button", "Coin", "TrackLevelUp", "PlayerLevelUp",
                                            "GiftBox", "Purchase", "Reward", "Notice"}));
}

TEST(UiLoadingContentTest, LoadingScreenHasItsBarTextAndVersion) {
    // There is no fixture here, so the types must be registered before the loader creates
    // components from the JSON.
    RegisterGameTypes();
    Scene scene;
    scene.BeginBuild();
    SceneLoader loader(scene);
    loader.Build(ReadContentJson("loading.json"), "loading.json");
    loader.Finish();
    scene.EndBuild();
    auto screens = scene.FindAllComponents<LoadingScene>();
    // Fatal, because the next line takes the first element.
    ASSERT_EQ(screens.size(), 1u);
    const LoadingScene& l = *screens[0];
    ASSERT_TRUE(l.ProgressBar && l.ProgressText && l.Ver_txt);
    // The loading screen writes percent values to this bar, so its range must be 0 to 100.
    EXPECT_EQ(l.ProgressBar->minValue, 0.0f);
    EXPECT_EQ(l.ProgressBar->maxValue, 100.0f);
}
}  // namespace
