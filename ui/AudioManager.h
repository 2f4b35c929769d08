// The one audio manager: named clips, music and sound effects, and the persisted switches.
#pragma once
#include <string>
#include <vector>

#include "core/Prefs.h"
#include "platform/Audio.h"
#include "platform/Component.h"

struct SounsManager {
    std::string name;
    std::string audioClip;
    AudioSource* AudioSource_ = nullptr;
    bool IsLoop = false;
    // Our own: the least time between two starts of this entry, so a sound many things make at
    // once (the coin of every crossing) is heard as a patter, not a roar. 0: no limit.
    float MinInterval = 0;
    double lastStart_ = -1e9;
};

class AudioManager : public ComponentOf<AudioManager> {
public:
    static inline AudioManager* Inst = nullptr;
    static inline bool IsMusicPlay = true;
    static inline FlagPref SoundOn{"Sound", true};
    static inline FloatFlagPref MusicOn{"Music", true};

    std::vector<SounsManager> sounsManagers;

    void MPlay(const std::string& soundname);
    void SPlay(const std::string& soundname);
    void Stop(const std::string& soundname);
    // SPlay on the one manager, when there is one.
    static void Effect(const std::string& soundname);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};
