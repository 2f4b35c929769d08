// Lifecycle order, activation calls, deferred destroys, template copies and error isolation.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/Scene.h"

namespace {
// Builds small scenes, steps them with Frame and checks which component calls ran and in what
// order. Probe adds its label and the call's name to one shared list, which SceneTest empties
// before a test and searches by text. Ticker and Spinner instead write to a list the test hands
// them by pointer, so it must be set before their first frame. The later tests change components,
// activity or drawing between or during frames and compare the calls as one string.
std::vector<std::string> gCalls;

class Probe : public ComponentOf<Probe> {
public:
    std::string label;
    SceneObject* peer = nullptr;  // points into its own hierarchy when copied
    bool throwInUpdate = false;
    int updates = 0;
    void Awake() override { gCalls.push_back(label + ".Awake"); }
    void OnEnable() override { gCalls.push_back(label + ".OnEnable"); }
    void Start() override { gCalls.push_back(label + ".Start"); }
    void Update() override {
        ++updates;
        if (throwInUpdate) throw std::runtime_error("bad value");
    }
    void OnDisable() override { gCalls.push_back(label + ".OnDisable"); }
    void OnDestroy() override { gCalls.push_back(label + ".OnDestroy"); }
    // Swaps a pointer into the template for its counterpart in the copy; without this the copy's
    // peer would still point at the template's child.
    void RemapReferences(const ObjectRemap& r) override { peer = r.Map(peer); }
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override { gCalls.clear(); }
    Probe* Add(SceneObject* o, const std::string& label) {
        auto* p = o->AddComponent<Probe>();
        // Set only after AddComponent returns: a call made inside it would be recorded as ".Awake"
        // with no label. Tests that count Awake therefore add inside a build or to an inactive
        // object.
        p->label = label;
        return p;
    }
    int Count(const std::string& call) const {
        int n = 0;
        for (auto& c : gCalls) n += c == call;
        return n;
    }
    size_t IndexOf(const std::string& call) const {
        for (size_t i = 0; i < gCalls.size(); ++i)
            if (gCalls[i] == call) return i;
        // A missing call sorts after every real index, so ASSERT_LT fails when the left call is
        // missing but passes when the right one is.
        return SIZE_MAX;
    }
    Scene scene;
};
}  // namespace

TEST_F(SceneTest, EveryCreationCallRunsBeforeAnyStartCall) {
    scene.BeginBuild();
    auto* a = scene.CreateObject("A");
    auto* b = scene.CreateObject("B");
    // Labels are set after AddComponent, so they are in place before the calls run.
    Add(a, "a");
    Add(b, "b");
    scene.EndBuild();
    // Awake and OnEnable for two objects make four; Start waits for the first frame.
    EXPECT_TRUE(gCalls.size() == 4u) << gCalls.size();
    scene.Frame(1.0f / 60);
    // The last object's Awake against the first one's Start is the tightest pair. The Count below
    // proves that a.Start ran at all.
    ASSERT_LT(IndexOf("b.Awake"), IndexOf("a.Start"));
    EXPECT_EQ(Count("a.Start"), 1);
    scene.Frame(1.0f / 60);
    EXPECT_EQ(Count("a.Start"), 1) << "start runs once";
}

TEST_F(SceneTest, InactiveObjectIsCreatedOnFirstActivationAndEnableDisableFollowActivity) {
    scene.BeginBuild();
    auto* parent = scene.CreateObject("Parent");
    auto* child = scene.CreateObject("Child", parent);
    // Switched off before the component is added, so EndBuild has no creation calls to make for
    // the child, whose own flag stays on.
    parent->SetActive(false);
    Add(child, "c");
    scene.EndBuild();
    EXPECT_EQ(Count("c.Awake"), 0);
    EXPECT_FALSE(child->ActiveInHierarchy());
    EXPECT_TRUE(child->ActiveSelf());

    parent->SetActive(true);
    EXPECT_EQ(Count("c.Awake"), 1);
    EXPECT_EQ(Count("c.OnEnable"), 1);
    scene.Frame(0.016f);
    EXPECT_EQ(Count("c.Start"), 1);
    parent->SetActive(false);
    parent->SetActive(true);
    EXPECT_EQ(Count("c.OnDisable"), 1);
    EXPECT_EQ(Count("c.OnEnable"), 2);
    EXPECT_EQ(Count("c.Awake"), 1);
}

TEST_F(SceneTest, DestroyIsDeferredToTheEndOfTheFrame) {
    auto* o = scene.CreateObject("Doomed");
    auto* p = Add(o, "d");
    scene.Frame(0.016f);
    // Only marks the object; OnDisable and OnDestroy come at the end of the next Frame.
    scene.Destroy(o);
    EXPECT_EQ(scene.Find("Doomed"), o) << "still there until the frame ends";
    EXPECT_EQ(Count("d.OnDestroy"), 0);
    (void)p;
    scene.Frame(0.016f);
    EXPECT_EQ(scene.Find("Doomed"), nullptr);
    EXPECT_EQ(Count("d.OnDisable"), 1);
    EXPECT_EQ(Count("d.OnDestroy"), 1);
}

TEST_F(SceneTest, CopyOfATemplateCopiesComponentsAndPointsIntoTheCopy) {
    auto* templ = scene.CreateObject("Horse");
    // Inactive before the probe is added, so the template's Awake does not run, and the Awake
    // counted later is the copy's.
    templ->SetActive(false);
    auto* leg = scene.CreateObject("Leg", templ);
    auto* p = Add(templ, "h");
    p->peer = leg;
    auto* track = scene.CreateObject("Track");
    SceneObject* copy = scene.Instantiate(*templ, {1, 2, 3}, Quaternion::Identity(), track);
    EXPECT_FALSE(copy->ActiveSelf()) << "a copy keeps the template's active flag";
    EXPECT_EQ(Count("h.Awake"), 0);
    copy->SetActive(true);
    EXPECT_EQ(Count("h.Awake"), 1);
    auto* cp = copy->GetComponent<Probe>();
    ASSERT_NE(cp, nullptr);
    EXPECT_NE(cp, p);
    EXPECT_EQ(cp->peer, copy->Child(0));
    EXPECT_EQ(copy->Parent(), track);
    EXPECT_EQ(copy->Position(), (Vector3{1, 2, 3}));
}

TEST_F(SceneTest, AnExceptionIsLoggedWithTheObjectNameAndTheFrameGoesOn) {
    // Created first, so its update throws before the good one's turn; an exception that escaped
    // would leave the good count short of 2.
    auto* bad = Add(scene.CreateObject("BadHorse"), "bad");
    bad->throwInUpdate = true;
    auto* good = Add(scene.CreateObject("GoodHorse"), "good");
    Log::Capture capture;
    scene.Frame(0.016f);
    scene.Frame(0.016f);
    EXPECT_EQ(good->updates, 2);
    EXPECT_TRUE(capture.Contains("BadHorse", Log::Level::Error));
    EXPECT_TRUE(capture.Contains("bad value", Log::Level::Error));
}

// Throws from the call it is told to, a standard exception or anything else.
class Thrower : public ComponentOf<Thrower> {
public:
    std::string call;
    bool standard = true;
    int updates = 0;
    void Start() override { Throw("Start"); }
    void Update() override {
        ++updates;
        Throw("Update");
    }

private:
    void Throw(const std::string& now) const {
        if (now != call) return;
        if (standard) throw std::runtime_error("bad value");
        throw 7;
    }
};

TEST_F(SceneTest, AFailedCallIsLoggedAsObjectCallAndErrorAndTheObjectStillRuns) {
    struct Case {
        const char* call;
        bool standard;
        const char* line;
    };
    const Case cases[] = {
        {"Update", true, "Horse: Update: bad value"},
        {"Update", false, "Horse: Update: unknown error"},
        {"Start", true, "Horse: Start: bad value"},
        {"Start", false, "Horse: Start: unknown error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Scene s;
        auto* thrower = s.CreateObject("Horse")->AddComponent<Thrower>();
        thrower->call = c.call;
        thrower->standard = c.standard;
        auto* after = Add(s.CreateObject("After"), "after");
        Log::Capture capture;
        s.Frame(0.016f);
        s.Frame(0.016f);
        int failures = 0;
        for (const auto& line : capture.Lines())
            if (line.level == Log::Level::Error && line.text.find("Horse: ") != std::string::npos) {
                EXPECT_EQ(line.text, c.line);
                ++failures;
            }
        EXPECT_EQ(failures, std::string(c.call) == "Update" ? 2 : 1);
        EXPECT_EQ(thrower->updates, 2);  // a failed start still leaves it running
        EXPECT_EQ(after->updates, 2);
        s.Clear();
    }
}

TEST_F(SceneTest, FindByNameAndPathSkipsInactiveUnlessAsked) {
    auto* canvas = scene.CreateObject("Canvas");
    auto* panel = scene.CreateObject("Panel", canvas);
    auto* label = scene.CreateObject("Label", panel);
    // Label's own flag stays on; being under an inactive panel is enough to hide it from Find.
    panel->SetActive(false);
    EXPECT_EQ(scene.Find("Label"), nullptr);
    EXPECT_EQ(scene.FindAny("Label"), label);
    EXPECT_EQ(scene.FindAny("Canvas/Panel/Label"), label);
    EXPECT_EQ(label->Path(), "Canvas/Panel/Label");
}

namespace {
// A type made from a component type without a key of its own, and one made with ComponentOf on
// top of another: lookups must answer as a cast by type would.
class LoudProbe : public Probe {};
class DeepProbe : public ComponentOf<DeepProbe, Probe> {};
}  // namespace

TEST_F(SceneTest, ComponentLookupFindsExactlyWhatACastWould) {
    auto* plain = scene.CreateObject("Plain");
    auto* box = plain->AddComponent<BoxCollider>();
    auto* probe = Add(plain, "p");
    auto* loudObject = scene.CreateObject("Loud");
    auto* loud = loudObject->AddComponent<LoudProbe>();
    auto* deepObject = scene.CreateObject("Deep");
    auto* deep = deepObject->AddComponent<DeepProbe>();

    EXPECT_EQ(plain->GetComponent<Collider>(), box) << "an abstract base";
    EXPECT_EQ(plain->GetComponent<BoxCollider>(), box);
    EXPECT_EQ(plain->GetComponent<SphereCollider>(), nullptr);
    EXPECT_EQ(plain->GetComponent<Probe>(), probe);
    EXPECT_EQ(plain->GetComponent<LoudProbe>(), nullptr) << "a base is not its derived type";
    EXPECT_EQ(plain->GetComponent<DeepProbe>(), nullptr);
    EXPECT_EQ(loudObject->GetComponent<Probe>(), loud);
    EXPECT_EQ(loudObject->GetComponent<LoudProbe>(), loud);
    EXPECT_EQ(deepObject->GetComponent<Probe>(), deep);
    EXPECT_EQ(deepObject->GetComponent<DeepProbe>(), deep);
    std::vector<Probe*> all;
    // Appends to the list and takes in the object itself, so three calls gather the probes of
    // three separate objects in order.
    plain->GetComponentsInChildren(all);
    loudObject->GetComponentsInChildren(all);
    deepObject->GetComponentsInChildren(all);
    EXPECT_EQ(all, (std::vector<Probe*>{probe, loud, deep}));
}

TEST_F(SceneTest, KeptObjectsSurviveASceneLoad) {
    scene.RegisterScene(1, {nullptr, [](Scene& s, std::shared_ptr<void>) { s.CreateObject("Fresh"); }});
    auto* kept = scene.CreateObject("Audio");
    scene.DontDestroyOnLoad(kept);
    scene.CreateObject("Old");
    // Takes effect within the call: the old object is gone and the new one built without a Frame
    // in between.
    scene.LoadScene(1);
    EXPECT_NE(scene.Find("Audio"), nullptr);
    EXPECT_EQ(scene.Find("Old"), nullptr);
    EXPECT_NE(scene.Find("Fresh"), nullptr);
}

namespace {
// Logs its frame calls by name and runs `act` in its first one of the marked frame.
class Ticker : public ComponentOf<Ticker> {
public:
    std::string label;
    std::vector<std::string>* log = nullptr;
    std::function<void()> act;
    void Update() override {
        log->push_back(label);
        // Emptied before it is run, so the change happens once and the following frame shows its
        // lasting effect. The label is already logged, so the actor comes before whatever it
        // wakes.
        if (act) std::exchange(act, nullptr)();
    }
};
}  // namespace

// The loop passes over sleeping updaters without looking at them; what one frame call changes about
// another (enabling, disabling, activating, deactivating, destroying, creating) must still take effect
// in the same frame exactly when the other comes later in the order.
TEST_F(SceneTest, FrameCallsFollowChangesMadeByEarlierFrameCallsOfTheSameFrame) {
    // Tickers 0 to 3 run in creation order. Enabling 0 from 2 comes too late for that frame,
    // giving "1 2 3" and then "0 1 2 3". Destroying 3 from 1 still lets 3 run, since destroys wait
    // for the frame's end, giving "0 1 2 3" and then "0 1 2".
    const struct {
        const char* name;
        std::vector<int> disabled, inactive;  // asleep before the frame
        int actor, target;                    // tickers 0..3 in creation order
        std::function<void(Scene&, Ticker&)> change;
        const char* calls;  // of the frame of the change
        const char* next;   // of the frame after
    } cases[] = {
        {"enable a later one", {2}, {}, 0, 2, [](Scene&, Ticker& t) { t.SetEnabled(true); }, "0 1 2 3", "0 1 2 3"},
        {"enable an earlier one", {0}, {}, 2, 0, [](Scene&, Ticker& t) { t.SetEnabled(true); }, "1 2 3", "0 1 2 3"},
        {"disable a later one", {}, {}, 0, 1, [](Scene&, Ticker& t) { t.SetEnabled(false); }, "0 2 3", "0 2 3"},
        {"deactivate a later one", {}, {}, 1, 3, [](Scene&, Ticker& t) { t.Object()->SetActive(false); }, "0 1 2", "0 1 2"},
        {"activate a later one", {}, {2}, 1, 2, [](Scene&, Ticker& t) { t.Object()->SetActive(true); }, "0 1 2 3", "0 1 2 3"},
        {"destroy a later one", {}, {}, 1, 3, [](Scene& s, Ticker& t) { s.Destroy(t.Object()); }, "0 1 2 3", "0 1 2"},
        {"create one", {}, {}, 3, 0,
         [](Scene& s, Ticker& t) {
             // The new ticker gets its first update in the next frame, so its log is in place by
             // then; the target serves only to lend the log.
             auto* fresh = s.CreateObject("T4")->AddComponent<Ticker>();
             fresh->label = "4";
             fresh->log = t.log;
         },
         "0 1 2 3", "0 1 2 3 4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Hides the fixture's scene, so a case starts with four fresh tickers and no changes from
        // the one before.
        Scene scene;
        std::vector<std::string> log;
        std::vector<Ticker*> t;
        for (int i = 0; i < 4; ++i) {
            t.push_back(scene.CreateObject("T" + std::to_string(i))->AddComponent<Ticker>());
            t.back()->label = std::to_string(i);
            t.back()->log = &log;
        }
        scene.Frame(0.02f);  // every one started
        for (int i : c.disabled) t[static_cast<size_t>(i)]->SetEnabled(false);
        for (int i : c.inactive) t[static_cast<size_t>(i)]->Object()->SetActive(false);
        scene.Frame(0.02f);  // a frame with them asleep
        // Set after the two warm-up frames, so it fires in the first measured one; the actor must
        // be awake for that.
        t[static_cast<size_t>(c.actor)]->act = [&] { c.change(scene, *t[static_cast<size_t>(c.target)]); };
        const auto callsOfAFrame = [&] {
            log.clear();
            scene.Frame(0.02f);
            std::string calls;
            for (const auto& l : log) calls += (calls.empty() ? "" : " ") + l;
            return calls;
        };
        EXPECT_EQ(callsOfAFrame(), c.calls);
        EXPECT_EQ(callsOfAFrame(), c.next);
    }
}

namespace {
// Floats for three frame calls, then removes its object (with whatever hangs under it).
class Floater : public ComponentOf<Floater> {
public:
    std::string label;
    std::vector<std::string>* log = nullptr;
    int calls = 0;
    void Update() override {
        log->push_back(label);
        if (++calls == 3) Object()->GetScene()->Destroy(Object());
    }
};
class Plain : public ComponentOf<Plain> {};  // no frame calls
}  // namespace

// Objects that live a few frames (floating labels) start and go while the rest runs: each joins the
// frame calls the frame after its creation and leaves them after the frame of its destroy, in creation
// order among the others, also across a disable and enable of an earlier one and the compaction of
// the destroyed ones.
TEST_F(SceneTest, ShortLivedObjectsJoinAndLeaveTheFrameCallsInCreationOrder) {
    Scene scene;
    std::vector<std::string> log;
    const auto ticker = [&](const std::string& label) {
        auto* t = scene.CreateObject(label)->AddComponent<Ticker>();
        t->label = label;
        t->log = &log;
        return t;
    };
    Ticker* first = ticker("A");
    Ticker* spawner = ticker("S");
    ticker("Z");
    int frame = 0;
    std::function<void()> spawn = [&] {
        if (frame % 2 == 0) {  // a label with a floating child and a child without frame calls
            SceneObject* o = scene.CreateObject("L" + std::to_string(frame));
            auto* f = o->AddComponent<Floater>();
            f->label = o->name;
            f->log = &log;
            scene.CreateObject("Still", o)->AddComponent<Plain>();
            auto* c = scene.CreateObject("Child", o)->AddComponent<Floater>();
            c->label = o->name + "c";
            c->log = &log;
        }
        if (frame == 7) first->SetEnabled(false);
        if (frame == 9) first->SetEnabled(true);  // comes before: runs again from the next frame
        spawner->act = spawn;
    };
    spawner->act = spawn;
    scene.Frame(0.02f);  // every ticker started
    for (frame = 1; frame <= 90; ++frame) {
        log.clear();
        scene.Frame(0.02f);
        std::string calls;
        for (const auto& l : log) calls += (calls.empty() ? "" : " ") + l;
        std::string want = frame == 8 || frame == 9 ? "S Z" : "A S Z";
        for (int g = 0; g < frame; g += 2)
            if (frame - g <= 3) want += " L" + std::to_string(g) + " L" + std::to_string(g) + "c";
        ASSERT_EQ(calls, want) << "frame " << frame;
    }
}

namespace {
// A decoration: its frame and step calls change only what is drawn.
class Spinner : public ComponentOf<Spinner> {
public:
    // Lets a scene that is not drawn skip both calls below; Ticker has no such mark and keeps
    // running.
    static constexpr bool kDrawnOnly = true;
    std::vector<std::string>* log = nullptr;
    void Update() override { log->push_back("spin"); }
    void FixedUpdate() override { log->push_back("spin-step"); }
};
}  // namespace

TEST_F(SceneTest, AsceneNobodyDrawsSkipsOnlyTheCallsThatChangeWhatIsDrawn) {
    Scene scene;
    std::vector<std::string> log;
    auto* before = scene.CreateObject("Before")->AddComponent<Ticker>();
    before->label = "before";
    before->log = &log;
    // Placed between two tickers, so the result shows both that it is skipped and that it returns
    // to the same place.
    scene.CreateObject("Sign")->AddComponent<Spinner>()->log = &log;
    auto* after = scene.CreateObject("After")->AddComponent<Ticker>();
    after->label = "after";
    after->log = &log;
    const auto frame = [&] {
        log.clear();
        scene.Frame(0.02f);  // one physics step a frame
        std::string calls;
        for (const auto& l : log) calls += (calls.empty() ? "" : " ") + l;
        return calls;
    };
    EXPECT_TRUE(scene.Drawn());
    // Step calls run ahead of the frame's updates, so the sign's step comes first although the
    // sign was created second.
    EXPECT_EQ(frame(), "spin-step before spin after");
    scene.SetDrawn(false);
    EXPECT_EQ(frame(), "before after");
    scene.SetDrawn(true);
    EXPECT_EQ(frame(), "spin-step before spin after") << "in its place in the order again";
}
