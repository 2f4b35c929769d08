// The audio manager's named clips with their switches, the settings panel and vibration.
#include <gtest/gtest.h>

#include <memory>

#include "platform/Audio.h"
#include "platform/Device.h"
#include "platform/PrefStore.h"
#include "platform/Scene.h"
#include "platform/Ui.h"
#include "ui/AudioManager.h"
#include "ui/Setting.h"

namespace {
// Observes sound and vibration through recording backends, so a test reads back which clips were
// started or stopped and which vibrations were requested. The audio manager begins its tune during
// the first frame, and the settings panel changes the stored switches through its toggles. SPlay
// and MPlay consult those switches when called, so tests often clear the recorded events after the
// start to see only what a later action caused. Backends and the static music flag are shared by
// the whole process, so they are set before and released after each test.
class AudioSettingTest : public testing::Test {
protected:
    void SetUp() override {
        PrefStore::SetMain(&store_);
        AudioOutput::SetMain(out_);
        Device::SetBackend(device_);
        AudioManager::IsMusicPlay = true;
    }
    void TearDown() override {
        // The scene goes first, while the backends and the store that its components use are still
        // installed.
        scene_.Clear();
        AudioOutput::SetMain(nullptr);
        Device::SetBackend(nullptr);
        PrefStore::SetMain(nullptr);
        AudioManager::IsMusicPlay = true;
    }

    // An audio manager as the content makes it: the looping tune, the neigh, and two entries that
    // share a name.
    AudioManager* MakeManager() {
        // The clip list can only be filled once the component exists, so the build bracket
        // encloses both steps.
        scene_.BeginBuild();
        auto* a = scene_.CreateObject("AudioManager")->AddComponent<AudioManager>();
        a->sounsManagers = {{"bg", "bg", nullptr, true},
                            {"Horse_Neighing", "Horse_Neighing", nullptr, false},
                            {"click", "click_a", nullptr, false},
                            {"click", "click_b", nullptr, false}};
        scene_.EndBuild();
        return a;
    }

    // The settings panel with its three switches bound the way the content binds them.
    Setting* MakeSettings() {
        SceneObject* panel = scene_.CreateObject("Setting_pnl");
        // The panel stays inactive while its toggles are created and bound, so its start finds all
        // three in place.
        panel->SetActive(false);
        auto* s = panel->AddComponent<Setting>();
        auto makeToggle = [&](const char* name, void (Setting::*press)()) {
            auto* t = scene_.CreateObject(name, panel)->AddComponent<Toggle>();
            // The toggle's new value is dropped, because the press handlers take no argument.
            t->onValueChanged.push_back([s, press](bool) { (s->*press)(); });
            return t;
        };
        s->sount_toggle = makeToggle("Sound_toggle", &Setting::Sound_Toggle_press);
        s->Music_toggle = makeToggle("Music_toggle", &Setting::Music_Toggle_press);
        s->Vibration_toggle = makeToggle("Vibration_toggle", &Setting::Vibration_Toggle_press);
        panel->SetActive(true);
        scene_.Frame(0.1f);  // the panel's start
        return s;
    }

    // Flattens each recorded event to text such as "play bg", so that order and content can be
    // compared in one go.
    std::vector<std::string> Events() const {
        std::vector<std::string> out;
        for (auto& e : out_->Events()) out.push_back((e.play ? "play " : "stop ") + e.clip);
        return out;
    }

    PrefStore store_;
    Scene scene_;
    std::shared_ptr<RecordingAudioOutput> out_ = std::make_shared<RecordingAudioOutput>();
    std::shared_ptr<RecordingDevice> device_ = std::make_shared<RecordingDevice>();
};

// The store is empty, so the three switches show their defaults. The tune is started by the
// manager in its first frame, not by building the scene.
TEST_F(AudioSettingTest, FirstLaunchHasEverythingOnAndTheTuneStartsBeforeTheFirstFrame) {
    AudioManager* a = MakeManager();
    EXPECT_TRUE(AudioManager::SoundOn);
    EXPECT_TRUE(AudioManager::MusicOn);
    EXPECT_TRUE(Setting::VibrationOn);
    EXPECT_TRUE(Events().empty());  // players do not start by themselves
    scene_.Frame(0.1f);
    ASSERT_EQ(Events(), (std::vector<std::string>{"play bg"}));
    EXPECT_TRUE(out_->Events()[0].loop);
    a->MPlay("bg");  // playing already: starts again from the beginning
    EXPECT_EQ(Events(), (std::vector<std::string>{"play bg", "play bg"}));
}

TEST_F(AudioSettingTest, PlayingStartsEveryEntryOfTheNameAndUnknownNamesDoNothing) {
    AudioManager* a = MakeManager();
    // Both entries named click start, in list order, and Stop reaches both in the same way.
    a->SPlay("click");
    a->SPlay("nothing");
    a->MPlay("nothing");
    a->Stop("nothing");
    a->Stop("click");
    EXPECT_EQ(Events(), (std::vector<std::string>{"play click_a", "play click_b", "stop click_a", "stop click_b"}));
}

TEST_F(AudioSettingTest, MusicSwitchStopsAtOnceAndRestartsFromTheBeginning) {
    MakeManager();
    scene_.Frame(0.1f);
    Setting* s = MakeSettings();
    // Drops the play from the start, leaving only what the switch causes.
    out_->ClearEvents();
    s->Music_toggle->Press();
    EXPECT_FALSE(AudioManager::MusicOn);
    // The music switch is stored as a float, while sound and vibration are stored as ints. The
    // default of -1 tells a missing key from a stored 0.
    EXPECT_EQ(store_.GetFloat("Music", -1), 0.0f);
    EXPECT_EQ(Events(), (std::vector<std::string>{"stop bg"}));
    s->Music_toggle->Press();
    EXPECT_EQ(store_.GetFloat("Music", -1), 1.0f);
    EXPECT_EQ(Events(), (std::vector<std::string>{"stop bg", "play bg"}));
}

TEST_F(AudioSettingTest, SoundSwitchSilencesEffectsButNotMusic) {
    AudioManager* a = MakeManager();
    scene_.Frame(0.1f);
    Setting* s = MakeSettings();
    s->sount_toggle->Press();
    EXPECT_EQ(store_.GetInt("Sound", -1), 0);
    a->SPlay("Horse_Neighing");
    EXPECT_EQ(out_->PlayCount("Horse_Neighing"), 0);
    // The tune was started before the switch was pressed and must still be running.
    EXPECT_TRUE(out_->IsClipPlaying("bg"));
    s->sount_toggle->Press();
    a->SPlay("Horse_Neighing");
    EXPECT_EQ(out_->PlayCount("Horse_Neighing"), 1);
}

TEST_F(AudioSettingTest, MusicIsSilentDuringAVideoAndRestartsAfterItOnlyWhenOn) {
    for (bool musicOn : {true, false}) {
        SCOPED_TRACE(musicOn);
        // Set before the manager is built, because its first frame already decides whether the
        // tune starts.
        AudioManager::MusicOn = musicOn;
        AudioManager* a = MakeManager();
        scene_.Frame(0.1f);
        out_->ClearEvents();
        AudioManager::IsMusicPlay = false;  // the advert pause
        // With the flag down, this call must leave the tune silent even though it was already
        // playing in the music-on pass.
        a->MPlay("bg");
        EXPECT_FALSE(out_->IsClipPlaying("bg"));
        AudioManager::IsMusicPlay = true;
        a->MPlay("bg");
        EXPECT_EQ(out_->IsClipPlaying("bg"), musicOn);
        // Counted since the events were cleared: the call during the pause adds no play, so there
        // is one restart with music on and none with it off.
        EXPECT_EQ(out_->PlayCount("bg"), musicOn ? 1 : 0);
        // Removes this pass's manager; otherwise the next one would be a second copy and remove
        // itself.
        scene_.Clear();
    }
}

TEST_F(AudioSettingTest, SettingsPanelShowsTheStoredSwitchesWithoutActing) {
    MakeManager();
    scene_.Frame(0.1f);
    AudioManager::SoundOn = false;
    AudioManager::MusicOn = false;
    // Cleared before the panel is built, so a play or stop caused by merely showing the switches
    // would be seen below.
    out_->ClearEvents();
    Setting* s = MakeSettings();
    EXPECT_FALSE(s->sount_toggle->IsOn());
    EXPECT_FALSE(s->Music_toggle->IsOn());
    EXPECT_TRUE(Events().empty());
}

// Switching on buzzes once by itself for 50, and the request after it adds the second 50.
// Switching off and the request made while off add nothing.
TEST_F(AudioSettingTest, VibrationSwitchBuzzesOnlyWhenTurnedOnAndGatesEveryRequest) {
    Setting* s = MakeSettings();
    s->Vibration_toggle->Press();  // off
    EXPECT_EQ(store_.GetInt("VibrationOn", -1), 0);
    Setting::Vibrate(50);
    EXPECT_TRUE(device_->vibrations.empty());
    s->Vibration_toggle->Press();  // on
    Setting::Vibrate(50);
    EXPECT_EQ(device_->vibrations, (std::vector<int>{50, 50}));
}

TEST_F(AudioSettingTest, OneManagerSurvivesSceneLoadsAndASecondCopyRemovesItself) {
    // The builder runs on each load, so the second load creates another manager beside the
    // surviving one.
    scene_.RegisterScene(1, {nullptr, [](Scene& sc, std::shared_ptr<void>) {
                                 auto* a = sc.CreateObject("AudioManager")->AddComponent<AudioManager>();
                                 a->sounsManagers = {{"bg", "bg", nullptr, true}};
                             }});
    scene_.LoadScene(1);
    AudioManager* first = AudioManager::Inst;
    scene_.Frame(0.1f);
    scene_.LoadScene(1);
    // Frames after the reload give the copy time to remove itself, and would also reveal a second
    // start of the tune.
    scene_.Frame(0.1f);
    scene_.Frame(0.1f);
    EXPECT_EQ(AudioManager::Inst, first);
    EXPECT_EQ(scene_.FindAllComponents<AudioManager>().size(), 1u);
    EXPECT_EQ(Events(), (std::vector<std::string>{"play bg"}));  // not restarted by the copy
}
}  // namespace

// Turning vibration on by a press buzzes, so setting the toggle to a stored "on" must not go
// through the press handler.
TEST_F(AudioSettingTest, TheVibrationSwitchShowsTheStoredChoiceAfterARestart) {
    for (bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "stored on" : "stored off");
        Setting::VibrationOn = stored;
        Setting* s = MakeSettings();
        EXPECT_EQ(s->Vibration_toggle->IsOn(), stored);
        EXPECT_TRUE(device_->vibrations.empty()) << "showing the choice is not a press";
        // Takes the old panel away before the next pass builds its own.
        scene_.Clear();
    }
}
