// Coin bag landing and falling out of the world.
#include "tracks/Coins_Potli_Managment.h"

#include "core/GameManager.h"
#include "platform/Scene.h"
#include "ui/UiManager.h"

// Pays a bonus or opens the investment panel on the first contact, then destroys the bag; one that
// falls below height -100 is destroyed unpaid.
void Coins_Potli_Managment::Update() {
    if (Object()->Position().y < -100.0f) GetScene()->Destroy(Object());
}

void Coins_Potli_Managment::OnCollisionEnter(Collider&) {
    if (landed_) return;
    landed_ = true;
    if (IsWhiteEgaleCoinsBag) {
        if (UiManager::inst && UiManager::inst->Investment_pnl) UiManager::inst->Investment_pnl->SetActive(true);
    } else if (GameManager* gm = GameManager::inst) {
        const int32_t c = gm->Bonus();
        GameManager::TotalCoins += static_cast<int64_t>(c);
        // Shows the amount two units above the place where the bag landed.
        gm->EarningCoinsShow(Object()->Position() + Vector3::Up() * 2.0f, c);
    }
    GetScene()->Destroy(Object());
}
