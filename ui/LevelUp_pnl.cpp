// The level-up panel's payment: the bonus and a gift box on every hide, then its follow-ups.
#include "ui/LevelUp_pnl.h"

#include "core/GameManager.h"
#include "platform/PanelStack.h"
#include "ui/AudioManager.h"
#include "ui/UiManager.h"

void LevelUp_pnl::OnDisable() {
    GameManager::TotalCoins += static_cast<int64_t>(Bonus);
    GameManager::GiftBoxCounter += 1;
    AudioManager::Effect("GiftBox");
    if (GameManager::inst && GameManager::inst->Coins_PS) GameManager::inst->Coins_PS->Play();
    UiManager* ui = UiManager::inst;
    if (GameManager::LevelNo == 10 && ui && ui->RateUs_pnl) PanelStack::Open(*ui->RateUs_pnl);
    if (GameManager::GameTutorial == 2) {
        GameManager::GameTutorial = 3;
        if (ui && ui->Hand) ui->Hand->SetActive(true);
    }
}
