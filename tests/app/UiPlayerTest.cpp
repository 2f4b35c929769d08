// The checks a player makes on the main screen, run as the built game (headless, scripted, with
// UI dumps and the audio log) against a temporary save folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "FurlongProcess.h"
#include "ScriptedGame.h"
#include "TempFolder.h"
#include "app/GameApp.h"
#include "core/AbbrevationUtility.h"
#include "core/GameManager.h"
#include "platform/Audio.h"
#include "platform/PrefStore.h"
#include "platform/Scene.h"
#include "platform/SceneLoader.h"
#include "tracks/MapManagment.h"


namespace {
using json = nlohmann::json;
namespace fs = std::filesystem;
// The tests set stored preferences, run the built game with a timed script, and then check the
// dumps, the audio log and the values the run stored. The runs of one test share a ScriptedGame,
// so a second Play starts from what the first one saved. Expected prices and names are read from
// the content, not written into the tests. Tests that need other content edit a copy, and Play
// passes on whichever folder content_ names at that moment, so edits must be saved before the run.
const fs::path kContent = fs::path(FURLONG_SOURCE_DIR) / "content";

// The value passes through a float, so above 16777216 (2^24) it may already be rounded before it
// is abbreviated.
std::string Abbrev(int64_t v) { return AbbrevationUtility::AbbreviateNumber(static_cast<float>(v)); }

// The content files of the game scene, in scenes.json order.
std::vector<std::pair<std::string, std::string>> GameSceneFiles(const fs::path& content) {
    std::ifstream in(content / "scenes.json");
    const json scenes = json::parse(in);
    std::vector<std::pair<std::string, std::string>> files;
    // Index 1 marks the game scene. An entry of its file list is either a plain string or an
    // object with "file" and an optional "parent"; a string gives an empty parent.
    for (const json& s : scenes["scenes"])
        if (s["index"] == 1)
            for (const json& f : s["files"])
                files.emplace_back(f.is_string() ? f.get<std::string>() : f["file"].get<std::string>(),
                                   f.is_string() ? "" : f.value("parent", ""));
    return files;
}

// Depth-first search of a content document for an object or a component.
json* FindObject(json& objects, const std::string& name) {
    // An object is compared before its children are searched, so the first match in document order
    // wins. The pointer leads into the document: writes through it change the document, and
    // growing the array that holds it can leave it dangling.
    for (json& o : objects) {
        if (o.value("name", "") == name) return &o;
        if (o.contains("children"))
            if (json* f = FindObject(o["children"], name)) return f;
    }
    return nullptr;
}
// Searches by component type in the same order as FindObject, an object's own components first and
// then its children. Null means that no object in the tree has one.
json* FindComponent(json& objects, const std::string& type) {
    for (json& o : objects) {
        if (o.contains("components"))
            for (json& c : o["components"])
                if (c.value("type", "") == type) return &c;
        if (o.contains("children"))
            if (json* f = FindComponent(o["children"], type)) return f;
    }
    return nullptr;
}

// The game scene's content, editable: the track list and each track's record.
class GameContent {
public:
    // Parses every file of the scene once. The object is a snapshot: changes saved through another
    // GameContent are not seen here, so tests build theirs after the helpers have edited the
    // folder.
    explicit GameContent(fs::path folder) : folder_(std::move(folder)) {
        for (auto& [file, parent] : GameSceneFiles(folder_)) {
            std::ifstream in(folder_ / file);
            docs_.emplace_back(file, json::parse(in));
        }
    }
    // Returns a reference into docs_, so a change made through it is written by the next Save. A
    // missing component throws, which fails the test at once.
    json& GameManager() {
        for (auto& [file, d] : docs_)
            if (json* c = FindComponent(d["objects"], "GameManager")) return *c;
        throw std::runtime_error("no GameManager in the game scene");
    }
    // A copy of the names, in the order that gives each track its index. It does not follow later
    // changes to AllMapList.
    std::vector<std::string> TrackObjects() { return GameManager()["AllMapList"].get<std::vector<std::string>>(); }
    // The object of a track and the file that holds it.
    std::pair<json*, json*> Track(const std::string& objectName) {
        for (auto& [file, d] : docs_)
            if (json* o = FindObject(d["objects"], objectName)) return {o, &d};
        throw std::runtime_error("no track object " + objectName);
    }
    // The index counts along AllMapList, not along the objects in the files, and at() throws when
    // it is past the end. The reference can be edited and is kept by Save.
    json& MapData(size_t index) {
        json* object = Track(TrackObjects().at(index)).first;
        for (json& c : (*object)["components"])
            if (c.value("type", "") == "MapManagment") return c["mapData"];
        throw std::runtime_error("track without a MapManagment");
    }
    // Writes back all files, changed or not. Each temporary stream closes at the end of its
    // statement, so the files are complete before a run reads them.
    void Save() {
        for (auto& [file, d] : docs_) std::ofstream(folder_ / file) << d.dump(1);
    }

private:
    fs::path folder_;
    std::vector<std::pair<std::string, json>> docs_;
};

class UiPlayerTest : public testing::Test {
protected:
    // Takes effect for the next Play, so it belongs before that call. The value is passed as text
    // whatever the type, as in "float" with "3".
    void Pref(const std::string& key, const std::string& type, const std::string& value) { game_.Pref(key, type, value); }
    std::string StoredText(const std::string& key) { return game_.Stored(key); }

    // Runs the game headless with a script whose "dump NAME" lines write dumps readable by Dump().
    void Play(const std::string& script, double seconds) {
        // The content folder is passed on every run, so the switch to an edited copy needs no
        // other step. The log lands where AudioEvents looks for it.
        game_.Play(script, seconds, {"--content-dir", content_.string(), "--audio-log", (game_.Io() / "audio.jsonl").string()});
    }
    json Dump(const std::string& name) const { return game_.Dump(name); }
    // An element of a dump by name, or by the end of its path where names repeat.
    static const json& Element(const json& dump, const std::string& nameOrPathEnd) {
        return ScriptedGame::Element(dump, nameOrPathEnd);
    }
    // An element without text reads as "?", so a comparison fails with a readable message instead
    // of an exception.
    static std::string TextOf(const json& dump, const std::string& name) { return Element(dump, name).value("text", "?"); }
    // An element that has no "active" field counts as not shown.
    static bool Shown(const json& dump, const std::string& name) { return Element(dump, name).value("active", false); }
    // Plays and stops of a clip in the audio log, as "play"/"stop" with their times.
    std::vector<std::pair<std::string, double>> AudioEvents(const std::string& clip) const {
        // Events keep the order of the log, which lets tests read the first entry as the start of
        // the music. A log that cannot be opened gives an empty list.
        std::vector<std::pair<std::string, double>> out;
        std::ifstream in(game_.Io() / "audio.jsonl");
        for (std::string line; std::getline(in, line);) {
            // Each line of the log is a JSON document of its own, so the file is parsed line by
            // line and not as a whole.
            const json e = json::parse(line);
            if (e["clip"] == clip) out.emplace_back(e["event"].get<std::string>(), e["time"].get<double>());
        }
        return out;
    }
    // A copy of the game content for this test to edit.
    const fs::path& EditableContent() {
        // Only the first call copies. Later calls return the same folder with its edits, so
        // UseTwoTracks and WithoutEarnings can be combined in one test.
        if (content_ == kContent) {
            content_ = game_.Io() / "content";
            fs::copy(kContent, content_, fs::copy_options::recursive);
        }
        return content_;
    }
    // A later start: the privacy notice of the first one, which holds every press, is behind us.
    void PastFirstStart() { Pref("PrivacyAccepted", "text", "Yes"); }
    // Horses that pay nothing at the finish line, so a run's balance changes only by the player's actions.
    void WithoutEarnings() {
        GameContent game(EditableContent());
        // Goes through AllMapList, so a track added earlier by UseTwoTracks is covered too.
        for (size_t i = 0; i < game.TrackObjects().size(); ++i) game.MapData(i)["StartingHoresEarning"] = 0;
        game.Save();
    }
    // The game has at least two tracks; the second is added when the content has one, unlocked from
    // level 2 for 500 coins.
    void UseTwoTracks() {
        const fs::path& copy = EditableContent();
        GameContent game(copy);
        const auto tracks = game.TrackObjects();
        // Content that already has two tracks is left as it is, which is why tests read the second
        // track's name, level and price instead of assuming the values below.
        if (tracks.size() >= 2) return;
        auto [first, doc] = game.Track(tracks[0]);
        // Working on the text renames the track everywhere in its subtree at once, in names as
        // well as in references by path.
        std::string text = first->dump();
        const std::string from = "\"" + tracks[0], to = "\"" + tracks[0] + "_extra";
        // Only a whole name or the first part of a path is renamed. With a track "Oval", the
        // strings "Oval" and "Oval/Gate" become "Oval_extra" and "Oval_extra/Gate", while "Ovals"
        // stays. The new name begins with the old one, so the search must step past the
        // replacement or it would find it again for ever.
        for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
            if (text[at + from.size()] == '"' || text[at + from.size()] == '/') text.replace(at, from.size(), to);
        json extra = json::parse(text);
        // Without this the copy would keep the position of the track it was made from.
        extra["position"] = {60, 0, 0};
        json* d = nullptr;
        // The record is edited inside extra, before push_back copies it into the document; later
        // changes to extra would be lost.
        for (json& c : extra["components"])
            if (c.value("type", "") == "MapManagment") d = &c["mapData"];
        ASSERT_NE(d, nullptr);
        (*d)["MapName"] = "Test Downs";
        (*d)["UnlockAfterLevel"] = 2;
        (*d)["UnlockPrice_"] = 500;
        (*doc)["objects"].push_back(extra);
        // GameManager is looked up only now, because the push_back above may have moved the
        // objects of that document. Being last in a list of two gives the new track index 1, hence
        // "Map_btn_1" and "buy-track 1".
        game.GameManager()["AllMapList"].push_back(tracks[0] + "_extra");
        game.Save();
    }

    ScriptedGame game_;
    // Names the source content until EditableContent switches it to the copy, so the edits of a
    // test never reach the source folder.
    fs::path content_ = kContent;
};

TEST_F(UiPlayerTest, NewGameShowsTheStartingValuesAndThePrivacyNoticeOnlyOnce) {
    GameContent game(kContent);
    // The reference points into game, which must outlive it.
    const json& first = game.MapData(0);
    Play("at 0.5 dump first", 1);
    const json d = Dump("first");
    EXPECT_EQ(TextOf(d, "Main_Coin_txt"), "$ 8");
    EXPECT_EQ(TextOf(d, "MainLevel_txt"), "Level 1");
    EXPECT_EQ(TextOf(d, "Map_Name_txt"), first["MapName"].get<std::string>());
    EXPECT_EQ(TextOf(d, "Total_Hores_txt"), "1");
    EXPECT_EQ(TextOf(d, "Currrant_Lvl_txt"), "LVL 1");
    EXPECT_EQ(TextOf(d, "Update_Level_Coin_txt"), "$ " + Abbrev(first["StartingLevelUpdateValue"].get<int64_t>()));
    EXPECT_EQ(TextOf(d, "GiftBox_txt"), "0");
    EXPECT_TRUE(Shown(d, "MainLevelUp_Slider"));
    EXPECT_FALSE(Shown(d, "MainLevelUp_btn"));
    // Every track button has a child of this name, so the end of the path tells them apart.
    EXPECT_TRUE(Shown(d, "Map_btn_0/Selected"));
    EXPECT_TRUE(Shown(d, "Privacy_pnl"));

    // Nothing was pressed in the first run; having started once is enough to keep the notice away.
    Play("at 0.5 dump second", 1);
    EXPECT_FALSE(Shown(Dump("second"), "Privacy_pnl"));
}

TEST_F(UiPlayerTest, CoinsEqualToTheLevelUpPriceEnableTheButtonAndAClickSpendsThemAll) {
    WithoutEarnings();
    GameContent game(content_);
    const int64_t price = game.MapData(0)["StartingLevelUpdateValue"].get<int64_t>();
    // One coin below the price checks the lower side of the boundary, and the second run checks
    // the price itself.
    Pref("TotalCoins", "text", std::to_string(price - 1));
    Play("at 0.5 dump short\nat 1 click UpdateLevel_btn\nat 1.1 dump refused", 1.5);
    // The fallback is the opposite of the expected value, so an element without the field fails
    // the check. The later checks of "interactable" and "value" do the same.
    EXPECT_FALSE(Element(Dump("short"), "UpdateLevel_btn").value("interactable", true));
    EXPECT_EQ(Element(Dump("short"), "UpdateLevel_btn").value("sprite", ""), "button_grey");
    EXPECT_EQ(TextOf(Dump("refused"), "Currrant_Lvl_txt"), "LVL 1");

    Pref("TotalCoins", "text", std::to_string(price));
    // The run above was the first start, so the privacy notice no longer holds this click.
    Play("at 0.5 dump exact\nat 1 click UpdateLevel_btn\nat 1.1 dump after", 1.5);
    const json exact = Dump("exact");
    EXPECT_TRUE(Element(exact, "UpdateLevel_btn").value("interactable", false));
    EXPECT_EQ(Element(exact, "UpdateLevel_btn").value("sprite", ""), "button_green");
    EXPECT_EQ(TextOf(exact, "Main_Coin_txt"), "$ " + Abbrev(price));
    const json after = Dump("after");
    EXPECT_EQ(TextOf(after, "Main_Coin_txt"), "$ 0");
    EXPECT_EQ(TextOf(after, "Currrant_Lvl_txt"), "LVL 2");
}

TEST_F(UiPlayerTest, FullExperienceOpensTheLevelUpPanelAndClosingItPaysTheBonusAndAGiftBox) {
    PastFirstStart();
    WithoutEarnings();
    Pref("zuri_deng_ji_pro", "float", "3");  // the level-1 limit
    // Opening the panel already raises the level, while the bonus and the gift box come only with
    // closing it. The three dumps catch the states before, between and after.
    Play("at 0.5 dump full\nat 1 click MainLevelUp_btn\nat 1.1 dump open\nat 1.5 click levelUp_Close_btn\nat 1.55 dump closed",
         2);
    const json full = Dump("full"), open = Dump("open"), closed = Dump("closed");
    EXPECT_TRUE(Shown(full, "MainLevelUp_btn"));
    EXPECT_FALSE(Shown(full, "MainLevelUp_Slider"));

    EXPECT_TRUE(Shown(open, "levelUp_Pnl"));
    EXPECT_EQ(TextOf(open, "MainLevel_txt"), "Level 2");
    EXPECT_FALSE(Shown(open, "MainLevelUp_btn"));
    const std::string bonusText = TextOf(open, "Bonus_txt");
    ASSERT_EQ(bonusText.rfind("$", 0), 0u) << bonusText;
    // The bonus is written "$80", without the space that the coin label has, so one character is
    // cut here and two from the balance below.
    const int bonus = std::stoi(bonusText.substr(1));
    EXPECT_GE(bonus, 2 * 40);  // level 2: 2 x (40 to 199)
    EXPECT_LT(bonus, 2 * 200);

    EXPECT_FALSE(Shown(closed, "levelUp_Pnl"));
    EXPECT_EQ(TextOf(closed, "GiftBox_txt"), "1");
    // The bonus is random, so the expected balance is built from the labels. A new game's 8 coins
    // and the largest bonus of 398 make 406, small enough to compare as a plain number.
    const int before = std::stoi(TextOf(open, "Main_Coin_txt").substr(2));
    EXPECT_EQ(TextOf(closed, "Main_Coin_txt"), "$ " + std::to_string(before + bonus));
    EXPECT_EQ(StoredText("zuri_deng_ji"), "2");
}

TEST_F(UiPlayerTest, ATrackWhoseLevelIsReachedCanBeBoughtOnlyWithItsPrice) {
    PastFirstStart();
    UseTwoTracks();
    WithoutEarnings();
    // Read after both helpers, so it holds the added track and the zeroed earnings.
    GameContent game(content_);
    const json& second = game.MapData(1);
    const std::string name = second["MapName"].get<std::string>();
    const int64_t price = second["UnlockPrice_"].get<int64_t>();
    // A price of zero would make the balance one coin short of it negative.
    ASSERT_GT(price, 0);
    // The level is set to exactly the one required, which must already count as reached.
    Pref("zuri_deng_ji", "int", std::to_string(second["UnlockAfterLevel"].get<int>()));
    Pref("TotalCoins", "text", std::to_string(price - 1));
    // Shows that the button can be pressed without enough coins: the press then opens the message
    // and leaves the track for sale.
    Play("at 0.5 dump buyable\nat 1 buy-track 1\nat 1.1 dump short", 1.5);
    const json buyable = Dump("buyable"), shortOf = Dump("short");
    EXPECT_TRUE(Element(buyable, "Map_btn_1").value("interactable", false));
    EXPECT_FALSE(Shown(buyable, "Map_btn_1/Lock"));
    EXPECT_FALSE(Shown(buyable, "Map_btn_1/LockLevel_txt"));
    EXPECT_TRUE(Shown(buyable, "Map_btn_1/Price_txt"));
    EXPECT_EQ(TextOf(buyable, "Map_btn_1/Price_txt"), Abbrev(price));
    EXPECT_TRUE(Shown(buyable, "Map_btn_1/Buy"));
    EXPECT_TRUE(Shown(shortOf, "NotEnufeCoins_pnl"));
    EXPECT_EQ(TextOf(shortOf, "NotEnufeCoins_Title_txt"), name);
    EXPECT_EQ(TextOf(shortOf, "NotEnufeCoins_Msg_txt"), "TO PURCHASE THE TRACK YOU NEED:");
    EXPECT_EQ(TextOf(shortOf, "NotEnufeCoins_Coins_txt"), std::string("$").append(Abbrev(price)));
    EXPECT_TRUE(Shown(shortOf, "Map_btn_1/Buy"));

    Pref("TotalCoins", "text", std::to_string(price));
    // Buying also selects the new track. Going back to track 0 then shows that the mark moves with
    // the selection and does not stay on both buttons.
    Play("at 0.5 buy-track 1\nat 0.55 dump bought\nat 0.6 select-track 0\nat 0.65 dump back", 1);
    const json bought = Dump("bought");
    EXPECT_EQ(TextOf(bought, "Map_Name_txt"), name);
    EXPECT_EQ(TextOf(bought, "Main_Coin_txt"), "$ 0");
    EXPECT_TRUE(Shown(bought, "Map_btn_1/Selected"));
    EXPECT_FALSE(Shown(bought, "Map_btn_0/Selected"));
    for (const char* part : {"Lock", "LockLevel_txt", "Price_txt", "Buy"})
        EXPECT_FALSE(Shown(bought, std::string("Map_btn_1/") + part)) << part;
    EXPECT_FALSE(Shown(bought, "NotEnufeCoins_pnl"));
    const json back = Dump("back");
    EXPECT_EQ(TextOf(back, "Map_Name_txt"), game.MapData(0)["MapName"].get<std::string>());
    EXPECT_TRUE(Shown(back, "Map_btn_0/Selected"));
    EXPECT_FALSE(Shown(back, "Map_btn_1/Selected"));
}

TEST_F(UiPlayerTest, MusicSwitchedOffStaysOffAfterARestart) {
    PastFirstStart();
    Play("at 0.5 click Setting_btn\nat 0.6 toggle Music_toggle\nat 0.7 dump off", 1);
    const auto first = AudioEvents("bg");
    // An assertion, since the next lines index the first two events.
    ASSERT_GE(first.size(), 2u);
    EXPECT_EQ(first[0].first, "play");
    EXPECT_EQ(first[1].first, "stop");
    EXPECT_LT(first[1].second, 1.0);  // at the switch, not at the end of the run
    EXPECT_FALSE(Element(Dump("off"), "Music_toggle").value("value", true));

    Play("at 0.5 click Setting_btn\nat 0.6 dump restarted", 1);
    // The log must hold only the second run here, as the first one did play the music.
    for (const auto& [event, time] : AudioEvents("bg")) EXPECT_NE(event, "play") << time;
    EXPECT_FALSE(Element(Dump("restarted"), "Music_toggle").value("value", true));
    EXPECT_EQ(StoredText("Music"), "0");
}

TEST_F(UiPlayerTest, ATrackTapNeighsOnlyWhileSoundIsOn) {
    PastFirstStart();
    // One tap falls before the switch at 1.1 and one after it, so the same action is tried with
    // sound on and off.
    Play("at 0.5 tap-track 0\nat 1 click Setting_btn\nat 1.1 toggle Sound_toggle\nat 1.5 tap-track 0", 2);
    // The music plays on from the start to the end of the run.
    const auto bg = AudioEvents("bg");
    // Exactly one play and one stop: had the sound switch touched the music, there would be more
    // events or an early stop.
    ASSERT_EQ(bg.size(), 2u);
    EXPECT_EQ(bg[0].first, "play");
    EXPECT_GT(bg[1].second, 1.9);
    const auto neighs = AudioEvents("Horse_Neighing");
    int plays = 0;
    for (const auto& [event, time] : neighs) {
        if (event != "play") continue;
        ++plays;
        EXPECT_LT(time, 1.1) << "a neigh with the sound off";
    }
    // The count also proves that the first tap was heard; the time check alone would pass with no
    // neigh at all.
    EXPECT_EQ(plays, 1);
}
}  // namespace
