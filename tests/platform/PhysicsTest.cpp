// Trigger entries once per new overlap, collisions of falling bodies, and ray casts.
#include <gtest/gtest.h>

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
        h->localPosition = at;
        h->AddComponent<Rigidbody>()->isKinematic = true;
        h->AddComponent<BoxCollider>()->size = {0.6f, 1, 1.6f};
        auto* foot = scene.CreateObject("Foot", h);
        foot->localPosition = {0, -0.4f, 0.6f};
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
        h->localPosition.z = z;
        Step();
    }
    // The body (tagged) and the foot (untagged) each enter once.
    ASSERT_EQ(counter->entered.size(), 2u);
    EXPECT_EQ(std::count(counter->entered.begin(), counter->entered.end(), "Hores"), 1);
    // A second lap enters again.
    h->localPosition.z = -3;
    Step();
    h->localPosition.z = 0;
    Step();
    EXPECT_EQ(std::count(counter->entered.begin(), counter->entered.end(), "Hores"), 2);
}

TEST_F(PhysicsFixture, AFallingBagCollidesWithTheGroundAndStops) {
    auto* ground = scene.CreateObject("Ground");
    ground->localPosition = {0, -1, 20};
    ground->AddComponent<BoxCollider>()->size = {20, 1, 20};
    auto* bag = scene.CreateObject("Bag");
    bag->localPosition = {0, 3, 20};
    auto* rb = bag->AddComponent<Rigidbody>();
    bag->AddComponent<SphereCollider>()->radius = 0.3f;
    auto* c = bag->AddComponent<Counter>();
    Step(100);
    EXPECT_EQ(c->collisions, 1);
    EXPECT_EQ(rb->velocity, Vector3{});
}

TEST_F(PhysicsFixture, RayCastFindsTheNearestCollider) {
    auto* near = scene.CreateObject("Near");
    near->localPosition = {0, 0, 5};
    near->AddComponent<BoxCollider>();
    auto* far = scene.CreateObject("Far");
    far->localPosition = {0, 0, 9};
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
    h->localPosition.z = 0;
    Step();
    EXPECT_TRUE(counter->entered.empty());
}

// The world keeps its own list of the bodies it moves: a change of the flag at any time, on an
// enabled or a disabled body, counts from the next step.
TEST_F(PhysicsFixture, ABodyFallsExactlyWhileItIsNotKinematic) {
    auto* bag = scene.CreateObject("Bag");
    bag->localPosition = {0, 3, 20};
    auto* rb = bag->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    bag->AddComponent<SphereCollider>()->radius = 0.3f;
    Step(10);
    EXPECT_EQ(bag->localPosition.y, 3.0f);
    rb->isKinematic = false;
    Step(5);
    EXPECT_LT(bag->localPosition.y, 3.0f);
    rb->isKinematic = true;
    const float held = bag->localPosition.y;
    Step(5);
    EXPECT_EQ(bag->localPosition.y, held);
    bag->SetActive(false);
    rb->isKinematic = false;
    bag->SetActive(true);
    Step(5);
    EXPECT_LT(bag->localPosition.y, held);
}

TEST_F(PhysicsFixture, ABodyMadeFallingLandsOnAnotherBody) {
    auto* platform = scene.CreateObject("Platform");
    platform->localPosition = {0, -1, 20};
    platform->AddComponent<Rigidbody>()->isKinematic = true;
    platform->AddComponent<BoxCollider>()->size = {20, 1, 20};
    auto* bag = scene.CreateObject("Bag");
    bag->localPosition = {0, 3, 20};
    auto* rb = bag->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    bag->AddComponent<SphereCollider>()->radius = 0.3f;
    auto* c = bag->AddComponent<Counter>();
    Step(3);
    rb->isKinematic = false;
    Step(100);
    EXPECT_EQ(c->collisions, 1);
    EXPECT_EQ(rb->velocity, Vector3{});
    EXPECT_GT(bag->localPosition.y, -0.5f);
}
