// Camera rigs: the five-view cycle shared by every rig, bad stored views, the views that follow or
// watch the lead horse, and the floating coin text that only the two near views show.
#include <gtest/gtest.h>

#include "TrackTestScene.h"
#include "platform/Camera.h"
#include "platform/Log.h"
#include "platform/Ui.h"
#include "tracks/CameraManagment.h"
#include "tracks/CameraMoving.h"

namespace {
class CameraRigTest : public TrackTestScene {
protected:
    // A rig under the track with five views, inactive until a test shows it.
    CameraManagment* MakeRig(const std::string& name, SceneObject* parent) {
        SceneObject* rig = scene.CreateObject(name, parent);
        rig->SetActive(false);
        auto* c = rig->AddComponent<CameraManagment>();
        for (int k = 0; k < CameraManagment::kViews; ++k) {
            SceneObject* view = scene.CreateObject("View_" + std::to_string(k), rig);
            view->tag = "MainCamera";
            view->AddComponent<Camera>();
        }
        return c;
    }
    // The index of the one shown view; -1 for none, -2 for more than one.
    static int ShownView(const CameraManagment* rig) {
        int shown = -1;
        for (int k = 0; k < CameraManagment::kViews; ++k)
            if (rig->Object()->Child(k)->ActiveSelf()) shown = shown == -1 ? k : -2;
        return shown;
    }
};
}  // namespace

TEST_F(CameraRigTest, FivePressesRunThroughEveryViewAndBackStoringEach) {
    CameraManagment* rig = MakeRig("CameraRig", track->Object());
    rig->Object()->SetActive(true);
    EXPECT_EQ(ShownView(rig), 0);
    for (int expected : {1, 2, 3, 4, 0}) {
        rig->ChangeCamera_btn();
        EXPECT_EQ(ShownView(rig), expected);
        EXPECT_EQ(store.GetInt("CameraView", -9), expected);
        EXPECT_EQ(Camera::Main(), rig->Object()->Child(expected)->GetComponent<Camera>());
    }
}

TEST_F(CameraRigTest, AnotherTracksRigShowsTheViewChosenOnThisOne) {
    CameraManagment* first = MakeRig("CameraRig", track->Object());
    MapManagment* second = MakeTrack("Track_1", "Desert", {60, 0, 0});
    CameraManagment* other = MakeRig("CameraRig", second->Object());
    first->Object()->SetActive(true);
    first->ChangeCamera_btn();
    first->ChangeCamera_btn();
    first->Object()->SetActive(false);
    other->Object()->SetActive(true);
    EXPECT_EQ(ShownView(other), 2);
    EXPECT_EQ(store.GetInt("CameraView", -9), 2);
}

// A stored view outside 0-4, or one that is not a whole number, shows no view; the store keeps it
// until the next press, which shows view 0.
TEST_F(CameraRigTest, ABadStoredViewShowsNoneUntilTheNextPress) {
    struct Case {
        const char* name;
        void (*store)(PrefStore&);
    } cases[] = {
        {"negative", [](PrefStore& s) { s.SetInt("CameraView", -1); }},
        {"above", [](PrefStore& s) { s.SetInt("CameraView", 5); }},
        {"huge", [](PrefStore& s) { s.SetInt("CameraView", 2147483647); }},
        {"text", [](PrefStore& s) { s.SetString("CameraView", "two"); }},
        {"float", [](PrefStore& s) { s.SetFloat("CameraView", 2.0f); }},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.store(store);
        const PrefStore::Kind kind = *store.KindOf("CameraView");
        Log::Capture log;
        CameraManagment* rig = MakeRig("Rig_" + std::to_string(i++), track->Object());
        rig->Object()->SetActive(true);
        EXPECT_EQ(ShownView(rig), -1);
        EXPECT_EQ(Camera::Main(), nullptr);
        EXPECT_TRUE(log.Contains("\"CameraView\"", Log::Level::Error));
        EXPECT_EQ(*store.KindOf("CameraView"), kind);  // not written back
        rig->ChangeCamera_btn();
        EXPECT_EQ(ShownView(rig), 0);
        EXPECT_EQ(store.GetInt("CameraView", -9), 0);
        rig->Object()->SetActive(false);
    }
}

TEST_F(CameraRigTest, FollowViewKeepsItsDistanceBehindTheLeadHorse) {
    Run(0.1f);
    ASSERT_FALSE(Horses().empty());
    game->CurrantMap = track;
    SceneObject* view = scene.CreateObject("Follow");
    view->SetEulerAngles({30, 0, 0});
    auto* follow = view->AddComponent<CameraMoving>();
    follow->MoveWithObject = true;
    follow->temp = 10;
    follow->Offset = {0, 1, 0};
    Run(1.0f);
    const Vector3 lead = Horses()[0]->Object()->Position();
    const Vector3 want = lead - view->Forward() * 10.0f + Vector3{0, 1, 0};
    EXPECT_LT(Vector3::Distance(view->Position(), want), 0.05f);
    EXPECT_NEAR(view->EulerAngles().x, 30.0f, 0.01f);  // a follow view keeps its own direction
}

TEST_F(CameraRigTest, WatchingViewStaysInPlaceAndTurnsToTheLeadHorse) {
    Run(0.1f);
    game->CurrantMap = track;
    SceneObject* view = scene.CreateObject("Watch");
    view->Local().position = {0, 4, -11};
    view->AddComponent<CameraMoving>()->OnliyRotation = true;
    for (int i = 0; i < 4; ++i) {
        Run(0.7f);
        const Vector3 toHorse = (Horses()[0]->Object()->Position() - view->Position()).Normalized();
        EXPECT_GT(Vector3::Dot(view->Forward(), toHorse), 0.999f);
        EXPECT_LT(std::fabs(view->Right().y), 1e-4f);  // upright
        EXPECT_EQ(view->Position(), (Vector3{0, 4, -11}));
    }
}

TEST_F(CameraRigTest, WithoutHorsesTheViewNeitherMovesNorTurns) {
    game->AllMapList.clear();  // the game does not wake the track, so it spawns nothing
    track->Object()->SetActive(false);
    game->CurrantMap = track;
    SceneObject* view = scene.CreateObject("Both");
    view->Local().position = {1, 2, 3};
    view->SetEulerAngles({20, 10, 0});
    auto* c = view->AddComponent<CameraMoving>();
    c->MoveWithObject = c->OnliyRotation = true;
    c->temp = 5;
    const Quaternion before = view->Rotation();
    Run(0.5f);
    EXPECT_TRUE(Horses().empty());
    EXPECT_EQ(view->Position(), (Vector3{1, 2, 3}));
    EXPECT_EQ(view->Rotation(), before);
}

// The floating coin text of a crossing shows in the two near views only.
TEST_F(CameraRigTest, FloatingCoinTextOnlyInViewsZeroAndOne) {
    SceneObject* canvas = scene.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    SceneObject* text = scene.CreateObject("EarningCoins", templates);
    text->AddComponent<RectTransform>();
    game->EarningCoins_prefab = text;
    for (int view : {0, 1, 2, 3, 4, 7, -1}) {
        store.SetInt("CameraView", view);
        const int before = canvas->ChildCount();
        game->EarningCoinsShow({0, 5, -5}, 10);
        EXPECT_EQ(canvas->ChildCount() - before, view == 0 || view == 1 ? 1 : 0) << "view " << view;
    }
}
