// Trigger entries once per new overlap, falling bodies, ray casts, and bodies stepped a root at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <tuple>

#include "platform/Physics.h"
#include "platform/Scene.h"

namespace {
class Counter : public ComponentOf<Counter> {
public:
    std::vector<std::string> entered;
    int collisions = 0;
    void OnTriggerEnter(Collider& other) override { entered.push_back(other.Tag()); }
    void OnCollisionEnter(Collider&) override { ++collisions; }
};

struct PhysicsFixture : ::testing::Test {
    Scene scene;
    SceneObject* line = scene.CreateObject("FinishLine");
    Counter* counter = line->AddComponent<Counter>();
    PhysicsFixture() {
        auto* box = line->AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = {10, 2, 0.5f};
    }
    SceneObject* Horse(Vector3 at) {
        auto* h = scene.CreateObject("Horse");
        h->tag = "Hores";
        h->Local().position = at;
        h->AddComponent<Rigidbody>()->isKinematic = true;
        h->AddComponent<BoxCollider>()->size = {0.6f, 1, 1.6f};
        auto* foot = scene.CreateObject("Foot", h);
        foot->Local().position = {0, -0.4f, 0.6f};
        auto* fc = foot->AddComponent<SphereCollider>();
        fc->isTrigger = true;
        fc->radius = 0.1f;
        return h;
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) scene.Frame(0.02f);
    }
};
}  // namespace

TEST_F(PhysicsFixture, AHorseCrossingTheLineEntersOncePerCrossing) {
    SceneObject* h = Horse({0, 0, -3});
    Step();
    EXPECT_TRUE(counter->entered.empty());
    for (float z = -3; z <= 3; z += 0.1f) {
        h->Local().position.z = z;
        Step();
    }
    // The body (tagged) and the foot (untagged) each enter once.
    ASSERT_EQ(counter->entered.size(), 2u);
    EXPECT_EQ(std::count(counter->entered.begin(), counter->entered.end(), "Hores"), 1);
    // A second lap enters again.
    h->Local().position.z = -3;
    Step();
    h->Local().position.z = 0;
    Step();
    EXPECT_EQ(std::count(counter->entered.begin(), counter->entered.end(), "Hores"), 2);
}

TEST_F(PhysicsFixture, AFallingBagCollidesWithTheGroundAndStops) {
    auto* ground = scene.CreateObject("Ground");
    ground->Local().position = {0, -1, 20};
    ground->AddComponent<BoxCollider>()->size = {20, 1, 20};
    auto* bag = scene.CreateObject("Bag");
    bag->Local().position = {0, 3, 20};
    auto* rb = bag->AddComponent<Rigidbody>();
    bag->AddComponent<SphereCollider>()->radius = 0.3f;
    auto* c = bag->AddComponent<Counter>();
    Step(100);
    EXPECT_EQ(c->collisions, 1);
    EXPECT_EQ(rb->velocity, Vector3{});
}

TEST_F(PhysicsFixture, RayCastFindsTheNearestCollider) {
    auto* near = scene.CreateObject("Near");
    near->Local().position = {0, 0, 5};
    near->AddComponent<BoxCollider>();
    auto* far = scene.CreateObject("Far");
    far->Local().position = {0, 0, 9};
    far->AddComponent<SphereCollider>();
    scene.Frame(0.02f);
    auto hit = scene.Physics().Raycast({{0, 0, 2}, {0, 0, 1}});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->Object(), near);
    EXPECT_NEAR(hit->distance, 2.5f, 1e-4);
    EXPECT_FALSE(scene.Physics().Raycast({{0, 5, 2}, {0, 0, 1}}));
}

TEST_F(PhysicsFixture, DisabledCollidersSendNothing) {
    SceneObject* h = Horse({0, 0, -3});
    Step();
    h->SetActive(false);
    h->Local().position.z = 0;
    Step();
    EXPECT_TRUE(counter->entered.empty());
}

// The world keeps its own list of the bodies it moves: a change of the flag at any time, on an
// enabled or a disabled body, counts from the next step.
TEST_F(PhysicsFixture, ABodyFallsExactlyWhileItIsNotKinematic) {
    auto* bag = scene.CreateObject("Bag");
    bag->Local().position = {0, 3, 20};
    auto* rb = bag->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    bag->AddComponent<SphereCollider>()->radius = 0.3f;
    Step(10);
    EXPECT_EQ(bag->Local().position.y, 3.0f);
    rb->isKinematic = false;
    Step(5);
    EXPECT_LT(bag->Local().position.y, 3.0f);
    rb->isKinematic = true;
    const float held = bag->Local().position.y;
    Step(5);
    EXPECT_EQ(bag->Local().position.y, held);
    bag->SetActive(false);
    rb->isKinematic = false;
    bag->SetActive(true);
    Step(5);
    EXPECT_LT(bag->Local().position.y, held);
}

TEST_F(PhysicsFixture, ABodyMadeFallingLandsOnAnotherBody) {
    auto* platform = scene.CreateObject("Platform");
    platform->Local().position = {0, -1, 20};
    platform->AddComponent<Rigidbody>()->isKinematic = true;
    platform->AddComponent<BoxCollider>()->size = {20, 1, 20};
    auto* bag = scene.CreateObject("Bag");
    bag->Local().position = {0, 3, 20};
    auto* rb = bag->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    bag->AddComponent<SphereCollider>()->radius = 0.3f;
    auto* c = bag->AddComponent<Counter>();
    Step(3);
    rb->isKinematic = false;
    Step(100);
    EXPECT_EQ(c->collisions, 1);
    EXPECT_EQ(rb->velocity, Vector3{});
    EXPECT_GT(bag->Local().position.y, -0.5f);
}

// Two falling bodies that meet: each finds the pair against the other, and each collides once.
TEST_F(PhysicsFixture, TwoFallingBodiesThatMeetCollideOnce) {
    Counter* counters[2];
    SceneObject* bags[2];
    for (int i = 0; i < 2; ++i) {
        bags[i] = scene.CreateObject("Bag");
        bags[i]->Local().position = {i == 0 ? -3.0f : 3.0f, 5, 20};
        bags[i]->AddComponent<Rigidbody>()->useGravity = false;
        bags[i]->AddComponent<SphereCollider>()->radius = 0.5f;
        counters[i] = bags[i]->AddComponent<Counter>();
    }
    Step(2);
    for (int i = 0; i < 11; ++i) {  // they touch at the 10th, then overlap more
        bags[0]->Local().position.x += 0.25f;
        bags[1]->Local().position.x -= 0.25f;
        Step();
    }
    EXPECT_EQ(counters[0]->collisions, 1);
    EXPECT_EQ(counters[1]->collisions, 1);
}

namespace {
// Entries with the step they came in.
class StepLog : public ComponentOf<StepLog> {
public:
    std::vector<std::string>* log = nullptr;
    const int* step = nullptr;
    void OnTriggerEnter(Collider& other) override {
        log->push_back(std::to_string(*step) + " " + Object()->name + "<" + other.Object()->name);
    }
};

// Children of a root that neither turns nor scales are stepped a root at a time; a body without a
// parent is stepped on its own. The same world poses must give the same entries in the same steps.
// Positions are in eighths, so a root's offset adds without rounding.
constexpr Vector3 kTrackAt{64, 0, -32}, kOtherAt{96, 0, -32};

struct World {
    Scene scene;
    std::vector<std::string> log;
    int step = 0;
    SceneObject* Gate(Vector3 at, Vector3 size, SceneObject* parent) {
        SceneObject* g = scene.CreateObject("Gate", parent);
        g->Local().position = parent ? at - parent->Local().position : at;
        auto* box = g->AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = size;
        auto* l = g->AddComponent<StepLog>();
        l->log = &log;
        l->step = &step;
        return g;
    }
    // A kinematic body with a box and a foot below its front, as a horse has.
    SceneObject* Body(const std::string& name, SceneObject* parent, Vector3 boxCenter, Vector3 boxSize) {
        SceneObject* b = scene.CreateObject(name, parent);
        b->AddComponent<Rigidbody>()->isKinematic = true;
        auto* box = b->AddComponent<BoxCollider>();
        box->center = boxCenter;
        box->size = boxSize;
        SceneObject* foot = scene.CreateObject("Foot", b);
        foot->Local().position = {0, 0.125f, 0.5f};
        auto* s = foot->AddComponent<SphereCollider>();
        s->isTrigger = true;
        s->radius = 0.125f;
        return b;
    }
    void Step() {
        ++step;
        scene.Frame(0.02f);
    }
};

enum class GateUnder { Track, Other, None };

struct GroupCase {
    const char* name;
    Vector3 gate, gateSize;  // world
    GateUnder gateUnder;
    Vector3 boxCenter, boxSize;
    Vector3 start;  // local to the track
    float heading;
    // Before each step, on the body under the track.
    std::function<void(int step, SceneObject* body, SceneObject* track, SceneObject* other)> move;
};

// Transform nodes kept by a system of the test's own, as a herd keeps its horses': in one array, then
// in another (the array moving; the old one keeps the values it had), then given back.
struct NodeKeeper {
    std::vector<TransformNode> first = std::vector<TransformNode>(2), second = std::vector<TransformNode>(2);
    void Keep(int step, SceneObject* body, SceneObject* track) {
        SceneObject* kept[] = {track->FindChild("Idle"), body};  // not in the world's order of them
        for (int i = 0; i < 2; ++i) {
            if (step == 3) kept[i]->KeepNodeAt(&first[i]);
            if (step == 12) kept[i]->KeepNodeAt(&second[i]);
            if (step == 24) kept[i]->KeepNodeAt(nullptr);
        }
    }
    // The body's x at a step: to and fro through the gate every 12 steps, entering while its node
    // is in each place.
    static float ToAndFro(int step) { return 1 + 0.25f * static_cast<float>(6 - std::abs(step % 12 - 6)); }
};

TEST(PhysicsGroups, AChildOfAPlainRootEntersInTheSameStepAsABodyWithoutParent) {
    const Vector3 one{1, 1, 1}, box{0, 0.5f, 0}, horse{0.5f, 1, 1.5f};
    auto along = [](Vector3 d) {
        return [d](int, SceneObject* body, SceneObject*, SceneObject*) { body->Local().position += d; };
    };
    auto at = [](Vector3 local) { return kTrackAt + local; };
    auto keeper = std::make_shared<NodeKeeper>();
    const GroupCase cases[] = {
        {"from -x", at({3, 0.5f, 0}), one, GateUnder::Track, box, horse, {0, 0, 0}, 0, along({0.125f, 0, 0})},
        {"from +x", at({3, 0.5f, 0}), one, GateUnder::Track, box, horse, {6, 0, 0}, 0, along({-0.125f, 0, 0})},
        {"from -z", at({0, 0.5f, 3}), one, GateUnder::Track, box, horse, {0, 0, 0}, 0, along({0, 0, 0.125f})},
        {"from +z", at({0, 0.5f, 3}), one, GateUnder::Track, box, horse, {0, 0, 6}, 0, along({0, 0, -0.125f})},
        {"from above", at({0, -2, 0}), one, GateUnder::Track, box, horse, {0, 0, 0}, 0, along({0, -0.125f, 0})},
        // Its reach is its half diagonal: a square box turned 45 degrees touches with a corner.
        {"corner first", at({4, 0.5f, 0}), one, GateUnder::Track, box, {2, 1, 2}, {0, 0, 0}, 45, along({0.125f, 0, 0})},
        // A box off the body's centre swings round as the body turns in place.
        {"turning in place", at({2.625f, 0.5f, 0}), one, GateUnder::Track, {0, 0.5f, 2}, {0.5f, 1, 0.5f}, {0, 0, 0}, 0,
         [](int step, SceneObject* body, SceneObject*, SceneObject*) {
             body->Local().rotation = Quaternion::Euler(0, 10.0f * step, 0);
         }},
        // Far beyond where its root's bodies were when the grid was last asked for them.
        {"another root's gate", {80, 0.5f, -32}, one, GateUnder::Other, box, horse, {0, 0, 0}, 0, along({0.5f, 0, 0})},
        {"moved to the other root", kOtherAt + Vector3{2, 0.5f, 0}, one, GateUnder::Other, box, horse, {0, 0, 0}, 0,
         [](int step, SceneObject* body, SceneObject*, SceneObject* other) {
             if (step == 5) body->SetParent(other, false);
             body->Local().position.x += 0.125f;
         }},
        {"made a root", {2, 0.5f, 0}, one, GateUnder::None, box, horse, {0, 0, 0}, 0,
         [](int step, SceneObject* body, SceneObject*, SceneObject*) {
             if (step == 5) body->SetParent(nullptr, false);
             body->Local().position.x += 0.125f;
         }},
        {"scaled", at({2.5f, 0.5f, 0}), one, GateUnder::Track, box, horse, {0, 0, 0}, 0,
         [](int step, SceneObject* body, SceneObject*, SceneObject*) {
             if (step == 5) body->Local().scale = {10, 1, 1};
         }},
        {"root moved", at({3, 0.5f, 0}), one, GateUnder::Other, box, horse, {0, 0, 0}, 0,
         [](int, SceneObject*, SceneObject* track, SceneObject*) { track->Local().position.x += 0.125f; }},
        {"root turned", at({3, 0.5f, 0}), one, GateUnder::Other, box, horse, {0, 0, 3}, 0,
         [](int step, SceneObject*, SceneObject* track, SceneObject*) {
             if (step == 5) track->Local().rotation = Quaternion::Euler(0, 90, 0);
         }},
        {"root scaled", at({3, 0.5f, 0}), one, GateUnder::Other, box, horse, {1.5f, 0, 0}, 0,
         [](int step, SceneObject*, SceneObject* track, SceneObject*) {
             if (step == 5) track->Local().scale = {2, 2, 2};
         }},
        // Upright, but with the zeros of its turn spelt negative.
        {"negative zeros", at({3, 0.5f, 0}), one, GateUnder::Track, box, horse, {0, 0, 0}, 0,
         [](int step, SceneObject* body, SceneObject*, SceneObject*) {
             if (step == 5) body->Local().rotation = {-0.0f, 0, -0.0f, 1};
             body->Local().position.x += 0.125f;
         }},
        {"tilted", at({0, 2.25f, 0}), one, GateUnder::Track, box, {0.25f, 0.25f, 4}, {0, 0, 0}, 0,
         [](int step, SceneObject* body, SceneObject*, SceneObject*) {
             if (step == 5) body->Local().rotation = Quaternion::Euler(90, 0, 0);
         }},
        // Tilted about the other level axis only: no turn about x, none about the vertical.
        {"tilted sideways", at({0, 2.25f, 0}), one, GateUnder::Track, box, {4, 0.25f, 0.25f}, {0, 0, 0}, 0,
         [](int step, SceneObject* body, SceneObject*, SceneObject*) {
             if (step == 5) body->Local().rotation = Quaternion::Euler(0, 0, 90);
         }},
        {"node kept elsewhere", at({3, 0.5f, 0}), one, GateUnder::Track, box, horse, {1, 0, 0}, 0,
         [keeper](int step, SceneObject* body, SceneObject* track, SceneObject*) {
             keeper->Keep(step, body, track);
             body->Local().position.x = NodeKeeper::ToAndFro(step);
         }},
    };
    for (const GroupCase& c : cases) {
        World grouped, alone;
        SceneObject* track = grouped.scene.CreateObject("Track");
        track->Local().position = kTrackAt;
        SceneObject* other = grouped.scene.CreateObject("Other");
        other->Local().position = kOtherAt;
        SceneObject* gateParent = c.gateUnder == GateUnder::Track ? track : c.gateUnder == GateUnder::Other ? other : nullptr;
        grouped.Gate(c.gate, c.gateSize, gateParent);
        alone.Gate(c.gate, c.gateSize, nullptr);
        SceneObject* body = grouped.Body("Body", track, c.boxCenter, c.boxSize);
        body->Local().position = c.start;
        body->Local().rotation = Quaternion::Euler(0, c.heading, 0);
        grouped.Body("Idle", track, c.boxCenter, c.boxSize)->Local().position = {-8, 0, 8};  // the group is more than one
        SceneObject* twin = alone.Body("Body", nullptr, c.boxCenter, c.boxSize);
        for (int step = 0; step <= 40; ++step) {
            if (step > 0) c.move(step, body, track, other);
            twin->Local().position = body->Position();
            twin->Local().rotation = body->Rotation();
            twin->Local().scale = body->LossyScale();
            grouped.Step();
            alone.Step();
        }
        EXPECT_FALSE(alone.log.empty()) << c.name;
        EXPECT_EQ(grouped.log, alone.log) << c.name;
    }
}

// A world stepped for another scene than the one its bodies belong to: that scene does not count
// their nodes' moves, so the world must find them moved without it.
TEST(PhysicsGroups, ABodyOfAnotherSceneThanTheSteppedOneIsReadWhereItsNodeIs) {
    World w;
    Scene stepped;
    SceneObject* track = w.scene.CreateObject("Track");
    track->Local().position = kTrackAt;
    w.Gate(kTrackAt + Vector3{3, 0.5f, 0}, {1, 1, 1}, track);
    SceneObject* body = w.Body("Body", track, {0, 0.5f, 0}, {0.5f, 1, 1.5f});
    w.Body("Idle", track, {0, 0.5f, 0}, {0.5f, 1, 1.5f})->Local().position = {-8, 0, 8};
    NodeKeeper keeper;
    for (w.step = 1; w.step <= 30; ++w.step) {
        keeper.Keep(w.step, body, track);
        body->Local().position.x = NodeKeeper::ToAndFro(w.step);
        if (w.step == 1)
            w.scene.Frame(0.02f);  // the world's own scene first: the groups are made for it
        else
            w.scene.Physics().Step(stepped);
    }
    EXPECT_EQ(w.log, (std::vector<std::string>{"5 Gate<Body", "6 Gate<Foot", "17 Gate<Body", "18 Gate<Foot",
                                               "29 Gate<Body", "30 Gate<Foot"}));
}

// Bodies that stay in a gate enter once, through registration changes (a body before them gone,
// one added after them), a body leaving the root's common path and coming back, and others going
// out and in around them several at a step.
TEST(PhysicsGroups, BodiesStayingInAGateEnterOnceWhateverChangesAroundThem) {
    World w;
    SceneObject* track = w.scene.CreateObject("Track");
    track->Local().position = kTrackAt;
    w.Gate(kTrackAt + Vector3{0, 0.5f, 0}, {6, 3, 3}, track);
    const Vector3 box{0, 0.5f, 0}, size{0.5f, 1, 1.5f};
    auto body = [&](const char* name, Vector3 at) {
        SceneObject* b = w.Body(name, track, box, size);
        b->Local().position = at;
        return b;
    };
    SceneObject* b0 = body("B0", {-8, 0, 8});
    SceneObject* b1 = body("B1", {-1, 0, 0});
    SceneObject* b2 = body("B2", {0, 0, 0});
    SceneObject* b3 = body("B3", {1, 0, 0});
    SceneObject* b4 = body("B4", {-8, 0, -8});
    for (w.step = 1; w.step <= 16; ++w.step) {
        switch (w.step) {
            case 3: b0->SetActive(false); break;
            case 5: body("B5", {8, 0, 8}); break;
            case 7: b1->Local().rotation = Quaternion::Euler(0, 0, 90); break;  // tilted: one by one
            case 9:
                b2->Local().position.x = b3->Local().position.x = 20;
                b4->Local().position = {0, 0, 0};
                break;
            case 11:
                b2->Local().position.x = 0;
                b3->Local().position.x = 1;
                b4->Local().position = {-8, 0, -8};
                break;
            case 13: b1->Local().rotation = Quaternion::Identity(); break;
        }
        w.scene.Frame(0.02f);
    }
    EXPECT_EQ(w.log, (std::vector<std::string>{"1 Gate<B1", "1 Gate<Foot", "1 Gate<B2", "1 Gate<Foot", "1 Gate<B3",
                                               "1 Gate<Foot", "9 Gate<B4", "9 Gate<Foot", "11 Gate<B2", "11 Gate<Foot",
                                               "11 Gate<B3", "11 Gate<Foot"}));
}

// A body of a root with several colliders, each reaching two gates in a step of its own: a head
// first, the box, the front foot, and a back foot where it has one. However its colliders are
// tested (together, or one by one where one of them is turned, or it has more of them, or a gate is
// a sphere, which the spheres' own test decides), it enters in the steps a body without parent does,
// each collider by its own exact box.
TEST(PhysicsGroups, EachColliderOfABodyEntersEachGateInTheStepABodyWithoutParentDoes) {
    struct Case {
        const char* name;
        float heading;
        bool turnedHead, backFoot, sphereGate;
    };
    const Case cases[] = {
        {"three plain colliders", 0, false, false, false},
        {"three plain colliders turned", 30, false, false, false},
        {"a turned head", 0, true, false, false},
        {"four colliders", 0, false, true, false},
        {"a sphere gate", 0, false, false, true},
        {"a sphere gate, turned", 20, false, false, true},
    };
    for (const Case& c : cases) {
        auto make = [&](World& w, SceneObject* parent, SceneObject* track) {
            auto log = [&](SceneObject* g) {
                auto* l = g->AddComponent<StepLog>();
                l->log = &w.log;
                l->step = &w.step;
            };
            // A: tall, all colliders pass it; B: low, only the box and the feet reach it.
            for (auto [name, at, size] : {std::tuple{"A", Vector3{0, 1, 3.125f}, Vector3{1, 2, 0.25f}},
                                          std::tuple{"B", Vector3{0, 0.125f, 4.625f}, Vector3{1, 0.25f, 0.25f}}}) {
                SceneObject* g = w.scene.CreateObject(name, track);
                g->Local().position = at;
                auto* box = g->AddComponent<BoxCollider>();
                box->isTrigger = true;
                box->size = size;
                log(g);
            }
            if (c.sphereGate) {
                // Beside the feet's path: their boxes touch it before the spheres do.
                SceneObject* g = w.scene.CreateObject("S", track);
                g->Local().position = {0.5f, 0.125f, 6};
                auto* s = g->AddComponent<SphereCollider>();
                s->isTrigger = true;
                s->radius = 0.5f;
                log(g);
            }
            SceneObject* b = w.Body("Body", parent, {0, 0.5f, 0}, {0.5f, 1, 1.5f});
            SceneObject* head = w.scene.CreateObject("Head", b);
            head->Local().position = {0, 1.25f, 0.875f};
            if (c.turnedHead) head->Local().rotation = Quaternion::Euler(0, 45, 0);
            auto* hb = head->AddComponent<BoxCollider>();
            hb->isTrigger = true;
            hb->size = {0.25f, 0.25f, 0.25f};
            if (c.backFoot) {
                SceneObject* foot = w.scene.CreateObject("Back", b);
                foot->Local().position = {0, 0.125f, -0.5f};
                auto* s = foot->AddComponent<SphereCollider>();
                s->isTrigger = true;
                s->radius = 0.125f;
            }
            return b;
        };
        World grouped, alone;
        SceneObject* track = grouped.scene.CreateObject("Track");
        track->Local().position = kTrackAt;
        SceneObject* body = make(grouped, track, track);
        grouped.Body("Idle", track, {0, 0.5f, 0}, {0.5f, 1, 1.5f})->Local().position = {-8, 0, 8};
        SceneObject* twinTrack = alone.scene.CreateObject("Track");
        twinTrack->Local().position = kTrackAt;
        SceneObject* twin = make(alone, nullptr, twinTrack);
        body->Local().rotation = Quaternion::Euler(0, c.heading, 0);
        // In steps finer than the slack of the boxes that hold the exact ones.
        for (int step = 0; step <= 7 * 128; ++step) {
            body->Local().position.z = static_cast<float>(step) / 128;
            twin->Local().position = body->Position();
            twin->Local().rotation = body->Rotation();
            grouped.Step();
            alone.Step();
        }
        for (const char* entry : {"A<Head", "A<Body", "A<Foot", "B<Body", "B<Foot"})
            EXPECT_NE(std::find_if(alone.log.begin(), alone.log.end(),
                                   [&](const std::string& e) { return e.find(entry) != std::string::npos; }),
                      alone.log.end())
                << c.name << " " << entry;
        EXPECT_EQ(grouped.log, alone.log) << c.name;
    }
}

// Bodies of two roots, registered in turn, that reach one gate in the same step: the entries go out
// in the order the bodies came, whichever root they belong to.
TEST(PhysicsGroups, EntriesOfOneStepGoOutInRegistrationOrderAcrossRoots) {
    World w;
    SceneObject* roots[] = {w.scene.CreateObject("Track"), w.scene.CreateObject("Other")};
    roots[0]->Local().position = kTrackAt;
    roots[1]->Local().position = kTrackAt + Vector3{0, 0, 8};
    w.Gate(kTrackAt + Vector3{3, 0.5f, 4}, {1, 1, 12}, nullptr);
    std::vector<SceneObject*> bodies;
    const char* names[] = {"B0", "B1", "B2", "B3"};
    for (int i = 0; i < 4; ++i) {
        SceneObject* b = w.Body(names[i], roots[i % 2], {0, 0.5f, 0}, {0.5f, 1, 1.5f});
        b->Local().position = {0, 0, i < 2 ? 0.0f : 0.25f};
        bodies.push_back(b);
    }
    w.Step();
    for (SceneObject* b : bodies) b->Local().position.x = 3;
    w.Step();
    std::vector<std::string> entries;
    for (const std::string& e : w.log)
        if (e.find("<B") != std::string::npos) entries.push_back(e);
    EXPECT_EQ(entries, (std::vector<std::string>{"2 Gate<B0", "2 Gate<B1", "2 Gate<B2", "2 Gate<B3"}));
}
}  // namespace

namespace {
// A body moved from one root to another whose old root (holding no collider) is then destroyed:
// the world must not look at the gone root, and the body still enters a gate of its new one.
TEST(PhysicsGroups, ABodyMovedOffARootThatIsThenDestroyedStillEnters) {
    World w;
    SceneObject* track = w.scene.CreateObject("Track");
    track->Local().position = kTrackAt;
    SceneObject* other = w.scene.CreateObject("Other");
    other->Local().position = kOtherAt;
    w.Gate(kOtherAt + Vector3{2, 0.5f, 0}, {1, 1, 1}, other);
    SceneObject* body = w.Body("Body", track, {0, 0.5f, 0}, {0.5f, 1, 1.5f});
    w.Body("Idle", track, {0, 0.5f, 0}, {0.5f, 1, 1.5f})->SetParent(other, false);
    w.Step();
    body->SetParent(other, false);
    w.scene.Destroy(track);
    // The scene frees destroyed objects a batch at a time: enough of them for the root to go.
    for (int i = 0; i < 64; ++i) w.scene.Destroy(w.scene.CreateObject("Litter"));
    w.Step();
    for (int i = 0; i < 16; ++i) {
        body->Local().position.x += 0.125f;
        w.Step();
    }
    EXPECT_EQ(w.log, (std::vector<std::string>{"12 Gate<Body", "13 Gate<Foot"}));
}
}  // namespace
