// The tutorial and the camera button as a new player meets them, run as the built game (headless,
// scripted, with UI dumps) against one save folder across restarts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "FurlongProcess.h"
#include "ScriptedGame.h"
#include "TempFolder.h"
#include "platform/Camera.h"
#include "platform/Scene.h"

namespace {
using json = nlohmann::json;
namespace fs = std::filesystem;
const fs::path kContent = fs::path(FURLONG_SOURCE_DIR) / "content";

class TutorialPlayerTest : public testing::Test {
protected:
    // Runs the game headless; "dump NAME" lines write dumps readable by Dump(). Returns the log.
    std::string Play(const std::string& script, double seconds) {
        ScriptedGame::WriteScript(io_.Path(), script);
        const FurlongResult r = RunFurlongProcess({"--headless", "--seed", "3", "--now", "2026-12-22T10:00:00", "--run-for",
                                                   std::to_string(seconds), "--save-dir", save_.Path().string(), "--script",
                                                   (io_ / "script.txt").string()});
        EXPECT_EQ(r.code, 0) << r.err;
        return r.err + r.out;
    }
    void Pref(const std::string& key, const std::string& type, const std::string& value) {
        ASSERT_EQ(RunFurlongProcess({"prefs", "--save-dir", save_.Path().string(), "set", key, type, value}).code, 0);
    }
    std::string Stored(const std::string& key) {
        std::string out = RunFurlongProcess({"prefs", "--save-dir", save_.Path().string(), "get", key}).out;
        while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
        return out;
    }
    json Dump(const std::string& name) const {
        std::ifstream in(io_ / (name + ".json"));
        EXPECT_TRUE(in) << "no dump " << name;
        return in ? json::parse(in) : json::object();
    }
    static bool Shown(const json& dump, const std::string& name) { return dump.contains(name) && dump[name].value("active", false); }
    static Vector2 Centre(const json& e) {
        const json& r = e.at("rect");
        return {r[0].get<float>() + r[2].get<float>() / 2, r[1].get<float>() + r[3].get<float>() / 2};
    }
    // The hand is shown with its pointer, its centre inside `target`'s rectangle and turned as asked.
    static void ExpectHandOn(const json& dump, const std::string& target, float turn) {
        ASSERT_TRUE(Shown(dump, "Hand")) << "hand not shown for " << target;
        EXPECT_TRUE(Shown(dump, "Hand_Pointer"));
        ASSERT_TRUE(Shown(dump, target)) << target;
        const Vector2 c = Centre(dump["Hand"]);
        const json& r = dump[target]["rect"];
        EXPECT_GE(c.x, r[0].get<float>()) << target;
        EXPECT_LE(c.x, r[0].get<float>() + r[2].get<float>()) << target;
        EXPECT_GE(c.y, r[1].get<float>()) << target;
        EXPECT_LE(c.y, r[1].get<float>() + r[3].get<float>()) << target;
        EXPECT_NEAR(dump["Hand"].value("turn", 0.0f), turn < 0 ? turn + 360 : turn, 0.01f) << target;
    }
    // The first track's fourth waypoint seen through the first view of its rig, in canvas pixels.
    static Vector2 FirstTrackPointOnCanvas() {
        std::ifstream in(kContent / "tracks.json");
        const json doc = json::parse(in);
        const json& track = doc["objects"][0];
        auto child = [](const json& o, const std::string& name) -> const json& {
            for (const json& c : o["children"])
                if (c["name"] == name) return c;
            throw std::runtime_error("no " + name);
        };
        const json& w3 = child(child(track, "Waypoints"), "W3");
        const json& view = child(child(track, "CameraRig"), "View_0");
        auto vec = [](const json& v) { return Vector3{v[0].get<float>(), v[1].get<float>(), v[2].get<float>()}; };
        Scene scene;
        SceneObject* eye = scene.CreateObject("View_0");
        eye->Local().position = vec(track["position"]) + vec(view["position"]);
        eye->SetEulerAngles(vec(view["rotation"]));
        auto* cam = eye->AddComponent<Camera>();
        cam->fieldOfView = view["components"][0]["fieldOfView"].get<float>();
        const Vector3 s = cam->WorldToScreenPoint(vec(track["position"]) + vec(w3["position"]));
        return {s.x / static_cast<float>(Screen::width) * 540, s.y / static_cast<float>(Screen::height) * 960};
    }

    TempFolder save_, io_;
};
}  // namespace

// From the first track tap to taking the first mega horse: every step's hand over its target, the
// step stored, the hiding presses, the settings panel hiding only the pointer, each restart keeping
// the hand hidden until the next transition, and no hand after the last step.
TEST_F(TutorialPlayerTest, ANewPlayerIsLedFromTheTrackToTheFirstMegaHorse) {
    // First start: the privacy notice is accepted; step 0 points at the track; a tap hides the
    // hand; the first crossing (the horse starts just before the line) moves to step 1 at the
    // level-up button.
    Play("at 0.05 click Privacy_Close_btn\nat 0.1 dump s0\nat 0.2 tap-track 0\nat 0.3 dump s0tap\nat 3 dump s1\nat 3.1 click Setting_btn\n"
         "at 3.2 dump s1settings\nat 3.3 click Setting_Close_btn\n",
         4);
    const json s0 = Dump("s0");
    ASSERT_TRUE(Shown(s0, "Hand"));
    EXPECT_TRUE(Shown(s0, "Hand_Pointer"));
    const Vector2 point = FirstTrackPointOnCanvas(), at = Centre(s0["Hand"]);
    EXPECT_NEAR(at.x, point.x, 0.5f);
    EXPECT_NEAR(at.y, point.y, 0.5f);
    EXPECT_FALSE(Shown(Dump("s0tap"), "Hand"));
    ExpectHandOn(Dump("s1"), "UpdateLevel_btn", 200);
    const json settings = Dump("s1settings");
    EXPECT_TRUE(Shown(settings, "Setting_pnl"));
    EXPECT_TRUE(Shown(settings, "Hand"));
    EXPECT_FALSE(Shown(settings, "Hand_Pointer"));
    EXPECT_EQ(Stored("GameTutorial"), "1");

    // Restart at step 1: no hand until the experience fills and step 2 points at the player level-up.
    Play("at 0.1 dump r1\nat 0.5 click UpdateLevel_btn\nat 119 dump s2\n", 120);
    EXPECT_FALSE(Shown(Dump("r1"), "Hand"));
    ExpectHandOn(Dump("s2"), "MainLevelUp_btn", -30);
    EXPECT_EQ(Stored("GameTutorial"), "2");

    // Restart at step 2: the level-up press hides the hand; closing the panel moves to step 3.
    Play("at 0.1 dump r2\nat 0.5 click MainLevelUp_btn\nat 0.6 dump s2pressed\nat 1 click levelUp_Close_btn\nat 1.1 dump s3\n", 1.5);
    EXPECT_FALSE(Shown(Dump("r2"), "Hand"));
    EXPECT_FALSE(Shown(Dump("s2pressed"), "Hand"));
    ExpectHandOn(Dump("s3"), "GiftBox_Btn", -30);
    EXPECT_EQ(Stored("GameTutorial"), "3");

    // Restart at step 3: the hand stays hidden at start-up; the gift-box button opens the
    // collection on its gift-box page, whose refresh moves to step 4 at the open button. Two more
    // boxes (standing in for later level-ups) and the coins for twenty track level-ups (standing in
    // for a long idle) are put in the save first.
    Pref("GiftBoxCounter", "int", "3");
    Pref("TotalCoins", "text", "1000000");
    std::string script =
        "at 0.5 dump r3\nat 1 click GiftBox_Btn\nat 1.2 dump s4\nat 1.5 click Opan_btn\nat 1.7 dump s5\n"
        "at 2 click Con_btn\nat 2.2 dump s5closed\n"
        // The other two boxes complete the first mega horse; step 5 keeps the hand hidden.
        "at 2.5 click Gift_btn\nat 2.7 click Opan_btn\nat 2.9 click Con_btn\n"
        "at 3.1 click Gift_btn\nat 3.3 click Opan_btn\nat 3.5 click Con_btn\nat 3.7 click Collaction_Close_btn\n";
    // Twenty track level-ups fill the first track's speed bonus: step 6 at the gift-box button.
    for (int i = 0; i < 20; ++i) {
        const double t = 4.0 + 0.2 * i;
        script += "at " + std::to_string(t) + " click UpdateLevel_btn\n";
        script += "at " + std::to_string(t + 0.1) + " click MapRatingIncrese_Close_btn\n";
    }
    script +=
        "at 9 dump s6\nat 9.5 click GiftBox_Btn\nat 9.7 dump s7\nat 10 click Achivement_btn\nat 10.2 dump s8\n"
        "at 10.5 click AchivemantBox_0_Get_btn\nat 10.7 dump s8claimed\nat 11 click MegaHores_btn\nat 11.2 dump s9\n"
        "at 11.5 click MegaHorseBox_0_Row_0_Claim_btn\nat 11.7 dump s10\nat 12 click MegaHoresUnlock_Get_btn\n"
        "at 12.2 dump done\n";
    Play(script, 13);
    EXPECT_FALSE(Shown(Dump("r3"), "Hand"));
    ExpectHandOn(Dump("s4"), "Opan_btn", 0);
    ExpectHandOn(Dump("s5"), "Con_btn", 0);
    EXPECT_FALSE(Shown(Dump("s5closed"), "Hand"));
    ExpectHandOn(Dump("s6"), "GiftBox_Btn", 0);
    ExpectHandOn(Dump("s7"), "Achivement_btn", 0);
    ExpectHandOn(Dump("s8"), "AchivemantBox_0_Get_btn", 0);
    EXPECT_FALSE(Shown(Dump("s8claimed"), "Hand"));
    ExpectHandOn(Dump("s9"), "MegaHorseBox_0_Row_0_Claim_btn", 0);
    ExpectHandOn(Dump("s10"), "MegaHoresUnlock_Get_btn", 0);
    const json done = Dump("done");
    EXPECT_FALSE(Shown(done, "Hand"));
    // The mega horse joined the track.
    EXPECT_EQ(std::stoi(done["Total_Hores_txt"]["text"].get<std::string>()),
              std::stoi(Dump("s10")["Total_Hores_txt"]["text"].get<std::string>()) + 1);
    EXPECT_EQ(Stored("GameTutorial"), "10");

    // After the last step the hand never shows again, also after a restart.
    Play("at 0.5 dump after\nat 1 click GiftBox_Btn\nat 1.5 dump afterCollection\nat 59 dump later\n", 60);
    for (const char* name : {"after", "afterCollection", "later"}) EXPECT_FALSE(Shown(Dump(name), "Hand")) << name;
    EXPECT_EQ(Stored("GameTutorial"), "10");
}

// A stored step outside 0-10 or unreadable: one error line naming the key, no hand, and the value
// stays as it was through crossings and level-ups.
TEST_F(TutorialPlayerTest, ABadStoredStepShowsNoHandAndIsKept) {
    struct Case {
        const char* type;
        const char* value;
    } cases[] = {{"int", "57"}, {"int", "-3"}, {"text", "three"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Pref("GameTutorial", c.type, c.value);
        Pref("TotalCoins", "text", "1000");
        const std::string log = Play("at 0.5 dump bad\nat 1 click UpdateLevel_btn\nat 40 dump later\n", 41);
        EXPECT_FALSE(Shown(Dump("bad"), "Hand"));
        EXPECT_FALSE(Shown(Dump("later"), "Hand"));
        EXPECT_EQ(Stored("GameTutorial"), c.value);
        size_t lines = 0;
        for (size_t at = 0; (at = log.find("\"GameTutorial\"", at)) != std::string::npos; ++at) ++lines;
        EXPECT_EQ(lines, 1u) << log;
    }
}

// Five presses of the camera button run through the views and back, each stored; another track
// keeps the view; a bad stored view is reported and the next press starts again at 0.
TEST_F(TutorialPlayerTest, TheCameraButtonStepsThroughTheViewsAndRemembersThem) {
    Pref("PrivacyAccepted", "text", "Yes");
    for (const char* expected : {"1", "2", "3", "4", "0"}) {
        Play("at 0.5 click Camera_btn\n", 1);
        EXPECT_EQ(Stored("CameraView"), expected);
    }
    Pref("zuri_deng_ji", "int", "6");
    Pref("WillowbrookThisIslocked", "int", "0");
    Play("at 0.3 click Camera_btn\nat 0.5 select-track 1\nat 0.8 click Camera_btn\nat 0.9 dump second\n", 1);
    EXPECT_EQ(Stored("CameraView"), "2");
    EXPECT_EQ(Dump("second")["Map_Name_txt"]["text"], "Willowbrook");

    Pref("CameraView", "int", "9");
    std::string log = Play("at 0.5 dump none\n", 1);
    EXPECT_NE(log.find("\"CameraView\""), std::string::npos);
    EXPECT_EQ(Stored("CameraView"), "9");
    Play("at 0.5 click Camera_btn\n", 1);
    EXPECT_EQ(Stored("CameraView"), "0");
}
