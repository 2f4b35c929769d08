// The scene's frame loop and lifecycle bookkeeping.
#include "platform/Scene.h"

#include <algorithm>
#include <unordered_set>

#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/SdkEvents.h"

namespace {
// Runs a tree of objects and their components through their lifecycle, one frame at a time.
// Attached components are queued while a build is open and woken by EndBuild, or woken at once
// otherwise; both paths queue Start for the next pass. Frame advances the clock, then runs starts,
// fixed steps, input, updates, timers, routines and destroys, and last a scene load asked for
// meanwhile. Destroyed objects move to a graveyard and are freed by Compact once the component
// lists no longer point at them. The list of running updaters is a cache over updaters_, and
// runningStale_ tells when it must be made again.
Scene* gMainScene = nullptr;
}

// A negative waitSeconds means "no new wait" to ResumeRoutine, so the request is clamped at zero:
// WaitSeconds{-3} is stored as 0 and falls due at the current time.
std::suspend_always Routine::promise_type::await_transform(WaitSeconds w) {
    waitFrame = false;
    waitSeconds = std::max(0.0, static_cast<double>(w.seconds));
    return {};
}

Scene* Scene::Main() { return gMainScene; }
void Scene::SetMain(Scene* scene) { gMainScene = scene; }

Scene::Scene() : physics_(std::make_unique<PhysicsWorld>()) {}

Scene::~Scene() {
    // Destroying a std::thread that is still joinable ends the program, so the worker is waited
    // for first, however long its preparation takes.
    if (asyncLoad_ && asyncLoad_->worker_.joinable()) asyncLoad_->worker_.join();
    Clear();
    // Another scene may have become the main one since; only this scene's own registration is
    // withdrawn.
    if (gMainScene == this) gMainScene = nullptr;
}

// The scene or the parent owns the new object; the returned pointer is only borrowed and ends with
// Compact after the object is destroyed.
SceneObject* Scene::CreateObject(std::string name, SceneObject* parent) {
    auto obj = std::make_unique<SceneObject>(this, std::move(name));
    SceneObject* raw = obj.get();
    if (parent) {
        raw->node_->parent = parent;
        // Set directly, without ActivationChanged: the object has no components yet that would
        // need telling.
        raw->activeInHierarchy_ = parent->activeInHierarchy_ && raw->activeSelf_;
        parent->children_.push_back(std::move(obj));
    } else {
        roots_.push_back(std::move(obj));
    }
    return raw;
}

namespace {
// Copies one object and, by recursion, its children. Each original object is entered in remap with
// its copy, and each original component in comps with its clone, so that references can be
// redirected once the whole tree exists.
void CloneInto(Scene& scene, const SceneObject& from, SceneObject* parent, ObjectRemap& remap,
               std::vector<std::pair<const Component*, Component*>>& comps, SceneObject*& out) {
    SceneObject* copy = scene.CreateObject(from.name, parent);
    copy->tag = from.tag;
    copy->Local() = from.Local();
    // Switched off before the components are attached, so that they never see the copy active.
    if (!from.ActiveSelf()) copy->SetActive(false);
    remap.Add(&from, copy);
    for (auto& c : from.Components()) {
        auto clone = c->Clone();
        comps.emplace_back(c.get(), clone.get());
        copy->Attach(std::move(clone));
    }
    for (auto& ch : from.Children()) {
        SceneObject* dummy = nullptr;
        CloneInto(scene, *ch, copy, remap, comps, dummy);
    }
    out = copy;
}
}  // namespace

// The build counter stays raised until references are remapped and the parent is set, so no Awake
// runs on a half-connected copy. Within an outer build the calls wait for that build's end.
SceneObject* Scene::Instantiate(const SceneObject& original, SceneObject* parent) {
    ++building_;
    ObjectRemap remap;
    std::vector<std::pair<const Component*, Component*>> comps;
    SceneObject* copy = nullptr;
    // The copy is made as a root first, so it starts active only if the original is.
    CloneInto(*this, original, nullptr, remap, comps, copy);
    // Needs the finished map: a component may refer to an object that was copied after it.
    for (auto& [from, to] : comps) to->RemapReferences(remap);
    if (parent) copy->SetParent(parent, false);
    --building_;
    // The counter is already down to zero here; EndBuild accepts that and goes straight to the
    // queued calls.
    if (building_ == 0) EndBuild();
    return copy;
}

// Holds a build of its own around the inner Instantiate, so Awake and OnEnable already find the
// given position and rotation.
SceneObject* Scene::Instantiate(const SceneObject& original, Vector3 position, Quaternion rotation,
                                SceneObject* parent) {
    ++building_;
    SceneObject* copy = Instantiate(original, nullptr);
    // Written while the copy is still a root, so the values are not relative to the new parent.
    copy->Local().position = position;
    copy->Local().rotation = rotation;
    if (parent) copy->SetParent(parent, true);
    --building_;
    if (building_ == 0) EndBuild();
    return copy;
}

// Only queues the object; FlushDestroys does the work at the end of the frame. Until then it stays
// in the tree and keeps running, and asking twice is harmless because the flush drops repeats.
void Scene::Destroy(SceneObject* object) {
    if (!object || object->destroyed_) return;
    pendingDestroy_.push_back(object);
}

void Scene::DontDestroyOnLoad(SceneObject* object) {
    if (!object) return;
    while (object->Parent()) object = object->Parent();
    // BuildScene looks at the flag on roots only, which is why the mark goes to the top of the
    // tree and keeps everything below it too.
    object->persistent_ = true;
}

namespace {
// A name with a slash is a path from a root: "Canvas/Panel/Label" looks for a root "Canvas" and
// asks it for "Panel/Label". A plain name is tried on all the roots first and only then deeper, so
// a root wins over a nested object of the same name.
SceneObject* FindIn(const std::vector<std::unique_ptr<SceneObject>>& roots, std::string_view nameOrPath,
                    bool includeInactive) {
    const auto slash = nameOrPath.find('/');
    const std::string_view head = slash == std::string_view::npos ? nameOrPath : nameOrPath.substr(0, slash);
    for (auto& r : roots) {
        if (!includeInactive && !r->ActiveInHierarchy()) continue;
        if (slash != std::string_view::npos) {
            if (r->name == head)
                if (auto* f = r->FindChild(nameOrPath.substr(slash + 1)))
                    if (includeInactive || f->ActiveInHierarchy()) return f;
        } else if (r->name == nameOrPath) {
            return r.get();
        }
    }
    // A path that matched under no root is not searched for deeper in the trees.
    if (slash != std::string_view::npos) return nullptr;
    // Depth first through every root.
    std::vector<SceneObject*> stack;
    // Pushed in reverse so that the first root is popped first; the children below are pushed the
    // same way.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        // Skipping an inactive object skips its whole subtree, as its children are never pushed.
        if (!includeInactive && !o->ActiveInHierarchy()) continue;
        // Roots were compared above, so only objects with a parent can match here.
        if (o->name == nameOrPath && o->Parent()) return o;
        const auto& ch = o->Children();
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(it->get());
    }
    return nullptr;
}
}  // namespace

SceneObject* Scene::Find(std::string_view nameOrPath) const { return FindIn(roots_, nameOrPath, false); }
SceneObject* Scene::FindAny(std::string_view nameOrPath) const { return FindIn(roots_, nameOrPath, true); }

std::vector<SceneObject*> Scene::Roots() const {
    std::vector<SceneObject*> out;
    for (auto& r : roots_) out.push_back(r.get());
    return out;
}

void Scene::BeginBuild() { ++building_; }

// Closes one level of building; only the outermost one runs the queued calls. Components on
// inactive objects are passed over and get their Awake from ActivationChanged when the object is
// activated.
void Scene::EndBuild() {
    if (building_ > 0) --building_;
    if (building_ > 0) return;
    std::vector<Component*> batch;
    // Taken out of the member first, because these calls may open builds that fill pendingAwake_
    // again.
    batch.swap(pendingAwake_);
    // Every creation call first, then the enable calls, then starts queue for the first frame.
    for (Component* c : batch)
        if (!c->destroyed_ && c->object_->ActiveInHierarchy() && !c->awoken_) {
            c->awoken_ = true;
            Guard(c, "Awake", [&] { c->Awake(); });
        }
    // Everything is tested again, since an Awake above may have destroyed, disabled or already
    // enabled a component of the batch.
    for (Component* c : batch)
        if (!c->destroyed_ && c->IsActiveAndEnabled() && c->awoken_ && !c->enabledCalled_) {
            c->enabledCalled_ = true;
            Guard(c, "OnEnable", [&] { c->OnEnable(); });
            QueueStart(c);
        }
    // The list keeps its room for the next build unless a build started by these calls left work.
    if (pendingAwake_.empty()) {
        batch.clear();
        // The member is empty here, so the swap only hands back the allocated room.
        pendingAwake_.swap(batch);
    }
}

// Enters the component in the call lists its hooks ask for, so one without the update hook costs
// nothing in RunUpdates. With no build open and an active object, Awake and OnEnable run before
// this returns.
void Scene::ComponentAttached(Component* c) {
    components_.push_back(c);
    const unsigned hooks = c->Hooks();
    c->drawnOnly_ = (hooks & Component::kDrawnOnlyCalls) != 0;
    if (hooks & Component::kUpdate) updaters_.push_back(c);
    if (hooks & Component::kFixedUpdate) fixedUpdaters_.push_back(c);
    if (building_ > 0) {
        pendingAwake_.push_back(c);
        return;
    }
    if (c->object_->ActiveInHierarchy()) AwakeAndEnable(c);
}

void Scene::CallFailed(const Component* c, const char* what, const char* error) {
    Log::Error(std::string(c && c->Object() ? c->Object()->name : std::string("?")) + ": " + what + ": " + error);
}

void Scene::AwakeAndEnable(Component* c) {
    if (!c->awoken_) {
        // The flag is set before the call, so an Awake that toggles its own object does not run a
        // second time.
        c->awoken_ = true;
        Guard(c, "Awake", [&] { c->Awake(); });
    }
    // Awake may have destroyed or disabled the component, or already led to its OnEnable.
    if (c->destroyed_ || !c->IsActiveAndEnabled() || c->enabledCalled_) return;
    c->enabledCalled_ = true;
    Guard(c, "OnEnable", [&] { c->OnEnable(); });
    QueueStart(c);
}

void Scene::QueueStart(Component* c) {
    // A component enabled, disabled and enabled again before its first start is listed twice;
    // RunPendingStarts passes over the second entry by its started_ flag.
    if (!c->started_) pendingStart_.push_back(c);
}

// Tells the object's own components only; it does not go down to the children.
void Scene::ActivationChanged(SceneObject* object, bool nowActive) {
    runningStale_ = true;
    // Walked by index with the size read each time, because a call may attach further components
    // to the object.
    for (size_t i = 0; i < object->components_.size(); ++i) {
        Component* c = object->components_[i].get();
        if (building_ > 0 && !c->awoken_) continue;  // EndBuild runs its calls
        if (nowActive) {
            AwakeAndEnable(c);
        } else if (c->enabledCalled_) {
            // Cleared before OnDisable so that the next activation calls OnEnable again, while
            // Awake and Start stay one-time calls.
            c->enabledCalled_ = false;
            StopRoutines(c);
            Guard(c, "OnDisable", [&] { c->OnDisable(); });
        }
    }
}

void Scene::RunPendingStarts() {
    // Starts may create objects whose starts run in the same pass.
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        // An entry can have gone out of date since it was queued: destroyed, already started, or
        // switched off by an earlier Start.
        if (c->destroyed_ || c->started_ || !c->IsActiveAndEnabled()) continue;
        c->started_ = true;
        RunningStarted(c);
        Guard(c, "Start", [&] { c->Start(); });
    }
    // One that is inactive now is queued again by the call that enables it.
    std::erase_if(pendingStart_, [](Component* c) { return c->destroyed_ || c->started_ || !c->IsActiveAndEnabled(); });
}

// The timer lives in timers_, its id under the owner, and its due time in the queue. At time_ 10,
// a delay of 2 and a rate of 0.5 give calls due at 12, 12.5, 13 and so on; a rate of zero or less
// gives one call, and a negative delay counts as zero.
void Scene::ScheduleTimer(Component* owner, std::string_view name, double delay, double rate,
                          std::function<void()> call) {
    const uint64_t id = ++nextTimerId_;
    timers_.emplace(id, Timer{owner, std::string(name), time_ + std::max(0.0, delay), rate, std::move(call)});
    timersByOwner_[owner].push_back(id);
    timerQueue_.push({time_ + std::max(0.0, delay), ++nextSeq_, id});
}

// Leaves the entry in timerQueue_, which cannot be searched; RunTimers drops it when its id is no
// longer found.
void Scene::CancelTimers(Component* owner, std::string_view name) {
    auto it = timersByOwner_.find(owner);
    if (it == timersByOwner_.end()) return;
    std::erase_if(it->second, [&](uint64_t id) {
        auto t = timers_.find(id);
        // An id whose timer is gone is cleared from the owner's list in passing.
        if (t == timers_.end()) return true;
        if (t->second.name != name) return false;
        timers_.erase(t);
        return true;
    });
}

void Scene::CancelTimers(Component* owner) {
    auto it = timersByOwner_.find(owner);
    if (it == timersByOwner_.end()) return;
    for (uint64_t id : it->second) timers_.erase(id);
    timersByOwner_.erase(it);
}

bool Scene::HasTimer(const Component* owner, std::string_view name) const {
    auto it = timersByOwner_.find(const_cast<Component*>(owner));
    if (it == timersByOwner_.end()) return false;
    for (uint64_t id : it->second) {
        auto t = timers_.find(id);
        if (t != timers_.end() && t->second.name == name) return true;
    }
    return false;
}

void Scene::RunTimers() {
    while (TimerDue()) {
        const Due d = timerQueue_.top();
        timerQueue_.pop();
        auto it = timers_.find(d.id);
        if (it == timers_.end()) continue;  // cancelled
        Timer& t = it->second;
        Component* owner = t.owner;
        const bool repeating = t.rate > 0;
        // A repeating call is copied, because it may cancel its own timer and would otherwise
        // destroy the function while it runs.
        std::function<void()> call = repeating ? t.call : std::move(t.call);
        if (!repeating) {
            // Removed before the call, so a one-time call sees itself as no longer scheduled and
            // may schedule the same name again.
            timers_.erase(it);
            auto& ids = timersByOwner_[owner];
            std::erase(ids, d.id);
        }
        Guard(owner, "delayed call", call);
        if (repeating) {
            // Looked up afresh, since the call may have cancelled the timer or changed the map.
            auto again = timers_.find(d.id);
            if (again != timers_.end()) {
                // Counted from the due time, not from time_, so lateness does not add up: a call
                // due at 12 that runs at 12.3 with a rate of 0.5 is next due at 12.5.
                again->second.due = d.due + again->second.rate;
                timerQueue_.push({again->second.due, ++nextSeq_, d.id});
            }
        }
    }
}

// Runs the routine at once up to its first wait. Each slot is allocated on its own, so its address
// holds when routines_ grows during the call.
void Scene::StartRoutine(Component* owner, Routine routine) {
    if (routine.Done()) return;
    routines_.push_back(std::make_unique<RoutineSlot>(RoutineSlot{owner, std::move(routine)}));
    ResumeRoutine(*routines_.back());
}

void Scene::ResumeRoutine(RoutineSlot& slot) {
    auto h = slot.routine.handle();
    // While this is set, StopRoutines and Compact leave the slot alone, as freeing it would
    // destroy the coroutine frame that is executing.
    resuming_ = &slot;
    h.resume();
    resuming_ = nullptr;
    // Turns a fresh wait into a due time: WaitSeconds{2} asked for at time_ 10 is due at 12. The
    // -1 marks it as taken.
    if (auto& p = h.promise(); p.waitSeconds >= 0) {
        p.dueTime = time_ + p.waitSeconds;
        p.waitSeconds = -1.0;
    }
    if (h.done() && h.promise().error) {
        // The promise kept the exception; throwing it again inside Guard treats it like one from
        // any other component call.
        Guard(slot.owner, "routine", [&] { std::rethrow_exception(h.promise().error); });
    }
    if (h.done()) slot.dead = true;
}

void Scene::StopRoutines(Component* owner) {
    for (auto& s : routines_)
        if (s->owner == owner) s->dead = true;
    // During a resume the slots are only marked dead; the erase at the end of RunRoutines removes
    // them.
    if (!resuming_) std::erase_if(routines_, [](auto& s) { return s->dead; });
}

void Scene::RunRoutines(bool) {
    // Routines started during the pass have already run to their first wait, so they are left for
    // the next frame.
    const size_t n = routines_.size();
    for (size_t i = 0; i < n && i < routines_.size(); ++i) {
        RoutineSlot& s = *routines_[i];
        if (s.dead || s.routine.Done()) continue;
        auto& p = s.routine.handle().promise();
        // The small tolerance keeps a wait from slipping a frame through rounding in the summed
        // time.
        if (p.waitFrame || p.dueTime <= time_ + 1e-9) {
            p.waitFrame = false;
            ResumeRoutine(s);
        }
    }
    std::erase_if(routines_, [](auto& s) { return s->dead || s->routine.Done(); });
}

void Scene::CollectSubtree(SceneObject* object, std::vector<SceneObject*>& out) {
    out.push_back(object);
    for (auto& c : object->children_) CollectSubtree(c.get(), out);
}

// Runs in passes over the whole subtree: mark all, then every OnDisable, then every OnDestroy. So
// no OnDestroy runs before the enabled components of the subtree have had their OnDisable.
void Scene::DestroyNow(SceneObject* object) {
    if (object->destroyed_) return;
    std::vector<SceneObject*> subtree;
    CollectSubtree(object, subtree);
    // Marked before any call is made, so a Destroy or DestroyNow on these objects from inside the
    // calls returns at once.
    for (SceneObject* o : subtree) o->destroyed_ = true;
    for (SceneObject* o : subtree)
        for (auto& cp : o->components_) {
            Component* c = cp.get();
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                Guard(c, "OnDisable", [&] { c->OnDisable(); });
            }
        }
    for (SceneObject* o : subtree)
        for (auto& cp : o->components_) {
            Component* c = cp.get();
            if (c->awoken_) Guard(c, "OnDestroy", [&] { c->OnDestroy(); });
            c->destroyed_ = true;
            RunningDestroyed(c);
            // Comes after OnDestroy so that timers and routines started there are dropped as well.
            CancelTimers(c);
            StopRoutines(c);
        }
    auto& siblings = object->Parent() ? object->Parent()->children_ : roots_;
    // From the back: what goes is most often the newest child (a floating label under the canvas).
    auto it = std::find_if(siblings.rbegin(), siblings.rend(), [&](auto& p) { return p.get() == object; });
    if (it != siblings.rend()) {
        // Moved, not freed: components_, updaters_ and the other lists still hold pointers into it
        // until Compact.
        graveyard_.push_back(std::move(*it));
        // A reverse iterator's base lies one past its element, hence the step: for the last of
        // three siblings this erases index 2.
        siblings.erase(std::next(it).base());
    }
    // A pass goes through every component: waiting for a number of destroyed objects that grows
    // with the scene keeps its share of each destroy the same in a large scene as in a small one.
    if (graveyard_.size() >= std::max<size_t>(64, components_.size() / 16)) Compact();
}

// The lists are cleaned before the graveyard is freed, because the test reads destroyed_ from the
// components themselves.
void Scene::Compact() {
    auto dead = [](Component* c) { return c->destroyed_; };
    runningStale_ = true;  // the places in the lists move
    std::erase_if(components_, dead);
    std::erase_if(updaters_, dead);
    std::erase_if(fixedUpdaters_, dead);
    std::erase_if(pendingStart_, dead);
    std::erase_if(pendingAwake_, dead);
    std::erase_if(routines_, [&](auto& s) { return s->owner->destroyed_ && s.get() != resuming_; });
    if (resuming_ && resuming_->owner->destroyed_) return;  // its frame is still running; next time
    graveyard_.clear();
}

void Scene::FlushDestroys() {
    // Repeats until nothing is queued, since OnDisable and OnDestroy may ask for more destroys.
    while (!pendingDestroy_.empty()) {
        std::vector<SceneObject*> batch;
        batch.swap(pendingDestroy_);
        if (batch.size() == 1) {  // the usual case (a floating label at the end of its life)
            DestroyNow(batch[0]);
            continue;
        }
        // An object may appear twice, or under another destroyed object: destroy parents first.
        std::unordered_set<SceneObject*> set(batch.begin(), batch.end());
        for (SceneObject* o : batch) {
            bool underAnother = false;
            for (SceneObject* p = o->Parent(); p; p = p->Parent())
                if (set.count(p)) underAnother = true;
            // An object below another in the set goes with that one. The erase succeeds once for
            // each object, so a repeated entry is ignored.
            if (!underAnother && set.erase(o)) DestroyNow(o);
        }
    }
}

void Scene::RegisterScene(int index, SceneDefinition definition) { scenes_[index] = std::move(definition); }

// The old objects go even when the index turns out to be unknown; activeScene_ then keeps its
// former value.
void Scene::BuildScene(int index, std::shared_ptr<void> prepared) {
    // Everything but the kept objects goes.
    std::vector<SceneObject*> old;
    // Collected first, because DestroyNow removes entries from roots_.
    for (auto& r : roots_)
        if (!r->persistent_) old.push_back(r.get());
    for (SceneObject* o : old) DestroyNow(o);
    auto it = scenes_.find(index);
    if (it == scenes_.end()) {
        Log::Error("Scene " + std::to_string(index) + " is not in the build");
        return;
    }
    activeScene_ = index;
    BeginBuild();
    try {
        it->second.build(*this, std::move(prepared));
    } catch (...) {
        // Closes the build before passing the exception on; a counter left raised would hold back
        // every later Awake.
        EndBuild();
        throw;
    }
    EndBuild();
}

// Within a frame the request is only noted and carried out when the frame ends, so components are
// not torn down in the middle of their calls. Of several requests in one frame the last one
// counts.
void Scene::LoadScene(int index) {
    if (inFrame_) {
        pendingLoad_ = index;
        return;
    }
    auto it = scenes_.find(index);
    std::shared_ptr<void> prepared;
    if (it != scenes_.end() && it->second.prepare) prepared = it->second.prepare([](float) {});
    BuildScene(index, std::move(prepared));
}

// Only the prepare step runs on the worker; the build itself waits for FinishAsyncLoad on the
// frame's thread. A scene without a prepare step, or an unknown index, counts as prepared at once.
std::shared_ptr<AsyncSceneLoad> Scene::LoadSceneAsync(int index) {
    auto load = std::make_shared<AsyncSceneLoad>();
    load->index_ = index;
    auto it = scenes_.find(index);
    if (it == scenes_.end() || !it->second.prepare) {
        load->prepared_ = true;
    } else {
        auto prepare = it->second.prepare;
        load->worker_ = std::thread([load, prepare] {
            try {
                // Preparation fills the first nine tenths of the progress, so p = 0.5 shows as
                // 0.45; the rest comes when the scene is built.
                load->data_ = prepare([&](float p) { load->progress_ = 0.9f * std::clamp(p, 0.0f, 1.0f); });
            } catch (const std::exception& e) {
                // A failed preparation still ends as prepared, with no data, so the scene's build
                // function has to cope with a null pointer.
                Log::Error(std::string("Loading failed: ") + e.what());
            }
            load->progress_ = 0.9f;
            load->prepared_ = true;
        });
    }
    asyncLoad_ = load;
    return load;
}

void Scene::FinishAsyncLoad() {
    if (!asyncLoad_) return;
    // Waiting here makes the load finish in the same frame on every run, whatever the speed of the
    // worker.
    if (deterministicLoads_ && asyncLoad_->worker_.joinable()) asyncLoad_->worker_.join();
    if (!asyncLoad_->prepared_) return;
    auto load = asyncLoad_;
    // Let go before the build, so that the new scene may start an asynchronous load of its own.
    asyncLoad_.reset();
    if (load->worker_.joinable()) load->worker_.join();
    BuildScene(load->index_, std::move(load->data_));
    load->progress_ = 1.0f;
    load->done_ = true;
}

// The order here is a contract for components: queued starts run before the fixed steps and again
// before the updates, and destroys come last, so an object destroyed in Update still exists for
// that frame's timers and routines.
void Scene::Frame(float deltaTime) {
    inFrame_ = true;
    FrameClock::deltaTime = deltaTime;
    time_ += deltaTime;
    FrameClock::time = time_;
    if (asyncLoad_) FinishAsyncLoad();
    // Most frames start nothing and have no timer due: the checks are made here, without the calls.
    if (!pendingStart_.empty()) RunPendingStarts();

    fixedAccumulator_ += deltaTime;
    const double step = FrameClock::fixedDeltaTime;
    // Runs as many whole steps as fit and carries the rest over: with a step of 0.02, a frame of
    // 0.05 runs two and leaves 0.01. The tolerance keeps rounding from losing a step.
    while (fixedAccumulator_ + 1e-9 >= step) {
        fixedAccumulator_ -= step;
        FrameClock::inFixedStep = true;
        // Components added during this step are first called in the next one.
        const size_t n = fixedUpdaters_.size();
        for (size_t i = 0; i < n && i < fixedUpdaters_.size(); ++i) {
            Component* c = fixedUpdaters_[i];
            if (Runs(c)) Guard(c, "FixedUpdate", [&] { c->FixedUpdate(); });
        }
        physics_->Step(*this);
        FrameClock::inFixedStep = false;
    }

    if (inputHook_) inputHook_();
    // Fixed steps and input may have created components; this gives them their Start before their
    // first Update.
    if (!pendingStart_.empty()) RunPendingStarts();

    RunUpdates();
    if (TimerDue()) RunTimers();
    SdkEvents::Deliver(time_);  // SDK notifications go with the due timers
    // Most frames of a running game have no routine and nothing to destroy.
    if (!routines_.empty()) RunRoutines(true);
    if (!pendingDestroy_.empty()) FlushDestroys();
    ++FrameClock::frameCount;
    inFrame_ = false;
    if (pendingLoad_) {
        const int index = *pendingLoad_;
        // Emptied before loading, so a request is carried out once.
        pendingLoad_.reset();
        LoadScene(index);
    }
}

void Scene::SetDrawn(bool drawn) {
    if (drawn_ == drawn) return;
    drawn_ = drawn;
    // Whether a drawnOnly_ component runs can change with this, so the list must be made again.
    runningStale_ = true;
}

void Scene::RunUpdates() {
    // Components created during the calls wait a frame: the updaters listed now are the ones checked.
    const size_t n = updaters_.size();
    // Most updaters of a scene are asleep (inactive panels, destroyed objects awaiting the compaction):
    // the calls go through the list of the ones that run, made again only after something changed
    // whether one runs. While nothing has, every listed one still runs and is called unchecked; should
    // something change during the calls, the rest of the frame checks every updater as it comes, so
    // the same calls run in the same order as when checking all of them.
    if (runningStale_) ListRunningUpdaters();
    // The list stays as it is while it is walked (a start or a destroy meanwhile only marks it stale),
    // so its ends are read once.
    callingUpdates_ = true;
    // With updaters at places 0 to 4 and those at 0, 2 and 4 listed, a change made by the one at 2
    // sends places 3 and 4 through the checked pass.
    for (const RunningUpdater *r = runningUpdaters_.data(), *end = r + runningUpdaters_.size(); r != end; ++r) {
        Component* c = r->component;
        Guard(c, "Update", [&] { c->Update(); });
        if (runningStale_) {
            callingUpdates_ = false;
            RunCheckedUpdates(r->place + 1, n);
            return;
        }
    }
    callingUpdates_ = false;
}

// Goes through updaters_ in order, so the places ascend; the search in RunningStarted relies on
// that.
void Scene::ListRunningUpdaters() {
    runningUpdaters_.clear();
    for (size_t i = 0; i < updaters_.size(); ++i)
        if (Runs(updaters_[i])) runningUpdaters_.push_back({updaters_[i], i});
    runningStale_ = false;
}

// Leaves runningStale_ set, so the next frame makes the list again.
void Scene::RunCheckedUpdates(size_t from, size_t n) {
    for (size_t i = from; i < n && i < updaters_.size(); ++i) {
        Component* c = updaters_[i];
        if (Runs(c)) Guard(c, "Update", [&] { c->Update(); });
    }
}

// Adds one started component in place, sparing a new pass over all updaters. A stale list is left
// as it is, since it will be remade anyway.
void Scene::RunningStarted(Component* c) {
    if (runningStale_ || !(c->Hooks() & Component::kUpdate) || !Runs(c)) return;
    // Inserting now could move the array RunUpdates is walking, so the list is only marked.
    if (callingUpdates_) {
        runningStale_ = true;
        return;
    }
    // A new component sits near the end of the updaters, so the search goes backwards.
    for (size_t i = updaters_.size(); i-- > 0;)
        if (updaters_[i] == c) {
            // Keeps the places ascending: with 2, 5 and 9 listed, a component at place 7 goes in
            // before 9.
            auto at = std::upper_bound(runningUpdaters_.begin(), runningUpdaters_.end(), i,
                                       [](size_t place, const RunningUpdater& r) { return place < r.place; });
            runningUpdaters_.insert(at, {c, i});
            return;
        }
    runningStale_ = true;
}

// The counterpart for a destroyed component, which must leave the list before Compact frees it.
// One that is not listed was not running and needs nothing.
void Scene::RunningDestroyed(Component* c) {
    if (runningStale_ || !(c->Hooks() & Component::kUpdate)) return;
    if (callingUpdates_) {
        runningStale_ = true;
        return;
    }
    for (size_t k = runningUpdaters_.size(); k-- > 0;)
        if (runningUpdaters_[k].component == c) {
            runningUpdaters_.erase(runningUpdaters_.begin() + static_cast<std::ptrdiff_t>(k));
            return;
        }
}

void Scene::SendApplicationPause(bool paused) {
    // A copy, because handlers may attach components and so grow components_; those added
    // meanwhile are not told.
    auto snapshot = components_;
    for (Component* c : snapshot)
        if (!c->destroyed_ && c->IsActiveAndEnabled()) Guard(c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
}

void Scene::SendApplicationFocus(bool focused) {
    auto snapshot = components_;
    for (Component* c : snapshot)
        if (!c->destroyed_ && c->IsActiveAndEnabled()) Guard(c, "OnApplicationFocus", [&] { c->OnApplicationFocus(focused); });
}

void Scene::SendApplicationQuit() {
    auto snapshot = components_;
    for (Component* c : snapshot)
        if (!c->destroyed_ && c->IsActiveAndEnabled()) Guard(c, "OnApplicationQuit", [&] { c->OnApplicationQuit(); });
}

// Takes the persistent objects too. Roots created by the OnDisable or OnDestroy calls are caught
// as well, because the loop runs until no root is left.
void Scene::Clear() {
    FlushDestroys();
    while (!roots_.empty()) DestroyNow(roots_.back().get());
    Compact();
    pendingStart_.clear();
    pendingAwake_.clear();
}

void Scene::Tap(SceneObject* object) {
    if (!object || !object->ActiveInHierarchy()) return;
    for (size_t i = 0; i < object->components_.size(); ++i) {
        Component* c = object->components_[i].get();
        // Tested before each call, as an earlier OnTap may have disabled this component or hidden
        // the object.
        if (c->IsActiveAndEnabled()) Guard(c, "OnTap", [&] { c->OnTap(); });
    }
}
