// The scene: every object, the lifecycle calls in the order the game relies on, timers, routines,
// deferred destroys, scene loading and the application calls.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <queue>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/Component.h"
#include "platform/SceneObject.h"

class Rigidbody;
class PhysicsWorld;

// A scene of the build: a preparation that may run on a worker thread (reading content, reporting
// progress from 0 to 1), then the construction of its objects on the main thread.
struct SceneDefinition {
    std::function<std::shared_ptr<void>(const std::function<void(float)>& progress)> prepare;
    std::function<void(Scene&, std::shared_ptr<void> prepared)> build;
};

class AsyncSceneLoad {
public:
    float Progress() const { return progress_.load(); }  // 0 .. 0.9 while loading, 1 when switched
    bool IsDone() const { return done_.load(); }

private:
    friend class Scene;
    std::atomic<float> progress_{0.0f};
    std::atomic<bool> prepared_{false};
    std::atomic<bool> done_{false};
    int index_ = 0;
    std::shared_ptr<void> data_;
    std::thread worker_;
};

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The scene the game runs in (set by the application; tests make their own).
    static Scene* Main();
    static void SetMain(Scene* scene);

    // Objects. A new object is a root unless a parent is given.
    SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
    // Copies `original` (components included) under `parent`, keeping the original's local pose,
    // or placing it at the given world pose. The copy has the original's active flag.
    SceneObject* Instantiate(const SceneObject& original, SceneObject* parent = nullptr);
    SceneObject* Instantiate(const SceneObject& original, Vector3 position, Quaternion rotation,
                             SceneObject* parent = nullptr);
    // Destroys at the end of the frame.
    void Destroy(SceneObject* object);
    // Kept when another scene is loaded.
    void DontDestroyOnLoad(SceneObject* object);

    // An active object by name (or "/" path) anywhere in the scene; FindAny includes inactive ones.
    SceneObject* Find(std::string_view nameOrPath) const;
    SceneObject* FindAny(std::string_view nameOrPath) const;
    std::vector<SceneObject*> Roots() const;
    template <class T>
    std::vector<T*> FindAllComponents(bool includeInactive = true) const {
        std::vector<T*> out;
        for (auto& r : roots_) r->GetComponentsInChildren<T>(out, includeInactive);
        return out;
    }

    // Builds objects without lifecycle calls; EndBuild then runs every creation call of the active
    // objects before any start call.
    void BeginBuild();
    void EndBuild();
    bool Building() const { return building_ > 0; }

    // Scene loading by build number.
    void RegisterScene(int index, SceneDefinition definition);
    void LoadScene(int index);
    std::shared_ptr<AsyncSceneLoad> LoadSceneAsync(int index);
    int ActiveSceneIndex() const { return activeScene_; }
    // Headless runs wait for a background load at the next frame, so every run switches scenes
    // on the same frame.
    void SetDeterministicLoads(bool on) { deterministicLoads_ = on; }

    // One frame: start calls, physics steps owed, frame calls, due timers and routines, destroys.
    void Frame(float deltaTime);
    // Whether anyone draws the scene (true until told otherwise). A scene nobody draws (a headless
    // run) skips the frame and step calls of the components that change only what is drawn.
    void SetDrawn(bool drawn);
    bool Drawn() const { return drawn_; }
    // Work injected between physics and frame calls (input of the backends and scripts).
    void SetInputHook(std::function<void()> hook) { inputHook_ = std::move(hook); }

    // Application calls, sent to every enabled component of an active object.
    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool focused);
    void SendApplicationQuit();
    // Destroys every object (the end of the program): disable and destroy calls run.
    void Clear();

    // A tap on an object: its components' tap calls.
    void Tap(SceneObject* object);

    PhysicsWorld& Physics() { return *physics_; }
    double Time() const { return time_; }

    // Engine internals used by components and objects.
    void ComponentAttached(Component* c);
    void QueueStart(Component* c);
    void ActivationChanged(SceneObject* object, bool nowActive);
    // A component was enabled or disabled: whether it runs its frame calls may have changed.
    void RunningChanged() { runningStale_ = true; }
    void ScheduleTimer(Component* owner, std::string_view name, double delay, double rate,
                       std::function<void()> call);
    void CancelTimers(Component* owner, std::string_view name);
    void CancelTimers(Component* owner);
    bool HasTimer(const Component* owner, std::string_view name) const;
    void StartRoutine(Component* owner, Routine routine);
    void StopRoutines(Component* owner);
    uint64_t NextObjectId() { return ++nextObjectId_; }
    // How many times an object's transform node has moved (SceneObject::KeepNodeAt): a system that
    // holds node addresses looks them up again when this has changed.
    uint64_t NodeMoves() const { return nodeMoves_; }
    void NodeMoved() { ++nodeMoves_; }
    std::vector<std::unique_ptr<SceneObject>>& RootStorage() { return roots_; }

    // Runs a component call, logging an exception with the object's name instead of stopping.
    template <class F>
    void Guard(Component* c, const char* what, F&& f);
    // The log line of a failed call: "<object>: <what>: <error>". Out of line, so a guarded call
    // stays small enough to go inline in the loops that make many.
    static void CallFailed(const Component* c, const char* what, const char* error);

private:
    struct Timer {
        Component* owner;
        std::string name;
        double due;
        double rate;  // <= 0: once
        std::function<void()> call;
    };
    struct Due {
        double due;
        uint64_t seq;
        uint64_t id;
        bool operator>(const Due& o) const { return due != o.due ? due > o.due : seq > o.seq; }
    };
    struct RoutineSlot {
        Component* owner;
        Routine routine;
        bool dead = false;
    };

    void AwakeAndEnable(Component* c);
    void RunPendingStarts();
    void RunUpdates();
    // The list of running updaters made again from all of them.
    void ListRunningUpdaters();
    // The frame calls of updaters [from, n), each checked as it comes (after the list went stale).
    void RunCheckedUpdates(size_t from, size_t n);
    void RunTimers();
    // A timer's time has come (the queue is in due order), allowing for the sum of frame times.
    bool TimerDue() const { return !timerQueue_.empty() && timerQueue_.top().due <= time_ + 1e-9; }
    void RunRoutines(bool frameWaiters);
    void ResumeRoutine(RoutineSlot& slot);
    void FlushDestroys();
    void DestroyNow(SceneObject* object);
    void CollectSubtree(SceneObject* object, std::vector<SceneObject*>& out);
    void FinishAsyncLoad();
    void BuildScene(int index, std::shared_ptr<void> prepared);

    std::vector<std::unique_ptr<SceneObject>> roots_;
    std::vector<Component*> components_;  // creation order
    std::vector<Component*> updaters_;  // the ones with frame calls
    // The ones that run (started, enabled, active, not destroyed) with their places in updaters_;
    // stale after any change of one of those, or of the places.
    struct RunningUpdater {
        Component* component;
        size_t place;
    };
    std::vector<RunningUpdater> runningUpdaters_;
    bool runningStale_ = true;
    bool callingUpdates_ = false;  // the list is being walked: changes only mark it stale
    // A start and a destroy, the changes of every short-lived object (a floating label), keep a fresh
    // list fresh by adding or dropping the one component instead of marking it stale, which would
    // make the next frame check every updater of the scene again.
    void RunningStarted(Component* c);
    void RunningDestroyed(Component* c);
    // The ones with physics-step calls. Rigidbodies are not among them: the physics world moves
    // the falling ones itself, so the kinematic ones (running horses) cost the step nothing.
    std::vector<Component*> fixedUpdaters_;
    std::vector<Component*> pendingStart_;
    std::vector<SceneObject*> pendingDestroy_;
    // Destroyed objects wait here until the lists drop their components in one pass (Compact), so a
    // destroy costs no scan of every component.
    std::vector<std::unique_ptr<SceneObject>> graveyard_;
    void Compact();
    std::vector<Component*> pendingAwake_;  // while building
    int building_ = 0;

    std::unordered_map<uint64_t, Timer> timers_;
    std::unordered_map<Component*, std::vector<uint64_t>> timersByOwner_;
    std::priority_queue<Due, std::vector<Due>, std::greater<Due>> timerQueue_;
    uint64_t nextTimerId_ = 0, nextSeq_ = 0;

    std::vector<std::unique_ptr<RoutineSlot>> routines_;

    std::unordered_map<int, SceneDefinition> scenes_;
    std::shared_ptr<AsyncSceneLoad> asyncLoad_;
    int activeScene_ = -1;

    std::unique_ptr<PhysicsWorld> physics_;
    std::function<void()> inputHook_;
    double time_ = 0.0;
    bool inFrame_ = false;
    bool deterministicLoads_ = false;
    bool drawn_ = true;
    bool Runs(const Component* c) const {
        return c->started_ && !c->destroyed_ && (drawn_ || !c->drawnOnly_) && c->IsActiveAndEnabled();
    }
    std::optional<int> pendingLoad_;
    RoutineSlot* resuming_ = nullptr;
    double fixedAccumulator_ = 0.0;
    uint64_t nextObjectId_ = 0;
    uint64_t nodeMoves_ = 0;
};

#include "platform/Log.h"

template <class F>
void Scene::Guard(Component* c, const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        CallFailed(c, what, e.what());
    } catch (...) {
        CallFailed(c, what, "unknown error");
    }
}
