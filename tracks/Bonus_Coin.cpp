// Bonus coin payment.
#include "tracks/Bonus_Coin.h"

#include "core/GameManager.h"
#include "platform/Scene.h"
#include "platform/Ui.h"
#include "ui/UiManager.h"

// Subscribes to the object's button; the first tap either opens the investment panel without
// paying or adds the bonus to the coin total, and destroys the coin either way.
void Bonus_Coin::Awake() {
    // The interface delivers taps on elements as button presses.
    if (auto* button = Object()->GetComponent<Button>()) button->AddListener([this] { OnTap(); });
}

void Bonus_Coin::OnTap() {
    if (tapped_) return;
    tapped_ = true;
    UiManager* ui = UiManager::inst;
    if (GetBonusAfterVideo) {
        if (ui && ui->Investment_pnl) ui->Investment_pnl->SetActive(true);
    } else if (GameManager* gm = GameManager::inst) {
        const int32_t c = gm->Bonus();
        if (ui) ui->GetReward(std::to_string(c), "");
        GameManager::TotalCoins += static_cast<int64_t>(c);
    }
    // Reached even without a manager, so the coin goes although nothing was paid.
    Destroy();
}

void Bonus_Coin::Destroy() { GetScene()->Destroy(Object()); }
