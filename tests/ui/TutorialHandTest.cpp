// The tutorial hand on a main screen built in code: where each step points, how the hand turns,
// which open panels hide its pointer, and steps outside the tutorial.
#include <gtest/gtest.h>

#include "UiTestScene.h"
#include "platform/Camera.h"
#include "platform/Log.h"
#include "ui/AchivemantBox.h"
#include "ui/Collaction_pnl.h"
#include "ui/GiftBox_pnl.h"
#include "ui/MegaHores_pnl.h"
#include "ui/MegaHorseBox.h"
#include "ui/MegaHorseUnlock_pnl.h"
#include "ui/TutorialHand.h"

namespace {
// The main screen plus the collection's panels, pages, cards and controls, each control at its own
// place so a hand on the wrong one shows.
class TutorialHandTest : public testing::Test {
protected:
    // Fills the UiManager's fields with just enough objects for the hand to find a target at each
    // step. The panels have no texts or sliders, so these tests cover where the hand points and
    // not what the panels show. The hand gets its components last, when its targets already exist.
    TutorialHandTest() : s({{"Meadow"}}) {
        UiManager& u = *s.ui;
        // These two buttons come with UiTestScene and only need a place; the other controls are
        // made here.
        Place(u.UpdateLevel_btn->Object(), {430, 80}, {190, 130});
        Place(u.MainLevelUp_btn->Object(), {340, 910}, {150, 50});
        u.GiftBox_Btn = Control("GiftBox_Btn", s.Find("UiManager"), {480, 920});
        u.Setting_pnl = Panel("Setting_pnl", s.Find("UiManager"));
        u.Collaction_pnl = Panel("Collaction_pnl", s.Find("UiManager"));
        auto* collection = u.Collaction_pnl->AddComponent<Collaction_pnl>();
        u.GiftBox_Pnl = Panel("GiftBox_Pnl", u.Collaction_pnl);
        auto* gift = u.GiftBox_Pnl->AddComponent<GiftBox_pnl>();
        collection->GiftBox_pnl = gift;
        gift->Opan_btn = Control("Opan_btn", u.GiftBox_Pnl, {270, 300});
        collection->Achivement_btn = Control("Achivement_btn", u.Collaction_pnl, {270, 800});
        achievementPage = collection->Achivement_pnl = Panel("Achivement_pnl", u.Collaction_pnl);
        // The container and its cards are open, so whether they can be seen depends on the page
        // and the collection alone.
        SceneObject* cards = collection->AchivementParent = Panel("AchivementParent", achievementPage, true);
        for (int i = 0; i < 2; ++i) {
            auto* card = Panel("AchivemantBox_" + std::to_string(i), cards, true)->AddComponent<AchivemantBox>();
            // The two cards' buttons stand at heights 600 and 450, so a hand on the second card
            // misses by 150. The mega-horse rows below do the same with 520 and 420.
            card->Get_btn = Control("AchivemantBox_" + std::to_string(i) + "_Get_btn", card->Object(),
                                    {400, 600.0f - 150.0f * static_cast<float>(i)});
        }
        megaPage = collection->MegaHores_pnl = Panel("MegaHoresList_pnl", u.Collaction_pnl);
        SceneObject* megaCards = collection->MegaHoresParent = Panel("MegaHoresParent", megaPage, true);
        auto* megaCard = Panel("MegaHorseBox_0", megaCards, true)->AddComponent<MegaHorseBox>();
        for (int row = 0; row < 2; ++row) {
            const std::string name = "MegaHorseBox_0_Row_" + std::to_string(row);
            megaCard->Hores.push_back({});
            megaCard->Hores.back().Claim_btn =
                Control(name + "_Claim_btn", Panel(name, megaCard->Object(), true), {420, 520.0f - 100.0f * static_cast<float>(row)});
        }
        u.MegaHores_Pnl = Panel("MegaHores_Pnl", s.Find("UiManager"));
        gift->megaHores_Pnl = u.MegaHores_Pnl->AddComponent<MegaHores_pnl>();
        gift->megaHores_Pnl->Con_btn = Control("Con_btn", u.MegaHores_Pnl, {270, 350});
        u.MegaHoresUnlock_pnl = Panel("MegaHoresUnlock_pnl", s.Find("UiManager"))->AddComponent<MegaHorseUnlock_pnl>();
        u.MegaHoresUnlock_pnl->Get_btn = Control("MegaHoresUnlock_Get_btn", u.MegaHoresUnlock_pnl->Object(), {270, 250});

        hand = u.Hand;
        hand->SetParent(s.Find("UiManager"));  // last child: drawn over the screen
        auto* rt = hand->GetComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->sizeDelta = {90, 90};
        hand->AddComponent<UiPointer>();
        tutorial = hand->AddComponent<TutorialHand>();
        // The picture is a child of the hand, so it can be hidden while the hand object stays
        // active and goes on getting frames.
        pointer = s.scene.CreateObject("Hand_Pointer", hand);
        pointer->AddComponent<RectTransform>();
        pointer->AddComponent<Image>()->sprite = "hand";
        s.scene.Frame(1.0f / 60.0f);  // the screen's start-up, which shows the hand only at step 0
    }

    // With both anchors in the lower left corner, sizeDelta is the size itself and
    // anchoredPosition is measured from that corner. The object must already have a RectTransform,
    // as the pointer is used unchecked.
    static void Place(SceneObject* o, Vector2 centre, Vector2 size = {120, 60}) {
        auto* rt = o->GetComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->anchoredPosition = centre;
        rt->sizeDelta = size;
    }
    Button* Control(const std::string& name, SceneObject* parent, Vector2 centre) {
        SceneObject* o = s.scene.CreateObject(name, parent);
        o->AddComponent<RectTransform>();
        Place(o, centre);
        return o->AddComponent<Button>();
    }
    // A full-screen container; closed unless `open`.
    SceneObject* Panel(const std::string& name, SceneObject* parent, bool open = false) {
        SceneObject* o = s.scene.CreateObject(name, parent);
        auto* rt = o->AddComponent<RectTransform>();
        // Stretched over the whole parent with no margin, so a control has the same screen
        // position however deeply its panels are nested.
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 1};
        rt->sizeDelta = {0, 0};
        o->SetActive(open);
        return o;
    }
    // One frame at `step` with the hand shown.
    void FrameAt(int32_t step) {
        // The step is set right before the frame, so whatever opening a panel did to the step or
        // to the hand is overwritten here.
        GameManager::GameTutorial = step;
        hand->SetActive(true);
        s.scene.Frame(1.0f / 60.0f);
    }
    Vector2 HandCentre() const {
        // The rectangle's x and y are a corner, so half the size is added to reach the middle.
        const UiRect r = Canvas::RectOf(*hand);
        return {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
    }
    // The name must exist in the scene, because the result of Find is dereferenced at once.
    Vector2 CentreOf(const std::string& name) const {
        const UiRect r = Canvas::RectOf(*s.Find(name));
        return {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
    }
    float HandAngle() const { return hand->Local().rotation.EulerAngles().z; }

    UiTestScene s;
    SceneObject* hand = nullptr;
    SceneObject* pointer = nullptr;
    SceneObject* achievementPage = nullptr;
    SceneObject* megaPage = nullptr;
    TutorialHand* tutorial = nullptr;
};

// Brings an expected angle into the range in which HandAngle reads it: -30 becomes 330 and 200
// stays. One full turn is added at most, which is enough for the table below.
float Turn(float degrees) { return degrees < 0 ? degrees + 360.0f : degrees; }
}  // namespace

// Steps 3 and 6 share GiftBox_Btn but expect -30 and 0, which shows that the turn belongs to the
// step and not to the target.
TEST_F(TutorialHandTest, EachStepPointsAtItsControlTurnedAsTheStepSays) {
    struct Case {
        int32_t step;
        const char* target;
        // In degrees about z; negative values pass through Turn before the comparison.
        float angle;
    } cases[] = {
        {1, "UpdateLevel_btn", 200},
        {2, "MainLevelUp_btn", -30},
        {3, "GiftBox_Btn", -30},
        {4, "Opan_btn", 0},
        {5, "Con_btn", 0},
        {6, "GiftBox_Btn", 0},
        {7, "Achivement_btn", 0},
        {8, "AchivemantBox_0_Get_btn", 0},
        {9, "MegaHorseBox_0_Row_0_Claim_btn", 0},
        {10, "MegaHoresUnlock_Get_btn", 0},
    };
    // One hand goes through the steps in order, so each step also has to undo the turn of the one
    // before: step 4 expects 0 right after the -30 of step 3. The panels stay closed throughout,
    // so the hand must find its place even when the target cannot be seen.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        FrameAt(c.step);
        const Vector2 at = HandCentre(), want = CentreOf(c.target);
        EXPECT_NEAR(at.x, want.x, 0.01f);
        EXPECT_NEAR(at.y, want.y, 0.01f);
        EXPECT_NEAR(HandAngle(), Turn(c.angle), 0.01f);
        EXPECT_EQ(hand->GetComponent<UiPointer>()->target, s.Find(c.target));
    }
}

// The hand follows a target that moves, looked up again on every frame.
TEST_F(TutorialHandTest, TheHandFollowsAMovingTarget) {
    // Starts with the button at (430, 80). After the move to (100, 200), a hand that kept the old
    // place would be 330 off in x and 120 in y.
    FrameAt(1);
    Place(s.Find("UpdateLevel_btn"), {100, 200});
    s.scene.Frame(1.0f / 60.0f);
    EXPECT_NEAR(HandCentre().x, CentreOf("UpdateLevel_btn").x, 0.01f);
    EXPECT_NEAR(HandCentre().y, CentreOf("UpdateLevel_btn").y, 0.01f);
}

// Step 0 has a point in the world as its target and not a control, so the expected place goes
// through the camera.
TEST_F(TutorialHandTest, StepZeroPointsAtTheFirstTracksFourthWaypointAndKeepsItsTurn) {
    MapManagment* first = s.tracks[0];
    for (int k = 0; k < 4; ++k) {
        SceneObject* w = s.scene.CreateObject("W" + std::to_string(k), first->Object());
        // The waypoints stand at x -4, -1, 2 and 5, so the fourth is at x 5 and a hand on its
        // neighbour would be 3 units off.
        w->Local().position = {static_cast<float>(k) * 3.0f - 4.0f, 0, 5};
        first->Targets.push_back(w);
    }
    SceneObject* view = s.scene.CreateObject("View_0");
    // Camera::Main() below looks the camera up by this tag.
    view->tag = "MainCamera";
    view->Local().position = {0, 26, -31};
    view->SetEulerAngles({40, 0, 0});
    view->AddComponent<Camera>();
    // Set before the frame and expected again after it. No other step uses 180, so the value can
    // only have been left alone.
    hand->Local().rotation = Quaternion::Euler(0, 0, 180);
    FrameAt(0);
    const Vector3 screen = Camera::Main()->WorldToScreenPoint(first->Targets[3]->Position());
    // Turns screen pixels into the canvas's 540 by 960 units, whatever the screen size: a point
    // halfway across lands at x 270.
    const Vector2 want{screen.x / static_cast<float>(Screen::width) * 540.0f, screen.y / static_cast<float>(Screen::height) * 960.0f};
    EXPECT_NEAR(HandCentre().x, want.x, 0.05f);
    EXPECT_NEAR(HandCentre().y, want.y, 0.05f);
    EXPECT_NEAR(HandAngle(), 180.0f, 0.01f);
    // A waypoint is no control, so the UiPointer has nothing to hold.
    EXPECT_EQ(hand->GetComponent<UiPointer>()->target, nullptr);
}

// The pointer picture shows exactly while the step's panels allow; step 5 leaves it as it was.
TEST_F(TutorialHandTest, OpenPanelsHideThePointerByStep) {
    // Each panel has its own bit so that a case can combine them: Collection | GiftPage is 2 + 4 =
    // 6, the number that the trace prints.
    enum Open { None = 0, Settings = 1, Collection = 2, GiftPage = 4, Achievements = 8, MegaPage = 16 };
    struct Case {
        int32_t step;
        int open;
        bool shown;
    } cases[] = {
        {0, None, true},          {0, Settings, false},          {0, Collection, false},
        {0, Collection | GiftPage, false},
        {1, None, true},          {1, Settings, false},          {1, Collection, false},
        {1, Collection | GiftPage, false},     {2, None, true},               {2, Collection, false},
        {3, None, true},          {3, Settings, false},          {3, Collection, true},
        {4, Collection, false},   {4, Collection | GiftPage, true},
        {6, None, true},          {6, Settings, false},          {6, Collection, true},
        {7, None, false},         {7, Collection, true},         {7, Collection | GiftPage, false},
        {8, Collection, false},   {8, Collection | Achievements, true},
        {8, Collection | Achievements | GiftPage, false},
        {9, Collection | Achievements, false},                   {9, Collection | MegaPage, true},
        {9, Collection | MegaPage | GiftPage, false},            {10, Collection | MegaPage, true},
        {10, MegaPage, false},
    };
    UiManager& u = *s.ui;
    for (const Case& c : cases) {
        SCOPED_TRACE("step " + std::to_string(c.step) + " open " + std::to_string(c.open));
        // Each case sets all five panels, so nothing stays open from the one before. The
        // collection comes before its pages because opening it can open the gift-box page, and the
        // case's own flag must have the last word. A page flag without Collection, as in the last
        // case, marks a page open inside a closed collection.
        u.Setting_pnl->SetActive(c.open & Settings);
        u.Collaction_pnl->SetActive(c.open & Collection);
        u.GiftBox_Pnl->SetActive(c.open & GiftPage);
        achievementPage->SetActive(c.open & Achievements);
        megaPage->SetActive(c.open & MegaPage);
        // Starts from the opposite of the expected state, so a hand that leaves the picture alone
        // fails the case.
        pointer->SetActive(!c.shown);
        FrameAt(c.step);
        EXPECT_TRUE(hand->ActiveSelf());  // the hand object stays shown; only its picture hides
        EXPECT_EQ(pointer->ActiveSelf(), c.shown);
    }
    // Tried from both states, since a single one could not tell "left as it was" from "set to that
    // value".
    for (bool before : {true, false}) {
        pointer->SetActive(before);
        FrameAt(5);
        EXPECT_EQ(pointer->ActiveSelf(), before);
    }
}

// A step outside 0-10, stored or unreadable: no pointer, the hand stays where it was, and the
// stored value is reported once and left as it is.
TEST_F(TutorialHandTest, AStepOutsideTheTutorialShowsNoPointerAndIsNotRewritten) {
    // Gives the hand a known place and turn, those of step 1, to compare with afterwards.
    FrameAt(1);
    const Vector2 before = HandCentre();
    const float angle = HandAngle();
    // The nearest values on either side of 0 to 10, and the largest a 32-bit integer holds.
    for (int32_t bad : {-1, 11, 2147483647}) {
        SCOPED_TRACE(bad);
        // A fresh capture for each value, so the count below covers that value's frames alone.
        Log::Capture log;
        pointer->SetActive(true);
        FrameAt(bad);
        // The second frame with the same value shows that the report is not repeated on each
        // frame.
        s.scene.Frame(1.0f / 60.0f);
        EXPECT_FALSE(pointer->ActiveSelf());
        EXPECT_NEAR(HandCentre().x, before.x, 0.01f);
        EXPECT_NEAR(HandCentre().y, before.y, 0.01f);
        EXPECT_NEAR(HandAngle(), angle, 0.01f);
        // The fallback -99 is none of the tested values, so a missing entry cannot pass for a kept
        // one.
        EXPECT_EQ(s.store.GetInt("GameTutorial", -99), bad);
        size_t lines = 0;
        // Counts just the lines that name the key in quotes, so unrelated log lines do not matter.
        for (const auto& l : log.Lines()) lines += l.text.find("\"GameTutorial\"") != std::string::npos ? 1 : 0;
        EXPECT_EQ(lines, 1u);
    }
    // Text where a number is expected. It is written straight to the store and followed by a plain
    // frame, because FrameAt would replace it with a number. The hand is still active from the
    // loop above.
    s.store.SetString("GameTutorial", "three");
    pointer->SetActive(true);
    s.scene.Frame(1.0f / 60.0f);
    EXPECT_FALSE(pointer->ActiveSelf());
    // The unreadable text reads as -1, which is outside 0 to 10 and so hides the pointer like the
    // values above, while the stored text itself survives the read.
    EXPECT_EQ(GameManager::GameTutorial.Get(), -1);
    EXPECT_EQ(s.store.GetString("GameTutorial"), "three");
}
