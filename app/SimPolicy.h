// A scripted player for the balance simulator: it looks at the screen and presses controls through
// the script actions, exactly as a script would, and tells the recorder what each press paid.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "app/SimRecorder.h"

struct ScriptContext;
class SceneObject;

class SimPolicy {
public:
    enum class Kind { Idle, Buyer, Active };
    static std::optional<Kind> Parse(const std::string& name);

    // Every press is also written to `actions` as a script line, so a plain headless run with that
    // script replays the play-through.
    SimPolicy(Kind kind, SimRecorder& recorder, std::ostream& actions);

    // Called at every frame's input; looks every few seconds, and at the next frame after a press.
    void Step(ScriptContext& ctx, double gameTime, double runTime);
    // Called after every frame: a watched video's reward comes in with the frame's timers.
    void FrameEnd();
    // Taps on the track so far (the active player's).
    int64_t Taps() const { return taps_; }
    // A new game session (after time away): the script's clock starts again.
    void NewSession();

    static constexpr double kLookEvery = 2.0;  // simulated seconds between looks at a quiet screen
    static constexpr int64_t kSaveMinutes = 30;  // the buyer saves for a track this many minutes of income pay for

private:
    // Runs one script action now; returns how much the balance changed through it.
    int64_t Act(ScriptContext& ctx, const std::string& action);
    // A press the recorder hears about.
    int64_t Act(ScriptContext& ctx, const std::string& action, const std::string& kind, const std::string& what,
                SimSource source = SimSource::None, bool purchase = false);
    void Look(ScriptContext& ctx, double gameTime, double runTime);
    bool HandlePanel(ScriptContext& ctx, SceneObject& panel);
    bool HandleCollection(ScriptContext& ctx, SceneObject& panel);
    // A press that gives a mega horse a part or hands it out; the event names the horse.
    bool PressForMegaHorse(ScriptContext& ctx, SceneObject& button, const std::string& kind, bool claim);
    bool HandleVideo(ScriptContext& ctx, SceneObject& panel);
    bool TakeOffer(ScriptContext& ctx);
    bool OpenGifts(ScriptContext& ctx);
    bool Buy(ScriptContext& ctx);
    bool TapBonusCoin(ScriptContext& ctx);
    bool TapTrack(ScriptContext& ctx);

    Kind kind_;
    SimRecorder& recorder_;
    std::ostream& actions_;
    double gameTime_ = 0, runTime_ = 0;
    double nextLook_ = 0;
    double giftsQuietUntil_ = 0;  // after a visit to the collection that found nothing to do
    bool giftsVisitActed_ = false;
    int collectionPresses_ = 0;
    static constexpr int kMaxCollectionPresses = 200;
    std::optional<size_t> pendingLevelUp_;  // a track just selected, to be levelled up next frame
    // The active player's video: asked for on a panel, watched when its card is up.
    struct Video {
        std::string panel, key, button;
        double askedAt = 0, firstAskedAt = 0;
        SimSource source = SimSource::Videos;
    };
    std::optional<Video> video_;
    std::map<std::string, double> noVideoFor_;  // panels whose video did not come, until when
    // A watched video whose reward is awaited; `inputBalance` is the balance after the last input.
    struct Reward {
        std::string panel;
        SimSource source = SimSource::Videos;
        double since = 0;
        int64_t inputBalance = 0;
    };
    std::optional<Reward> reward_;
    std::set<std::string> offersTaken_;  // offers on screen whose panel was opened
    bool videosKnown_ = false, hasVideos_ = false;
    static constexpr double kVideoPatience = 10.0;  // simulated seconds a video may take to come
    int32_t lastLevel_ = 0;
    int64_t taps_ = 0;
};
