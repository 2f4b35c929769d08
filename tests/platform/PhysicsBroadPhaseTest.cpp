// The broad phase's bookkeeping: colliders added later, bodies that jump, colliders turned on
// child objects, and the order of entries that begin in the same step.
#include <gtest/gtest.h>

#include "platform/Physics.h"
#include "platform/Scene.h"

namespace {
class Entries : public ComponentOf<Entries> {
public:
    std::vector<std::string>* log = nullptr;
    void OnTriggerEnter(Collider& other) override { log->push_back(Object()->name + "<" + other.Object()->name); }
};

struct BroadPhase : ::testing::Test {
    Scene scene;
    std::vector<std::string> log;
    SceneObject* Trigger(const std::string& name, Vector3 at, Vector3 size) {
        SceneObject* o = scene.CreateObject(name);
        o->Local().position = at;
        auto* box = o->AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = size;
        o->AddComponent<Entries>()->log = &log;
        return o;
    }
    SceneObject* Body(const std::string& name, Vector3 at) {
        SceneObject* o = scene.CreateObject(name);
        o->Local().position = at;
        o->AddComponent<Rigidbody>()->isKinematic = true;
        o->AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
        return o;
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) scene.Frame(0.02f);
    }
};

TEST_F(BroadPhase, TriggersAddedLaterAndBodiesThatJumpAreStillSeen) {
    Trigger("Far", {500, 0, 500}, {1, 1, 1});
    SceneObject* body = Body("Horse", {0, 0, 0});
    Step(5);  // the body settles into a box known to be clear
    Trigger("Late", {0.2f, 0, 0}, {1, 1, 1});
    Step();
    body->Local().position = {500, 0, 500};
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"Late<Horse", "Far<Horse"}));
}

TEST_F(BroadPhase, AColliderTurnedOnAChildReachesWhereItPoints) {
    Trigger("Side", {2.5f, 0, 0}, {1, 1, 1});
    SceneObject* body = scene.CreateObject("Body");
    body->AddComponent<Rigidbody>()->isKinematic = true;
    SceneObject* pole = scene.CreateObject("Pole", body);
    pole->SetEulerAngles({0, 90, 0});  // its length, along z, now lies along x
    pole->AddComponent<BoxCollider>()->size = {0.2f, 0.2f, 4.5f};
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"Side<Pole"}));
}

TEST_F(BroadPhase, EntriesOfOneStepGoOutInRegistrationOrder) {
    Trigger("Line", {0, 0, 0}, {1, 1, 10});
    std::vector<SceneObject*> bodies;
    for (const char* name : {"B0", "B1", "B2", "B3"}) bodies.push_back(Body(name, {-3, 0, 0}));
    Step();
    const float zs[] = {3, -2, 1, 0};
    for (size_t i = 0; i < bodies.size(); ++i) bodies[i]->Local().position = {0, 0, zs[i]};
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"Line<B0", "Line<B1", "Line<B2", "Line<B3"}));
}
}  // namespace

namespace {
// A long body beside a trigger: a turn about the vertical alone, with no step aside, swings its
// end into the trigger; a tilt does the same from another side.
TEST_F(BroadPhase, TurningInPlaceReachesATriggerBeside) {
    struct Case {
        const char* name;
        Vector3 trigger, turn;
    } cases[] = {{"heading", {1.6f, 0, 0}, {0, 90, 0}}, {"tilt", {0, 1.6f, 0}, {90, 0, 0}}};
    for (const Case& c : cases) {
        Scene s;
        log.clear();
        SceneObject* t = s.CreateObject("Gate");
        t->Local().position = c.trigger;
        auto* box = t->AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = {1, 1, 1};
        t->AddComponent<Entries>()->log = &log;
        SceneObject* pole = s.CreateObject("Pole");
        pole->AddComponent<Rigidbody>()->isKinematic = true;
        pole->AddComponent<BoxCollider>()->size = {0.2f, 0.2f, 4};
        for (int i = 0; i < 5; ++i) s.Frame(0.02f);
        EXPECT_TRUE(log.empty()) << c.name;
        pole->SetEulerAngles(c.turn);
        s.Frame(0.02f);
        EXPECT_EQ(log, (std::vector<std::string>{"Gate<Pole"})) << c.name;
    }
}
}  // namespace
