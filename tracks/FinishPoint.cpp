// Finish-line payments by horse kind.
#include "tracks/FinishPoint.h"

#include "boosts/TwoX_Experience.h"
#include "boosts/TwoX_pnl.h"
#include "core/GameManager.h"
#include "platform/Physics.h"
#include "tracks/MapManagment.h"
#include "ui/AudioManager.h"
#include "ui/UiManager.h"

void FinishPoint::Update() {
    const bool on = TwoX_Experience::IsActive;
    if (Ps_right) Ps_right->SetActive(on);
    if (Ps_Left) Ps_Left->SetActive(on);
}

void FinishPoint::OnTriggerEnter(Collider& other) {
    const std::string& tag = other.Tag();
    if (tag == "Hores" || tag == "Fast_horse" || tag == "Black_horse") {
        if (GameManager::GameTutorial == 0) {
            // The first crossing of the game starts the tutorial.
            GameManager::GameTutorial = 1;
            if (UiManager::inst && UiManager::inst->Hand) UiManager::inst->Hand->SetActive(true);
        }
        HoresEarning(false);
    } else if (tag == "Big_horse") {
        HoresEarning(true);
    }
}

void FinishPoint::HoresEarning(bool Double) {
    if (!mapManagment) return;
    GameManager* gm = GameManager::inst;
    if (gm && gm->CurrantMap == mapManagment) gm->MainLevelPrograssUp(TwoX_Experience::IsActive ? 2.0f : 1.0f);
    const int32_t e = mapManagment->mapData.HoresEarnCoin;
    const bool twice = (gm && gm->DoubleEarningTime > 0) || Double || TwoX_pnl::TwoXEarning;
    // A 32-bit payment as the earning is figured; doubling wraps like it rather than overflowing.
    const int32_t pay = twice ? static_cast<int32_t>(static_cast<uint32_t>(e) * 2u) : e;
    GameManager::TotalCoins += static_cast<int64_t>(pay);
    if (gm && gm->CurrantMap == mapManagment) AudioManager::Effect("Coin");  // the track in view only
    if (gm) gm->EarningCoinsShow(Object()->Position() + Vector3::Up() * 5.0f, pay);
}
