// The short effects: a coin played for every crossing is limited to a patter, every accepted
// press clicks, and the sound switch silences them all while the music switch rules the tune.
#include <gtest/gtest.h>

#include <memory>

#include "platform/Audio.h"
#include "platform/PrefStore.h"
#include "platform/Scene.h"
#include "platform/Ui.h"
#include "ui/AudioManager.h"

namespace {
class SoundEffectsTest : public testing::Test {
protected:
    void SetUp() override {
        PrefStore::SetMain(&store_);
        AudioOutput::SetMain(out_);
        Scene::SetMain(&scene_);
        scene_.BeginBuild();
        audio_ = scene_.CreateObject("AudioManager")->AddComponent<AudioManager>();
        audio_->sounsManagers = {{"bg", "bg", nullptr, true},
                                 {"Coin", "Coin", nullptr, false, 0.15f},
                                 {"Button", "Button", nullptr, false, 0.05f},
                                 {"Reward", "Reward", nullptr, false}};
        button_ = scene_.CreateObject("Ok_btn")->AddComponent<Button>();
        refused_ = scene_.CreateObject("Off_btn")->AddComponent<Button>();
        refused_->interactable = false;
        scene_.EndBuild();
        scene_.Frame(1.0f / 60);  // the manager's start plays the tune
    }
    void TearDown() override {
        scene_.Clear();
        Scene::SetMain(nullptr);
        AudioOutput::SetMain(nullptr);
        PrefStore::SetMain(nullptr);
    }
    PrefStore store_;
    Scene scene_;
    std::shared_ptr<RecordingAudioOutput> out_ = std::make_shared<RecordingAudioOutput>();
    AudioManager* audio_ = nullptr;
    Button* button_ = nullptr;
    Button* refused_ = nullptr;
};
}  // namespace

TEST_F(SoundEffectsTest, ACoinPerCrossingIsHeardAtMostAboutSevenTimesASecond) {
    // 180 horses crossing over 3 seconds: one crossing every frame or so.
    for (int frame = 0; frame < 180; ++frame) {
        AudioManager::Effect("Coin");
        scene_.Frame(1.0f / 60);
    }
    const int plays = out_->PlayCount("Coin");
    EXPECT_GE(plays, 15);
    EXPECT_LE(plays, 21);
    // A clip without a limit plays every time it is asked.
    for (int i = 0; i < 3; ++i) AudioManager::Effect("Reward");
    EXPECT_EQ(out_->PlayCount("Reward"), 3);
}

TEST_F(SoundEffectsTest, AcceptedPressesClickAndRefusedOnesStaySilent) {
    button_->Press();
    scene_.Frame(0.1f);
    refused_->Press();
    EXPECT_EQ(out_->PlayCount("Button"), 1);
}

TEST_F(SoundEffectsTest, TheSoundSwitchSilencesEveryEffectAndLeavesTheTune) {
    AudioManager::SoundOn = false;
    button_->Press();
    AudioManager::Effect("Coin");
    AudioManager::Effect("Reward");
    EXPECT_EQ(out_->PlayCount("Button") + out_->PlayCount("Coin") + out_->PlayCount("Reward"), 0);
    EXPECT_TRUE(out_->IsClipPlaying("bg"));

    AudioManager::MusicOn = false;
    audio_->MPlay("bg");
    EXPECT_FALSE(out_->IsClipPlaying("bg"));
    AudioManager::SoundOn = true;
    AudioManager::Effect("Reward");
    EXPECT_EQ(out_->PlayCount("Reward"), 1);
}
