// The main screen: start-up, the per-frame view of the bars, the level-up buttons, the track
// row with purchase and selection, the notices, the level-up panel's opening and the links.
#include "ui/UiManager.h"

#include <cctype>
#include <cstdint>
#include <filesystem>

#include "boosts/PersonalManager_pnl.h"
#include "boosts/TwoX_pnl.h"
#include "core/AbbrevationUtility.h"
#include "core/GameManager.h"
#include "core/NumberText.h"
#include "core/PrefCheck.h"
#include "platform/Device.h"
#include "platform/Effects.h"
#include "platform/LastResult.h"
#include "platform/Log.h"
#include "platform/PanelStack.h"
#include "platform/Scene.h"
#include "platform/SceneLoader.h"
#include "tracks/CameraManagment.h"
#include "tracks/MapManagment.h"
#include "ui/AudioManager.h"
#include "ui/LevelUp_pnl.h"

namespace {
void SetShown(SceneObject* o, bool shown) {
    if (o) o->SetActive(shown);
}

[[gnu::noinline]] void Replace(Text& t, const std::string& text) { t.text = text; }

// Most labels show the same text frame after frame: the copy is out of line so the usual call is
// only the compare.
void SetText(Text* t, const std::string& text) {
    if (t && t->text != text) Replace(*t, text);
}

// The float keeps about seven significant digits, which is enough for a short label. Price checks
// compare the 64-bit amounts instead.
std::string Abbreviated(int64_t amount) { return AbbrevationUtility::AbbreviateNumber(static_cast<float>(amount)); }

// The last text formatted from a value: the per-frame labels show values that seldom change, and
// formatting numbers was most of the refresh. The text is the formatter's, so it stays identical.
template <class T>
using FormatMemo = LastResult<T, std::string>;

// The sign is part of the remembered text, so an unchanged amount costs neither formatting nor
// joining.
const std::string& DollarAbbreviated(FormatMemo<float>& memo, float amount) {
    return memo.Of(amount, [](float v) { return std::string("$ ") + AbbrevationUtility::AbbreviateNumber(v); });
}

// One memo for each label: two labels sharing one would push out each other's value and format
// again on every frame.
FormatMemo<float> earningMemo, levelPriceMemo, coinsMemo;
FormatMemo<double> ratingMemo;
// A memo goes by the value alone, so each must keep to one formatter. With a shared memo a level
// of 7 could come back as "7" instead of "LVL 7".
FormatMemo<int32_t> giftBoxMemo, totalHorsesMemo, levelMemo, targetMemo;

std::string WholeText(int32_t v) { return std::to_string(v); }
std::string LevelText(int32_t v) { return "LVL " + std::to_string(v); }

// The tracks of the game, empty without a game state.
const std::vector<MapManagment*>& Tracks() {
    static const std::vector<MapManagment*> none;
    return GameManager::inst ? GameManager::inst->AllMapList : none;
}

// Null for a number outside the list and also for an empty entry within it, so callers need just
// one test.
MapManagment* TrackAt(int32_t no) {
    const auto& tracks = Tracks();
    if (no < 0 || static_cast<size_t>(no) >= tracks.size()) return nullptr;
    return tracks[static_cast<size_t>(no)];
}

// A key of content/settings.json; empty (and logged) when the file or the key is missing.
std::string SettingText(const std::string& key) {
    // A document of the wrong shape, a missing key and a value that is not text share the error
    // below, while a reader failure logs its own message. Both end in the empty text that callers
    // take as "not configured".
    try {
        const nlohmann::json doc = ReadContentJson("settings.json");
        if (doc.is_object() && doc.contains(key) && doc[key].is_string()) return doc[key].get<std::string>();
        Log::Error("content/settings.json: expected the text \"" + key + "\"");
    } catch (const ContentError& e) {
        Log::Error(e.what());
    }
    return {};
}

// Query values are percent-encoded apart from the unreserved characters.
std::string QueryEncoded(const std::string& s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Read as unsigned, because isalnum must not be given a negative value and the shift below
    // must give an index from 0 to 15.
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            // The high four bits give the first digit and the low four the second: a space, 0x20,
            // becomes %20 and a slash, 0x2F, becomes %2F.
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// An empty address means that none was found; it is logged under the name in `what` and nothing is
// opened.
void OpenAddress(const std::string& url, const char* what) {
    if (url.empty()) {
        Log::Error(std::string("No ") + what + " address is configured");
        return;
    }
    Device::OpenUrl(url);
}
}  // namespace

void UiManager::Awake() {
    // Panels and the tutorial reach the main screen through this pointer and test it for null,
    // since it is set only between Awake and OnDestroy.
    inst = this;
    Device::SetKeepScreenAwake(true);
}

void UiManager::OnDestroy() {
    // Cleared only while it still points here, so that a manager which has since taken over stays
    // registered.
    if (inst == this) inst = nullptr;
}

void UiManager::Start() {
    if (MapScrollbar) MapScrollbar->value = 0;
    if (GameManager::inst) GameManager::inst->MainLevelPrograssUp(0);
    SetText(MainLevel_txt, "Level " + std::to_string(GameManager::LevelNo.Get()));
    UpdateValue_Map_btn();
    // The hand starts visible at step 0 only. At later steps it is shown again by other code, such
    // as the level-up panel when it moves step 2 to 3.
    SetShown(Hand, GameManager::GameTutorial == 0);
    // Plays the effect at once and then every twenty seconds.
    InvokeRepeating("Active_TwoX1Min", 0.0f, 20.0f, [this] { Active_TwoX1Min(); });
    if (PrasnalManager_Btn) PrasnalManager_Btn->Object()->SetActive(!PrefCheck::Flag(PersonalManager_pnl::PersonalManager));
    if (Twox_IAP_btn) Twox_IAP_btn->Object()->SetActive(!PrefCheck::Flag(TwoX_pnl::TwoXEarning));
    // Shown on the first start only, whatever the player does with it.
    if (Privacy_pnl && PrivacyAccepted == "No")
        PanelStack::Open(*Privacy_pnl);
    else
        SetShown(Privacy_pnl, false);
    // Stored after the test above; set before it, the panel would never open.
    PrivacyAccepted = "Yes";
}

void UiManager::Update() {
    SetText(GiftBox_txt, giftBoxMemo.Of(GameManager::GiftBoxCounter.Get(), WholeText));
    // An unreadable balance is reported once by the store property; the frame goes on without it.
    try {
        // The two halves are guarded separately, so a bad value in the track's data does not stop
        // the balance and rating from refreshing. Labels after the failing read keep their last
        // text.
        UpdateBottom();
    } catch (const PrefParseError&) {
    }
    try {
        UpdateTop();
    } catch (const PrefParseError&) {
    }
}

void UiManager::UpdateBottom() {
    GameManager* gm = GameManager::inst;
    // Without a current track there is nothing to read, and the labels keep what they last showed.
    if (!gm || !gm->CurrantMap) return;
    MapData& map = gm->CurrantMap->mapData;
    SetText(Map_Name_txt, map.MapName);
    SetText(Total_Hores_txt, totalHorsesMemo.Of(map.TotalHores.Get(), WholeText));
    int32_t earning = map.HoresEarnCoin;
    // Every crossing pays twice under double earnings or the perk; a 32-bit doubling that wraps
    // like the earning's own arithmetic.
    if (gm->DoubleEarningTime > 0 || TwoX_pnl::TwoXEarning) earning = static_cast<int32_t>(static_cast<uint32_t>(earning) * 2u);
    SetText(Hores_Earn_Coin_txt, DollarAbbreviated(earningMemo, static_cast<float>(earning)));
    const int32_t level = map.CurrantLevel;
    SetText(Currrant_Lvl_txt, levelMemo.Of(level, LevelText));
    const int32_t targetIndex = map.TargetLevelIndex;
    // The sign is tested before the cast, because -1 as size_t would be a huge index.
    const bool hasTarget = targetIndex >= 0 && static_cast<size_t>(targetIndex) < gm->MapTargetLevelList.size();
    // The index last reported is remembered, so a missing entry is logged once and not on every
    // frame.
    if (!hasTarget && reportedMissingTarget_ != targetIndex) {
        reportedMissingTarget_ = targetIndex;
        Log::Error("MapTargetLevelList has no entry " + std::to_string(targetIndex));
    }
    // The fallback only gives the variable a value: without an entry both the target label and the
    // slider are skipped.
    const int32_t target = hasTarget ? gm->MapTargetLevelList[static_cast<size_t>(targetIndex)] : level;
    if (hasTarget) SetText(Target_Lvl_txt, targetMemo.Of(target, LevelText));
    const int32_t price = map.LevelUpdateValue;
    SetText(Update_Level_Coin_txt, DollarAbbreviated(levelPriceMemo, static_cast<float>(price)));
    if (UpdateLevel_btn) {
        // A balance equal to the price is enough. LevelUp_btn_press makes the same comparison, so
        // the two must change together or the button would promise something the press refuses.
        const bool affordable = GameManager::TotalCoins.Get() >= static_cast<int64_t>(price);
        UpdateLevel_btn->interactable = affordable;
        UpdateLevel_btn->SetSprite(affordable ? UpdateLevel_btn_Active_Spr : UpdateLevel_btn_Deactive_Spr);
    }
    if (Level_Up_slider && hasTarget) {
        // The bar runs from the previous target to the next, and its range is set before its
        // value. With targets 10 and 25, level 16 stands at 6 of 15, or 40 percent.
        Level_Up_slider->SetRange(static_cast<float>(map.WasTargetLevel.Get()), static_cast<float>(target));
        Level_Up_slider->SetValue(static_cast<float>(level));
    }
}

void UiManager::UpdateTop() {
    // Written before the test for a current track, so the balance stays up to date even when no
    // track is selected.
    SetText(Main_Coin_txt, DollarAbbreviated(coinsMemo, static_cast<float>(static_cast<int64_t>(GameManager::TotalCoins))));
    GameManager* gm = GameManager::inst;
    if (!gm || !gm->CurrantMap) return;
    const double rate = gm->CurrantMap->mapData.MapRate;
    SetText(MapRating_txt, ratingMemo.Of(rate, [](double v) { return FixedText(v, 3); }));
    if (MapRating_slider) MapRating_slider->SetValue(static_cast<float>(rate));
}

void UiManager::Active_TwoX1Min() {
    if (!TwoX1Min_PS) return;
    if (auto* ps = TwoX1Min_PS->GetComponent<ParticleEffect>()) ps->Play();
}

void UiManager::LevelUp_btn_press() {
    if (GameManager::GameTutorial == 1) SetShown(Hand, false);
    // The button's first child carries its press effect, which plays whether or not the coins
    // suffice.
    if (UpdateLevel_btn)
        if (SceneObject* effect = UpdateLevel_btn->Object()->Child(0))
            if (auto* ps = effect->GetComponent<ParticleEffect>()) ps->Play();
    GameManager* gm = GameManager::inst;
    if (!gm || !gm->CurrantMap) return;
    // Checked again at the press, because the button's state dates from the last refresh and the
    // balance may have changed since.
    if (GameManager::TotalCoins.Get() >= static_cast<int64_t>(gm->CurrantMap->mapData.LevelUpdateValue.Get())) {
        gm->CurrantMap->LevelUp();
        AudioManager::Effect("TrackLevelUp");
    }
}

void UiManager::MainLevelUp_btn_press() {
    // The hand returns when the level-up panel closes, as its hide handler moves the tutorial from
    // step 2 to 3.
    if (GameManager::GameTutorial == 2) SetShown(Hand, false);
    // Raised first, because the label, the track row and the panel's contents below all read the
    // new level.
    GameManager::LevelNo += 1;
    GameManager::LevelPrograss = 0.0f;
    if (GameManager::inst) GameManager::inst->MainLevelPrograssUp(0);
    const int32_t level = GameManager::LevelNo;
    SetText(MainLevel_txt, "Level " + std::to_string(level));
    // The panel may have to wait behind another one, while the track row below is brought up to
    // date at once.
    OpanLevelUp_Pnl();
    UpdateValue_Map_btn();
    // Seam: the analytics service's level report arrives with the analytics work.
    if (LevelReport) LevelReport(level);
}

void UiManager::GetReward(const std::string& Value, const std::string& Msg) {
    if (!GetReward_pnl) return;
    // The texts are captured by value, since the panel may open after this call has returned and
    // the caller's strings are gone. Filling them in only then also keeps a waiting reward from
    // overwriting the one on show.
    PanelStack::Open(*GetReward_pnl, [this, Value, Msg] {
        AudioManager::Effect("Reward");
        SetText(RewardValue_txt, Value + " Coins");
        SetText(RewardMsg_txt, Msg);
    });
}

void UiManager::CameraAngleChange() {
    GameManager* gm = GameManager::inst;
    // A track without a camera is passed over quietly; a camera without its control component is
    // logged.
    if (!gm || !gm->CurrantMap || !gm->CurrantMap->Camera) return;
    if (auto* rig = gm->CurrantMap->Camera->GetComponent<CameraManagment>())
        rig->ChangeCamera_btn();
    else
        Log::Error("CameraAngleChange: " + gm->CurrantMap->Camera->Path() + " has no CameraManagment");
}

std::string UiManager::StorePageUrl() {
    const std::string page = SettingText("storePageUrl");
    if (page.empty()) return {};
    // The id joins an existing query with "&" and otherwise starts one with "?". A page address
    // without a query therefore ends in "?id=" and the encoded package id.
    return page + (page.find('?') == std::string::npos ? "?" : "&") + "id=" + QueryEncoded(Device::PackageId());
}

std::string UiManager::PrivacyUrl() {
    const std::string url = SettingText("privacyUrl");
    return url.empty() ? ShippedPage("docs/privacy.md") : url;
}

std::string UiManager::GamePageUrl() {
    // A phone store page means nothing to the desktop game; without one, the project's own page.
    const std::string store = StorePageUrl();
    // The order is store page, project page, then the shipped readme. SettingText logs each
    // missing key on the way, so a fallback leaves an error in the log even though a page opens.
    if (!store.empty()) return store;
    const std::string project = SettingText("projectPageUrl");
    return project.empty() ? ShippedPage("README.md") : project;
}

std::string UiManager::ShippedPage(const std::string& relative) {
    std::error_code ec;
    // Resolves the ".." and does not require the file to exist, which is why the next line tests
    // for it. The error code keeps file system failures from throwing out of a button press.
    const std::filesystem::path file = std::filesystem::weakly_canonical(ContentFolder() / ".." / relative, ec);
    if (ec || !std::filesystem::is_regular_file(file, ec)) {
        Log::Error("The page " + relative + " is not where the game's files are");
        return {};
    }
    return "file://" + file.string();
}

void UiManager::RateUS_btn_press() { OpenAddress(GamePageUrl(), "game page"); }
void UiManager::UpdateGame() { OpenAddress(GamePageUrl(), "game page"); }
void UiManager::Privacy_btn_press() { OpenAddress(PrivacyUrl(), "privacy policy"); }
void UiManager::TOs_btn_press() { OpenAddress(PrivacyUrl(), "privacy policy"); }

// Passes on the request and grants nothing itself; without a handler the key is only logged.
void UiManager::ShowRewardedVideo(const std::string& rewardKey) {
    // Seam: the advert service's rewarded show (no completion or close callback) goes here.
    if (RewardedVideoRequest)
        RewardedVideoRequest(rewardKey);
    else
        Log::Info("ShowRewardedVideo " + rewardKey + ": no advert service");
}

void UiManager::ShowInterstitial() {
    // Levels up to 2 show none; the first can appear at level 3.
    if (GameManager::LevelNo <= 2) return;
    // Seam: the advert service's interstitial goes here.
    if (InterstitialRequest)
        InterstitialRequest();
    else
        Log::Info("ShowInterstitial: no advert service");
}

// Redraws the whole row from the player's level and the tracks' locks. It must run after either
// changes, as it does at start, after a level-up and after a purchase.
void UiManager::UpdateValue_Map_btn() {
    const auto& tracks = Tracks();
    // The first track is unlocked on every redraw, so the player has at least one to select.
    if (!tracks.empty() && tracks[0]) tracks[0]->mapData.ThisIslocked = false;
    const int32_t level = GameManager::LevelNo;
    for (size_t i = 0; i < AllLevel_btn_List.size(); ++i) {
        Button* button = AllLevel_btn_List[i];
        if (!button) continue;
        SceneObject* b = button->Object();
        // The row shows one button per track of the game.
        b->SetActive(i < tracks.size() && tracks[i]);
        // A button beyond the tracks has just been hidden and has no track data to read.
        if (i >= tracks.size() || !tracks[i]) continue;
        // Children 1 to 4 are used below: two level-lock parts, the second with the level text,
        // then the price and one more part shown while the track can be bought. Child 0 is the
        // selection marker that SelectedMap switches.
        if (b->ChildCount() < 5) {
            Log::Error("Track button " + b->name + ": expected five children");
            continue;
        }
        const MapData& map = tracks[i]->mapData;
        const bool reached = level >= map.UnlockAfterLevel;
        // A track unlocking at level 5 shows its lock at level 4, its price at level 5 while
        // unbought, and neither once bought.
        const bool buyable = reached && map.ThisIslocked;
        button->interactable = reached;
        b->Child(1)->SetActive(!reached);
        b->Child(2)->SetActive(!reached);
        if (auto* t = b->Child(2)->GetComponent<Text>()) t->text = "LVL " + std::to_string(map.UnlockAfterLevel);
        if (auto* t = b->Child(3)->GetComponent<Text>()) t->text = Abbreviated(map.UnlockPrice_);
        b->Child(3)->SetActive(buyable);
        b->Child(4)->SetActive(buyable);
    }
    // Tracks beyond the last button cannot be chosen from the row, so the mismatch is logged on
    // each redraw.
    if (AllLevel_btn_List.size() < tracks.size())
        Log::Error("The track row has " + std::to_string(AllLevel_btn_List.size()) + " buttons for " +
                   std::to_string(tracks.size()) + " tracks");
}

void UiManager::MapUnlock_btn_press(int32_t no) {
    MapManagment* track = TrackAt(no);
    if (!track) {
        Log::Error("MapUnlock_btn_press: no track " + std::to_string(no));
        return;
    }
    MapData& map = track->mapData;
    // The exact price is enough. On a shortage the notice names the full price, not the missing
    // part, and nothing is changed.
    if (GameManager::TotalCoins.Get() < map.UnlockPrice_) {
        NotEnufeCoinsActive(map.MapName, map.UnlockPrice_, "TO PURCHASE THE TRACK YOU NEED:");
        return;
    }
    GameManager::TotalCoins = GameManager::TotalCoins.Get() - map.UnlockPrice_;
    AudioManager::Effect("Purchase");
    // Cleared before the two calls below: the redraw would still show the price, and SelectedMap
    // returns at once for a locked track.
    map.ThisIslocked = false;
    UpdateValue_Map_btn();
    SelectedMap(no);
}

void UiManager::SelectedMap(int32_t no) {
    MapManagment* chosen = TrackAt(no);
    if (!chosen) {
        Log::Error("SelectedMap: no track " + std::to_string(no));
        return;
    }
    if (chosen->mapData.ThisIslocked) return;
    const int32_t level = GameManager::LevelNo;
    const auto& tracks = Tracks();
    // Every track is visited, so the marker and camera of the previous choice go off in the same
    // pass that switches on the new ones.
    for (size_t i = 0; i < tracks.size(); ++i) {
        MapManagment* track = tracks[i];
        if (!track) continue;
        // Null when the row has fewer buttons than there are tracks; SetShown ignores it and the
        // track can still be selected.
        SceneObject* marker = i < AllLevel_btn_List.size() && AllLevel_btn_List[i] ? AllLevel_btn_List[i]->Object()->Child(0)
                                                                                    : nullptr;
        if (static_cast<int32_t>(i) == no && level >= track->mapData.UnlockAfterLevel) {
            // GameManager::inst needs no test here, because Tracks() is empty without it and the
            // loop would not run.
            GameManager::inst->CurrantMap = track;
            track->Object()->SetActive(true);
            SetShown(marker, true);
            SetShown(track->Camera, true);
        } else {
            SetShown(marker, false);
            // Only the marker and camera of other tracks are switched off; their track objects are
            // left as they are.
            SetShown(track->Camera, false);
        }
    }
}

void UiManager::NotEnufeCoinsActive(const std::string& title, int64_t Coins, const std::string& msg) {
    if (!NotEnufeCoins_pnl) return;
    // Captured by value for the same reason as in GetReward: the notice may be filled after the
    // caller's strings are gone.
    PanelStack::Open(*NotEnufeCoins_pnl, [this, title, Coins, msg] {
        AudioManager::Effect("Notice");
        SetText(NotEnufeCoins_Title_txt, title);
        SetText(NotEnufeCoins_Msg_txt, msg);
        std::string price = "$";  // no blank after the sign in notices
        price += Abbreviated(Coins);
        SetText(NotEnufeCoins_Coins_txt, price);
    });
}

void UiManager::MapRatingIncreseActive(double rating) {
    if (!MapRatingIncreseEffact_pnl) return;
    // The track's name is the one current when the rating rose, not when the notice gets its turn.
    std::string mapName;
    if (GameManager::inst && GameManager::inst->CurrantMap) mapName = GameManager::inst->CurrantMap->mapData.MapName;
    PanelStack::Open(*MapRatingIncreseEffact_pnl, [this, rating, mapName] {
        AudioManager::Effect("Notice");
        if (MapRatingIncreseEffact_MapRating_slider)
            MapRatingIncreseEffact_MapRating_slider->SetValue(static_cast<float>(rating));
        SetText(MapRatingIncreseEffact_MapRating_txt, FixedText(rating, 3));
        // With no current track when the rating rose there is no name to show, and the label is
        // left alone.
        if (!mapName.empty()) SetText(MapRatingIncreseEffact_MapName_txt, mapName);
    });
}

void UiManager::OpanLevelUp_Pnl() {
    if (!levelUp_Pnl) return;
    // A level-up while the panel (or another) stands open waits its turn: each level-up fills and
    // pays its own panel.
    PanelStack::Open(*levelUp_Pnl->Object(), [this] {
        FillLevelUpPanel();
        AudioManager::Effect("PlayerLevelUp");
    });
}

// Needs levelUp_Pnl to be set, which OpanLevelUp_Pnl checks. It runs when the panel gets its turn,
// so level and bonus are read at that moment.
void UiManager::FillLevelUpPanel() {
    LevelUp_pnl& panel = *levelUp_Pnl;
    const int32_t bonus = GameManager::inst ? GameManager::inst->Bonus() : 0;
    const int32_t level = GameManager::LevelNo;
    const auto& tracks = Tracks();
    const int32_t n = static_cast<int32_t>(tracks.size());
    // Checks neither the index nor the entry, so inList must hold for the number before this is
    // called.
    auto unlockLevel = [&](int32_t i) { return tracks[static_cast<size_t>(i)]->mapData.UnlockAfterLevel; };

    // The preview moves on once its track became buyable at an earlier level-up.
    auto inList = [&](int32_t i) { return i >= 0 && i < n; };
    if (inList(GameManager::TargetLevelNo)) {
        // A track unlocking at level 5 is still previewed at level 5, as newly unlocked, and the
        // preview moves on at level 6. It moves by at most one track per panel.
        if (level > unlockLevel(GameManager::TargetLevelNo)) GameManager::TargetLevelNo = GameManager::TargetLevelNo + 1;
        // Tested again, because the step above may have gone past the last track; the lock picture
        // and heading then stay as they were.
        if (inList(GameManager::TargetLevelNo)) {
            const bool unlocksNow = level == unlockLevel(GameManager::TargetLevelNo);
            if (panel.Lock_ic) panel.Lock_ic->Object()->SetActive(!unlocksNow);
            if (panel.NewTrack_txt) {
                panel.NewTrack_txt->text = unlocksNow ? "NEW TRACK UNLOCK" : "NEW TRACK";
                panel.NewTrack_txt->color = unlocksNow ? LevelUp_pnl::UnlockColor : LevelUp_pnl::LockedColor;
            }
        }
    }
    const int32_t target = GameManager::TargetLevelNo;
    if (inList(target))
        SetText(panel.LevelUpPnl_Level_txt, "LVL " + std::to_string(level) + "/" + std::to_string(unlockLevel(target)));
    // This is the amount LevelUp_pnl pays when it is hidden, so it must be set while the panel
    // opens and agree with the label below.
    panel.Bonus = bonus;
    SetText(panel.Bonus_txt, std::string("$") + AbbrevationUtility::AbbreviateNumber(static_cast<float>(bonus)));
    Slider* slider = panel.LevelUpPnl_LevelUp_slider;
    if (slider) slider->minValue = 0;
    if (inList(target) && target >= 1) {
        // The bar spans the unlock levels of the track before and the previewed one: with 5 and
        // 10, level 7 stands at 2 of 5. The first track has none before it, hence the test for at
        // least 1.
        if (slider) slider->SetRange(static_cast<float>(unlockLevel(target - 1)), static_cast<float>(unlockLevel(target)));
        const size_t t = static_cast<size_t>(target);
        // The preview borrows the picture of the track's own button, so both lists must be in the
        // same order.
        if (panel.Map_ic && t < AllLevel_btn_List.size() && AllLevel_btn_List[t])
            if (auto* picture = AllLevel_btn_List[t]->Object()->GetComponent<Image>()) panel.Map_ic->sprite = picture->sprite;
    }
    if (slider) slider->SetValue(static_cast<float>(level));
}

void UiManager::ShowPanel(const std::string& name) {
    SceneObject* panel = GetScene()->FindAny(name);
    if (!panel) {
        Log::Error("ShowPanel: no panel " + name);
        return;
    }
    // Switched on directly and not through PanelStack, so it does not wait for a panel that is
    // already open.
    panel->SetActive(true);
}

void UiManager::HidePanel(const std::string& name) {
    SceneObject* panel = GetScene()->FindAny(name);
    if (!panel) {
        Log::Error("HidePanel: no panel " + name);
        return;
    }
    // Hiding by name still runs the panel's own hide handler; for the level-up panel that means
    // paying its bonus and gift box.
    panel->SetActive(false);
}
