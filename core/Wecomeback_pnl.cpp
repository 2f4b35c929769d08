// Offline earnings: whole hours since the quit stamp, times every owned track's horses and earning.
#include "core/Wecomeback_pnl.h"

#include <limits>
#include <string>

#include "boosts/PersonalManager_pnl.h"
#include "core/AbbrevationUtility.h"
#include "core/GameManager.h"
#include "core/TargetTime.h"
#include "platform/Log.h"
#include "platform/Ui.h"
#include "tracks/MapManagment.h"
#include "ui/AudioManager.h"

namespace {
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

// Products and sums stop at the ends of the 64-bit range: even absurd stored values cannot wrap.
int64_t Times(int64_t a, int64_t b) {
    int64_t r;
    if (__builtin_mul_overflow(a, b, &r)) return (a < 0) != (b < 0) ? kMin : kMax;
    return r;
}
int64_t Plus(int64_t a, int64_t b) {
    int64_t r;
    if (__builtin_add_overflow(a, b, &r)) return b < 0 ? kMin : kMax;
    return r;
}
}  // namespace

void Wecomeback_pnl::Calculate() {
    Coins = 0;
    try {
        Hours = TargetTime::GetDifferenceHours("OffLineGameEarnig");
    } catch (const PrefParseError&) {
        Hours = 0;  // reported at the read
    }
    if (Hours > kMaxHours) Hours = kMaxHours;
    Log::Error("Hours =" + std::to_string(Hours));
    if (GameManager* gm = GameManager::inst) {
        for (MapManagment* m : gm->AllMapList) {
            if (!m || m->mapData.ThisIslocked) continue;
            const int64_t track = Times(Times(Times(m->mapData.TotalHores.Get(), m->mapData.HoresEarnCoin.Get()), Hours), 3);
            Coins = Plus(Coins, track);
        }
    }
    if (PersonalManager_pnl::PersonalManager) {
        Coins = Times(Coins, 2);
    } else if (Double_Coins_txt) {
        Double_Coins_txt->text = "$ " + AbbrevationUtility::AbbreviateNumber(static_cast<float>(Times(Coins, 2)));
    }
    if (Coins_txt) Coins_txt->text = AbbrevationUtility::AbbreviateNumber(static_cast<float>(Coins));
    if (slider) slider->SetValue(static_cast<float>(Hours));
    if (Away_txt)
        Away_txt->text = "You were away " + std::to_string(Hours) + (Hours == 1 ? " hour" : " hours") +
                         (Hours >= kMaxHours ? " (the most that counts)" : "");
}

void Wecomeback_pnl::Close() { Object()->SetActive(false); }

void Wecomeback_pnl::OnEnable() {
    if (calculated_) return;
    calculated_ = true;
    Calculate();
}

void Wecomeback_pnl::OnDisable() {
    // Every hide pays, also the one at quit: the quit stamps a new time away, so coins left unpaid
    // then would be lost.
    GameManager::TotalCoins = Plus(GameManager::TotalCoins, Coins);
    if (GameManager::inst && GameManager::inst->Coins_PS) GameManager::inst->Coins_PS->Play();
    AudioManager::Effect("Reward");
}
