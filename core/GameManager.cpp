// Game state, the coin bonus, double earnings and the main scene's start-up schedule.
#include "core/GameManager.h"

#include <cmath>

#include "core/AbbrevationUtility.h"
#include "core/NumberText.h"
#include "core/TargetTime.h"
#include "platform/Camera.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/PanelStack.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Ui.h"
#include "tracks/Bonus_Coin.h"
#include "tracks/CameraManagment.h"
#include "tracks/MapManagment.h"
#include "tracks/PrefabsManager.h"
#include "ui/UiManager.h"

namespace {
// Runs the main scene's shared state. Start opens the first track, shows the owned ones, may open
// the welcome-back panel and sets two timers going, one for boost offers and one for bonus coins.
// Update runs down the double-earning time that DoubleEarning_1Min adds to. MainLevelPrograssUp
// weighs the gathered progress against the level table and shows either the slider or the level-up
// button. Awake has to run before other code reaches the manager through inst.
void SetShown(SceneObject* o, bool shown) {
    if (o) o->SetActive(shown);
}
}  // namespace

const std::map<int32_t, TotalLevelClass>& GameManager::TotalLevelTable() {
    static const std::map<int32_t, TotalLevelClass> table = [] {
        // The entry count must match the loop bound and the fallback in GetLevelExpLimit. A
        // missing entry would silently become 0, and a level with limit 0 counts as complete at
        // once.
        static const int32_t tickets[117] = {
            3,     5,     8,     12,    17,    23,    33,    43,    44,    56,    69,    83,    98,    114,   131,
            149,   168,   188,   209,   231,   254,   278,   303,   329,   356,   384,   413,   443,   484,   534,
            594,   664,   744,   834,   924,   1024,  1134,  1254,  1520,  1550,  1590,  1600,  1640,  1680,  1700,
            1740,  1790,  1830,  1850,  1900,  1950,  1970,  2020,  2080,  2130,  2150,  2200,  2280,  2290,  2350,
            2420,  2490,  2510,  2580,  2650,  2680,  2760,  2840,  2920,  2940,  2970,  3050,  3080,  3170,  3260,
            3360,  3390,  3480,  3580,  3690,  3720,  3830,  3930,  4000,  4080,  4200,  4300,  4350,  4500,  4600,
            4640,  4780,  4900,  5050,  5140,  5280,  5400,  5460,  5620,  5800,  6200,  6800,  7800,  8800,  9800,
            10800, 11100, 11300, 11500, 11700, 11900, 12000, 12800, 13800, 14800, 15800, 19800};
        std::map<int32_t, TotalLevelClass> t;
        // Level lv reads tickets[lv - 1], so level 1 needs 3 and level 117 needs 19800. The bonus
        // formula starts at level 3, where 3 / 3 is 1 and the result is 1530.
        for (int32_t lv = 1; lv <= 117; ++lv) {
            // A per-level figure that nothing pays out; it rises with the level and flattens at 100.
            float bonus = lv == 1 ? 220.0f : lv == 2 ? 660.0f
                                                     : std::round(1530.0f * std::pow(std::min(lv, 100) / 3.0f, 1.8f));
            t.emplace(lv, TotalLevelClass(lv, tickets[lv - 1], bonus));
        }
        return t;
    }();
    return table;
}

int32_t GameManager::GetLevelExpLimit() {
    const auto& table = TotalLevelTable();
    auto it = table.find(LevelNo);
    // A level outside 1 to 117 gets the limit of the last entry.
    if (it == table.end()) return 19800;
    return static_cast<int32_t>(std::ceil(it->second.upgrade_ticket));
}

void GameManager::Awake() {
    inst = this;
    FrameClock::targetFrameRate = 60;
}

void GameManager::OnDestroy() {
    // Only the current instance clears the pointer, so destroying an older manager after a newer
    // one woke leaves the newer one reachable.
    if (inst == this) inst = nullptr;
}

void GameManager::Start() {
    if (!AllMapList.empty() && AllMapList[0]) {
        CurrantMap = AllMapList[0];
        CurrantMap->Object()->SetActive(true);
        // The first track is unlocked at each start whatever its data said, so the player has at
        // least one to run.
        CurrantMap->mapData.ThisIslocked = false;
        // The camera rig is the main camera's parent; it moves to the track along x only.
        if (Camera* cam = Camera::Main(); cam && cam->Object()->Parent()) {
            SceneObject* rig = cam->Object()->Parent();
            Vector3 p = rig->Position();
            p.x = CurrantMap->Object()->Position().x;
            rig->SetPosition(p);
        }
        for (MapManagment* m : AllMapList)
            if (m && !m->mapData.ThisIslocked) m->Object()->SetActive(true);
    }

    int32_t hoursAway = 0;
    try {
        hoursAway = TargetTime::GetDifferenceHours("OffLineGameEarnig");
    } catch (const PrefParseError&) {
        hoursAway = 0;  // reported at the read; an unreadable stamp counts as no time away
    }
    // Through the panel queue: the privacy notice of a first start may stand open already.
    if (UiManager::inst && UiManager::inst->WelComeBack_pnl && hoursAway > 0)
        PanelStack::Open(*UiManager::inst->WelComeBack_pnl);

    InvokeRepeating("ActiveOffer", 20.0f, 20.0f, [this] { ActiveOffer(); });
    Invoke("GanaretBonusCoin", 50.0f, [this] { GanaretBonusCoin(); });
}

void GameManager::Update() {
    // The test comes before the subtraction, so the last step may end slightly below zero; the
    // effect is then hidden on the next update.
    if (DoubleEarningTime > 0) {
        SetShown(DoubleCoinsEarning_PS, true);
        DoubleEarningTime -= FrameClock::deltaTime;
        if (UiManager::inst && UiManager::inst->Two_x_Earning_slider)
            UiManager::inst->Two_x_Earning_slider->SetValue(DoubleEarningTime);
    } else {
        SetShown(DoubleCoinsEarning_PS, false);
    }
}

// The key must stay the same as the one Start reads, since the hours away are counted from this
// stamp.
void GameManager::OnApplicationQuit() { TargetTime::SetTime("OffLineGameEarnig"); }

void GameManager::MainLevelPrograssUp(float prograss) {
    LevelPrograss = LevelPrograss + prograss;
    const float progress = LevelPrograss;
    Log::Error("MainLevelPrograssUp" + GeneralFloatText(progress));
    const float limit = static_cast<float>(GetLevelExpLimit());
    UiManager* ui = UiManager::inst;
    // Reaching the limit only offers the level-up button; neither the level nor the progress
    // changes here. Below it the slider shows a percentage: at level 1, with limit 3, a progress
    // of 1.5 gives 50.
    if (progress >= limit) {
        if (ui && ui->MainLevelUp_btn) ui->MainLevelUp_btn->Object()->SetActive(true);
        if (ui && ui->MainLevelUp_Slider) ui->MainLevelUp_Slider->Object()->SetActive(false);
        // Moving the step from 1 to 2 makes the hand appear at the first full bar only, not at
        // each later call.
        if (GameTutorial == 1) {
            GameTutorial = 2;
            if (ui) SetShown(ui->Hand, true);
        }
    } else {
        if (ui && ui->MainLevelUp_btn) ui->MainLevelUp_btn->Object()->SetActive(false);
        if (ui && ui->MainLevelUp_Slider) {
            ui->MainLevelUp_Slider->Object()->SetActive(true);
            ui->MainLevelUp_Slider->SetValue(progress * 100.0f / limit);
        }
    }
}

// The level counts twice up to level 4, once in the range and once in the product: level 3 draws
// between 60 and 300, then triples it. Above that the base is fixed per band, so level 10 gives
// 2000 * 10 = 20000.
int32_t GameManager::Bonus() {
    const int32_t L = LevelNo;
    int32_t base;
    if (L <= 4)
        base = Random::Range(20 * L, 100 * L);
    else if (L <= 9)
        base = 1000;
    else if (L <= 19)
        base = 2000;
    else if (L <= 40)
        base = 10000;
    else
        base = 20000;
    // 32-bit arithmetic as the level table's bonus was always figured; wraps like it.
    return static_cast<int32_t>(static_cast<uint32_t>(base) * static_cast<uint32_t>(L));
}

void GameManager::DoubleEarning_1Min() {
    if (UiManager::inst) SetShown(UiManager::inst->Reward_pnl, false);
    // Added rather than set, so a second reward during a run extends it: with 20 seconds left the
    // new time is 80.
    DoubleEarningTime += 60.0f;
}

// Goes from world to screen pixels, then to a fraction of the screen, then to canvas units; a
// point at x 960 on a 1920-wide screen has fraction 0.5. Without a camera or canvas the result is
// the zero vector.
Vector3 GameManager::worldToUISpace(Canvas* parentCanvas, Vector3 worldPos) {
    Camera* cam = Camera::Main();
    if (!cam || !parentCanvas) return {};
    const Vector3 screen = cam->WorldToScreenPoint(worldPos);
    // A canvas drawn over the screen: its local space is the reference rectangle scaled to the screen.
    const Vector2 fraction{screen.x / static_cast<float>(Screen::width), screen.y / static_cast<float>(Screen::height)};
    const Vector2 local = parentCanvas->ScreenFractionToCanvas(fraction);
    return {local.x, local.y, 0};
}

void GameManager::EarningCoinsShow(Vector3 pos, int32_t Coins) {
    const int32_t view = CameraManagment::CameraView();
    if (view != 0 && view != 1) return;
    Scene* scene = GetScene();
    // Looked up by name once and kept, as this can run for many earnings; a failed search is tried
    // again on the next call.
    if (!canvas_) canvas_ = scene->Find("Canvas");
    SceneObject* canvasObj = canvas_;
    if (!canvasObj || !EarningCoins_prefab) return;
    SceneObject* copy = scene->Instantiate(*EarningCoins_prefab, canvasObj);
    copy->SetActive(true);
    const Vector3 at = worldToUISpace(canvasObj->GetComponent<Canvas>(), pos);
    if (auto* rt = copy->GetComponent<RectTransform>()) {
        // With both anchors on the parent's zero corner, the anchored position is measured from
        // the same corner as the canvas point.
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->anchoredPosition = {at.x, at.y};
    }
    if (SceneObject* label = copy->Child(0))
        if (auto* t = label->GetComponent<Text>()) t->text = AbbrevationUtility::AbbreviateNumber(static_cast<float>(Coins));
}

void GameManager::GanaretBonusCoin() {
    // The method sets its own next run. Cancelling first keeps one pending call even when it is
    // invoked directly, and the 50 seconds then count from that call.
    CancelInvoke("GanaretBonusCoin");
    Invoke("GanaretBonusCoin", 50.0f, [this] { GanaretBonusCoin(); });
    const int r = Random::Range(0, 10);
    auto spawnCoin = [&](bool afterVideo) {
        if (!PrefabsManager::inst || !PrefabsManager::inst->Bonus_Coin || !UiManager::inst) return;
        SceneObject* copy = GetScene()->Instantiate(*PrefabsManager::inst->Bonus_Coin, UiManager::inst->Object());
        copy->SetActive(true);
        if (auto* anim = copy->GetComponent<Animator>()) anim->SetInteger("NoOfAnim", Random::Range(1, 6));
        if (afterVideo)
            if (auto* coin = copy->GetComponent<Bonus_Coin>()) coin->GetBonusAfterVideo = true;
    };
    if (r <= 6) {
        spawnCoin(false);
    } else {
        // The amount is drawn once and kept, so the label shows the same figure that Investment
        // holds. This happens even if no coin can be spawned.
        Investment = Bonus();
        if (UiManager::inst && UiManager::inst->Investment_txt)
            UiManager::inst->Investment_txt->text = std::string("$ ") + AbbrevationUtility::AbbreviateNumber(static_cast<float>(Investment));
        spawnCoin(true);
    }
}

void GameManager::ActiveOffer() {
    // A pick of 0 matches no offer, so some rounds show nothing new.
    const int pick = Random::Range(0, 4);
    UiManager* ui = UiManager::inst;
    if (!ui) return;
    if (pick == 1) SetShown(ui->BootTime, true);
    if (pick == 2) SetShown(ui->Plus2Hores, true);
    if (pick == 3) SetShown(ui->TwoXExperience, true);
}
