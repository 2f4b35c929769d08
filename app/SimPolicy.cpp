// The simulator's players: idle (closes panels and collects), buyer (also buys the cheapest
// affordable thing, levels up and opens gift boxes) and active (also taps and watches videos).
#include "app/SimPolicy.h"

#include <cstdio>
#include <functional>

#include "app/Script.h"
#include "core/GameManager.h"
#include "platform/Model.h"
#include "platform/Scene.h"
#include "platform/Ui.h"
#include "tracks/HoresController.h"
#include "tracks/MapManagment.h"
#include "ui/LevelUp_pnl.h"
#include "ui/UiManager.h"

namespace {
bool Pressable(const SceneObject* o) {
    if (!o || !o->ActiveInHierarchy()) return false;
    const auto* b = o->GetComponent<Button>();
    return b && b->interactable && b->Enabled();
}

// The first pressable button under `root` that `want` accepts, not looking into nested panels.
SceneObject* FindButton(SceneObject& root, const std::function<bool(const std::string&)>& want) {
    for (auto& child : root.Children()) {
        SceneObject* c = child.get();
        if (!c->ActiveInHierarchy() || c->GetComponent<Panel>()) continue;
        if (Pressable(c) && want(c->name)) return c;
        if (SceneObject* f = FindButton(*c, want)) return f;
    }
    return nullptr;
}

bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

void CollectOpenPanels(SceneObject& o, std::vector<SceneObject*>& out) {
    if (!o.ActiveSelf()) return;
    if (o.GetComponent<Panel>()) out.push_back(&o);
    for (auto& c : o.Children()) CollectOpenPanels(*c, out);
}

bool EndsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// Every mega horse's parts and claim, to tell what a press changed.
struct MegaHorseState {
    std::string name;
    int32_t parts, needed;
    bool claimed;
};
std::vector<MegaHorseState> MegaHorseParts() {
    std::vector<MegaHorseState> out;
    if (!GameManager::inst) return out;
    for (MapManagment* m : GameManager::inst->AllMapList)
        for (MagaHores& h : m->mapData.MagaHoresList)
            out.push_back({m->mapData.MapName + " " + h.Name, h.CurrantValue, h.UnloackValue, h.IsClailed});
    return out;
}
std::string ChangedMegaHorse(const std::vector<MegaHorseState>& before, const std::vector<MegaHorseState>& after,
                             bool claim) {
    for (size_t i = 0; i < before.size() && i < after.size(); ++i) {
        if (claim && after[i].claimed && !before[i].claimed) return after[i].name;
        if (!claim && after[i].parts != before[i].parts)
            return after[i].name + " " + std::to_string(after[i].parts) + "/" + std::to_string(after[i].needed);
    }
    return "";
}

bool ClaimableMegaHorse() {
    const GameManager* gm = GameManager::inst;
    if (!gm) return false;
    for (MapManagment* m : gm->AllMapList) {
        if (m->mapData.ThisIslocked) continue;
        for (MagaHores& h : m->mapData.MagaHoresList)
            if (h.CurrantValue >= h.UnloackValue && !h.IsClailed) return true;
    }
    return false;
}
}  // namespace

std::optional<SimPolicy::Kind> SimPolicy::Parse(const std::string& name) {
    if (name == "idle") return Kind::Idle;
    if (name == "buyer") return Kind::Buyer;
    if (name == "active") return Kind::Active;
    return std::nullopt;
}

SimPolicy::SimPolicy(Kind kind, SimRecorder& recorder, std::ostream& actions)
    : kind_(kind), recorder_(recorder), actions_(actions) {}

void SimPolicy::NewSession() {
    nextLook_ = 0;
    pendingLevelUp_.reset();
    video_.reset();
    reward_.reset();
    noVideoFor_.clear();
    offersTaken_.clear();
}

int64_t SimPolicy::Act(ScriptContext& ctx, const std::string& action) {
    // The exact time of this frame on the script's clock, so a replay presses in the same frame.
    char at[40];
    std::snprintf(at, sizeof at, "at %.17g ", gameTime_);
    const std::string line = at + action;
    actions_ << line << "\n";
    const int64_t before = GameManager::TotalCoins;
    Script::Parse(line, "sim").RunDue(gameTime_, ctx);
    return static_cast<int64_t>(GameManager::TotalCoins) - before;
}

int64_t SimPolicy::Act(ScriptContext& ctx, const std::string& action, const std::string& kind,
                       const std::string& what, SimSource source, bool purchase) {
    const int64_t delta = Act(ctx, action);
    recorder_.Event(runTime_, kind, what, delta, GameManager::TotalCoins, source, purchase);
    return delta;
}

void SimPolicy::Step(ScriptContext& ctx, double gameTime, double runTime) {
    if (gameTime + 1e-9 >= nextLook_) Look(ctx, gameTime, runTime);
    if (reward_) reward_->inputBalance = GameManager::TotalCoins;
}

void SimPolicy::FrameEnd() {
    if (!reward_) return;
    // What came in after the input: a reward delivered with the frame's timers (crossings come before).
    const int64_t delta = static_cast<int64_t>(GameManager::TotalCoins) - reward_->inputBalance;
    if (delta != 0)
        recorder_.Event(runTime_, "video_reward", reward_->panel, delta, GameManager::TotalCoins, reward_->source);
    if (gameTime_ - reward_->since > kVideoPatience) reward_.reset();
}

void SimPolicy::Look(ScriptContext& ctx, double gameTime, double runTime) {
    gameTime_ = gameTime;
    runTime_ = runTime;
    GameManager* gm = GameManager::inst;
    if (!gm || !UiManager::inst) return;
    if (lastLevel_ == 0) lastLevel_ = GameManager::LevelNo;
    if (!videosKnown_) {
        videosKnown_ = true;
        // The house adverts come with their script actions; without them there is nothing to watch.
        try {
            Script::Parse("at 0 ad-earn", "sim");
            hasVideos_ = true;
        } catch (const std::exception&) {
            hasVideos_ = false;
        }
    }

    // A video whose panel went away without a card is no longer waited for.
    if (video_ && gameTime_ - video_->firstAskedAt > kVideoPatience) video_.reset();

    bool acted = false;
    // The top-most open panel first: a player deals with what covers the screen.
    std::vector<SceneObject*> open;
    if (SceneObject* canvas = ctx.scene.FindAny("Canvas")) CollectOpenPanels(*canvas, open);
    // The video card covers everything while it plays.
    if (SceneObject* card = ctx.scene.FindAny("HouseAd_Rewarded"); card && card->ActiveInHierarchy()) open.push_back(card);
    for (auto it = open.rbegin(); it != open.rend() && !acted; ++it)
        if ((*it)->ActiveInHierarchy()) acted = HandlePanel(ctx, **it);

    if (!acted && pendingLevelUp_) {
        const size_t track = *pendingLevelUp_;
        pendingLevelUp_.reset();
        MapManagment* m = gm->AllMapList[track];
        if (gm->CurrantMap == m && Pressable(ctx.scene.FindAny("UpdateLevel_btn"))) {
            const std::string what = m->mapData.MapName + " level " + std::to_string(m->mapData.CurrantLevel + 1);
            acted = Act(ctx, "click UpdateLevel_btn", "level_up", what, SimSource::None, true) != 0;
        }
    }
    if (!acted) acted = TapBonusCoin(ctx);
    if (!acted && kind_ != Kind::Idle) {
        if (Pressable(ctx.scene.FindAny("MainLevelUp_btn"))) {
            Act(ctx, "click MainLevelUp_btn", "player_level", "level " + std::to_string(GameManager::LevelNo + 1));
            const int32_t level = GameManager::LevelNo;
            recorder_.PlayerLevel(runTime_, level);
            for (size_t i = 0; i < gm->AllMapList.size(); ++i) {
                const MapData& d = gm->AllMapList[i]->mapData;
                if (d.UnlockAfterLevel > lastLevel_ && d.UnlockAfterLevel <= level) {
                    recorder_.Event(runTime_, "track_available", d.MapName, 0, GameManager::TotalCoins);
                    recorder_.TrackAvailable(runTime_, i);
                }
            }
            lastLevel_ = level;
            acted = true;
        }
    }
    if (!acted && kind_ != Kind::Idle) acted = OpenGifts(ctx);
    if (!acted && kind_ != Kind::Idle) acted = Buy(ctx);
    if (!acted && kind_ == Kind::Active) acted = TakeOffer(ctx);
    if (!acted && kind_ == Kind::Active) acted = TapTrack(ctx);
    nextLook_ = acted || video_ || reward_ ? gameTime : gameTime + kLookEvery;
}

bool SimPolicy::HandlePanel(ScriptContext& ctx, SceneObject& panel) {
    const std::string& name = panel.name;
    if (kind_ == Kind::Active && HandleVideo(ctx, panel)) return true;
    if (name == "WelComeBack_pnl") {
        if (!Pressable(ctx.scene.FindAny("WelcomeBack_Close_btn"))) return false;
        Act(ctx, "click WelcomeBack_Close_btn", "welcome_back", "", SimSource::WelcomeBack);
        return true;
    }
    if (name == "levelUp_Pnl") {
        if (!Pressable(ctx.scene.FindAny("levelUp_Close_btn"))) return false;
        Act(ctx, "click levelUp_Close_btn", "level_bonus", "level " + std::to_string(GameManager::LevelNo),
            SimSource::LevelUpBonus);
        return true;
    }
    if (kind_ != Kind::Idle && HandleCollection(ctx, panel)) return true;
    SceneObject* close = FindButton(panel, [](const std::string& n) { return Contains(n, "Close"); });
    if (!close) close = FindButton(panel, [](const std::string& n) { return Contains(n, "Ok_btn") || n == "Con_btn"; });
    if (!close) return false;
    if (name == "Collaction_pnl") {
        if (!giftsVisitActed_) giftsQuietUntil_ = gameTime_ + 60;
        collectionPresses_ = 0;
    }
    Act(ctx, "click " + close->Path());
    return true;
}

bool SimPolicy::HandleVideo(ScriptContext& ctx, SceneObject& panel) {
    const std::string& name = panel.name;
    if (name == "HouseAd_Rewarded") {
        // The video the player asked for: watched to its end.
        if (!video_) return false;
        Act(ctx, "ad-earn", "video", video_->key, video_->source);
        reward_ = Reward{video_->key, video_->source, gameTime_, 0};
        // The panel may stay open a moment after its reward: no second video for it meanwhile.
        noVideoFor_[video_->panel] = gameTime_ + kVideoPatience;
        video_.reset();
        return true;
    }
    if (video_) {
        if (video_->panel != name) return false;
        // No card yet: the video may still be loading, so ask again now and then; one that does not
        // come in time is given up for this panel.
        if (gameTime_ - video_->firstAskedAt >= kVideoPatience) {
            noVideoFor_[video_->panel] = gameTime_ + kVideoPatience * 10;
            video_.reset();
            return false;
        }
        if (gameTime_ - video_->askedAt < kLookEvery) return true;
        if (SceneObject* again = FindButton(panel, [&](const std::string& n) { return n == video_->button; })) {
            Act(ctx, "click " + again->Path());
            video_->askedAt = gameTime_;
        }
        return true;
    }
    auto quiet = noVideoFor_.find(name);
    if (quiet != noVideoFor_.end() && gameTime_ < quiet->second) return false;
    SceneObject* watch = FindButton(panel, [](const std::string& n) {
        return (n.find("Video_btn") != std::string::npos || n.find("_2x_btn") != std::string::npos) &&
               n != "Reward_Video_btn";
    });
    if (!watch || !hasVideos_) return false;
    Video v;
    v.panel = name;
    v.askedAt = v.firstAskedAt = gameTime_;
    v.key = name;
    v.button = watch->name;
    v.source = name == "WelComeBack_pnl" ? SimSource::WelcomeBack
               : name == "levelUp_Pnl"   ? SimSource::LevelUpBonus
                                         : SimSource::Videos;
    Act(ctx, "click " + watch->Path());
    video_ = v;
    return true;
}

bool SimPolicy::PressForMegaHorse(ScriptContext& ctx, SceneObject& button, const std::string& kind, bool claim) {
    const auto before = MegaHorseParts();
    const int64_t paid = Act(ctx, "click " + button.Path());
    recorder_.Event(runTime_, kind, ChangedMegaHorse(before, MegaHorseParts(), claim), paid, GameManager::TotalCoins,
                    SimSource::Gifts);
    giftsVisitActed_ = true;
    return true;
}

bool SimPolicy::HandleCollection(ScriptContext& ctx, SceneObject& panel) {
    const std::string& name = panel.name;
    const bool boxes = GameManager::GiftBoxCounter > 0;
    if (name != "MegaHoresUnlock_pnl" && name != "GiftBox_Pnl" && name != "Collaction_pnl") return false;
    // A visit that keeps pressing without an end closes the collection instead.
    if (++collectionPresses_ > kMaxCollectionPresses) return false;
    if (name == "MegaHoresUnlock_pnl") {
        // The hand-out of a complete mega horse: take it.
        SceneObject* get = FindButton(panel, [](const std::string& n) { return EndsWith(n, "Get_btn"); });
        return get && PressForMegaHorse(ctx, *get, "mega_claim", true);
    }
    if (name == "GiftBox_Pnl") {
        if (!boxes) return false;
        SceneObject* open = FindButton(panel, [](const std::string& n) { return n == "Opan_btn"; });
        return open && PressForMegaHorse(ctx, *open, "gift_box", false);
    }
    // The gift-box page again while boxes are left; then the claims; then the mega-horse page.
    const SceneObject* giftPage = ctx.scene.FindAny("GiftBox_Pnl");
    if (boxes && giftPage && !giftPage->ActiveSelf())
        if (SceneObject* gift = FindButton(panel, [](const std::string& n) { return n == "Gift_btn"; })) {
            Act(ctx, "click " + gift->Path());
            return true;
        }
    if (!ClaimableMegaHorse()) return false;
    if (SceneObject* claim = FindButton(panel, [](const std::string& n) { return EndsWith(n, "Claim_btn"); })) {
        Act(ctx, "click " + claim->Path());
        return true;
    }
    const SceneObject* list = ctx.scene.FindAny("MegaHoresList_pnl");
    if (list && !list->ActiveSelf())
        if (SceneObject* tab = FindButton(panel, [](const std::string& n) { return n == "MegaHores_btn"; })) {
            Act(ctx, "click " + tab->Path());
            return true;
        }
    return false;
}

bool SimPolicy::OpenGifts(ScriptContext& ctx) {
    if (gameTime_ < giftsQuietUntil_) return false;
    // Only once the collection has its controls: older content has the panel without them.
    const bool boxes = GameManager::GiftBoxCounter > 0 && ctx.scene.FindAny("Opan_btn");
    if ((!boxes && !ClaimableMegaHorse()) || !Pressable(ctx.scene.FindAny("GiftBox_Btn"))) return false;
    giftsVisitActed_ = false;
    collectionPresses_ = 0;
    Act(ctx, "click GiftBox_Btn");
    return true;
}

bool SimPolicy::TapBonusCoin(ScriptContext& ctx) {
    SceneObject* coin = ctx.scene.Find("Canvas/UiManager/Bonus_Coin");
    if (!Pressable(coin)) return false;
    Act(ctx, "click Canvas/UiManager/Bonus_Coin", "bonus_coin", "", SimSource::BonusCoins);
    return true;
}

bool SimPolicy::TakeOffer(ScriptContext& ctx) {
    if (!hasVideos_) return false;
    for (const char* offer : {"BootTime", "Plus2Hores", "TwoXExperience"}) {
        // Each showing of an offer is taken once, whatever its video did.
        if (!Pressable(ctx.scene.FindAny(offer))) {
            offersTaken_.erase(offer);
            continue;
        }
        if (!offersTaken_.insert(offer).second) continue;
        Act(ctx, std::string("click ") + offer, "boost_offer", offer, SimSource::None);
        return true;
    }
    return false;
}

bool SimPolicy::TapTrack(ScriptContext& ctx) {
    const GameManager* gm = GameManager::inst;
    if (!gm->CurrantMap) return false;
    // Another tap only once the last sprint is over; a fast mega horse sprints all the time.
    for (const HoresController* h : gm->CurrantMap->mapData.AllHoresList)
        if (h && h->Object()->tag == "Hores" && h->Speed > HoresController::kCruiseSpeed) return false;
    for (size_t i = 0; i < gm->AllMapList.size(); ++i)
        if (gm->AllMapList[i] == gm->CurrantMap) {
            Act(ctx, "tap-track " + std::to_string(i));
            ++taps_;
            return true;
        }
    return false;
}

bool SimPolicy::Buy(ScriptContext& ctx) {
    GameManager* gm = GameManager::inst;
    const int64_t balance = GameManager::TotalCoins;
    const int32_t level = GameManager::LevelNo;
    // A track on sale that half an hour of income pays for is saved for: nothing else is bought
    // meanwhile. Without it the ever cheaper level-ups of the first tracks would eat every coin.
    const int64_t saveFor = kSaveMinutes * recorder_.LastIncome();
    std::optional<size_t> best;
    bool bestIsTrack = false;
    int64_t bestPrice = 0;
    for (size_t i = 0; i < gm->AllMapList.size(); ++i) {
        const MapData& d = gm->AllMapList[i]->mapData;
        if (d.ThisIslocked && level >= d.UnlockAfterLevel && d.UnlockPrice_ <= saveFor &&
            (!bestIsTrack || d.UnlockPrice_ < bestPrice)) {
            best = i;
            bestIsTrack = true;
            bestPrice = d.UnlockPrice_;
        }
    }
    // Otherwise the cheapest thing on offer; the current track wins a tie (no switch needed).
    for (size_t i = 0; i < gm->AllMapList.size() && !bestIsTrack; ++i) {
        const MapData& d = gm->AllMapList[i]->mapData;
        const bool owned = !d.ThisIslocked;
        if (!owned && level < d.UnlockAfterLevel) continue;
        const int64_t price = owned ? static_cast<int64_t>(d.LevelUpdateValue) : d.UnlockPrice_;
        const bool current = gm->CurrantMap == gm->AllMapList[i];
        if (!best || price < bestPrice || (price == bestPrice && current)) {
            best = i;
            bestPrice = price;
            bestIsTrack = false;
            if (!owned) bestIsTrack = true;
        }
    }
    if (!best || bestPrice > balance) return false;
    MapManagment* m = gm->AllMapList[*best];
    const std::string index = std::to_string(*best);
    if (bestIsTrack) {
        const int64_t paid = Act(ctx, "buy-track " + index, "track_bought", m->mapData.MapName, SimSource::None, true);
        if (paid != 0 || bestPrice == 0) recorder_.TrackBought(runTime_, *best);
        return true;
    }
    if (gm->CurrantMap != m) {
        // Switch to the track first; its level-up button shows its price from the next frame on.
        Act(ctx, "select-track " + index);
        pendingLevelUp_ = *best;
        return true;
    }
    if (!Pressable(ctx.scene.FindAny("UpdateLevel_btn"))) return false;
    const std::string what = m->mapData.MapName + " level " + std::to_string(m->mapData.CurrantLevel + 1);
    Act(ctx, "click UpdateLevel_btn", "level_up", what, SimSource::None, true);
    return true;
}
