// The guide's hand in the desktop layout: its place in the draw order among open panels, its turn
// about its pivot, and presses that go through its picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Model.h"
#include "platform/Scene.h"
#include "platform/Ui.h"
#include "platform/sdl/PointerRouter.h"
#include "platform/sdl/UiLayout.h"

namespace {
// A screen with a bottom-bar button, two panels (the second holding a button) and, last in the
// hierarchy, the hand.
struct PointerOrderTest : testing::Test {
    Scene scene;
    SceneObject* canvas = scene.CreateObject("Canvas");
    SceneObject* screen = nullptr;
    SceneObject* levelUp = nullptr;
    SceneObject* welcome = nullptr;
    SceneObject* collection = nullptr;
    SceneObject* open = nullptr;
    SceneObject* handOut = nullptr;
    SceneObject* hand = nullptr;
    UiPointer* pointer = nullptr;

    PointerOrderTest() {
        canvas->AddComponent<Canvas>();
        screen = Element("UiManager", canvas, {0, 0}, {540, 960});
        levelUp = Element("UpdateLevel_btn", screen, {340, 20}, {180, 120});
        levelUp->AddComponent<Button>();
        welcome = Element("WelComeBack_pnl", screen, {40, 300}, {460, 400});
        welcome->AddComponent<Panel>();
        collection = Element("Collaction_pnl", screen, {20, 200}, {500, 600});
        collection->AddComponent<Panel>();
        open = Element("Opan_btn", Element("GiftBox_Pnl", collection, {20, 20}, {460, 560}), {150, 100}, {160, 80});
        open->AddComponent<Button>();
        handOut = Element("MegaHoresUnlock_pnl", screen, {60, 300}, {420, 400});
        handOut->AddComponent<Panel>();
        handOut->SetActive(false);
        hand = Element("Hand", screen, {0, 0}, {90, 90});
        pointer = hand->AddComponent<UiPointer>();
        Element("Hand_Pointer", hand, {0, 0}, {90, 90})->AddComponent<Image>()->raycastTarget = false;
    }
    SceneObject* Element(const std::string& name, SceneObject* parent, Vector2 at, Vector2 size) {
        SceneObject* o = scene.CreateObject(name, parent);
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->pivot = {0, 0};
        rt->anchoredPosition = at;
        rt->sizeDelta = size;
        return o;
    }
    std::vector<std::string> Order() {
        std::vector<std::string> names;
        for (const UiNode& n : UiLayout::Build(scene, 540, 960))
            if (n.object->GetComponent<Panel>() || n.object == hand || n.object->name == "Hand_Pointer")
                names.push_back(n.object->name);
        return names;
    }
};
}  // namespace

TEST_F(PointerOrderTest, TheHandIsDrawnUnderEveryOpenPanelItDoesNotPointInto) {
    using V = std::vector<std::string>;
    pointer->target = levelUp;
    EXPECT_EQ(Order(), (V{"Hand", "Hand_Pointer", "WelComeBack_pnl", "Collaction_pnl"}));
    welcome->SetActive(false);
    EXPECT_EQ(Order(), (V{"Hand", "Hand_Pointer", "Collaction_pnl"}));
    pointer->target = open;  // inside the collection: over it, under a panel opened over it
    welcome->SetActive(true);
    EXPECT_EQ(Order(), (V{"WelComeBack_pnl", "Collaction_pnl", "Hand", "Hand_Pointer"}));
    handOut->SetActive(true);
    EXPECT_EQ(Order(), (V{"WelComeBack_pnl", "Collaction_pnl", "Hand", "Hand_Pointer", "MegaHoresUnlock_pnl"}));
    pointer->target = nullptr;  // a point of the scene
    EXPECT_EQ(Order(), (V{"Hand", "Hand_Pointer", "WelComeBack_pnl", "Collaction_pnl", "MegaHoresUnlock_pnl"}));
    collection->SetActive(false);
    welcome->SetActive(false);
    handOut->SetActive(false);
    EXPECT_EQ(Order(), (V{"Hand", "Hand_Pointer"}));
}

// A turned element turns its children about its own pivot; the pointer picture lets presses through.
TEST_F(PointerOrderTest, TheHandTurnsAboutItsPivotAndLetsPressesThrough) {
    auto* rt = hand->GetComponent<RectTransform>();
    rt->pivot = {0.5f, 0.5f};
    rt->anchoredPosition = {430, 80};  // the pivot on the level-up button's centre
    hand->Local().rotation = Quaternion::Euler(0, 0, 90);
    for (const UiNode& n : UiLayout::Build(scene, 540, 960)) {
        if (n.object->name != "Hand_Pointer") continue;
        const Vector2 centre = n.turn.Apply({n.rect.x + n.rect.w * 0.5f, n.rect.y + n.rect.h * 0.5f});
        EXPECT_NEAR(centre.x, 430, 1e-3f);
        EXPECT_NEAR(centre.y, 80, 1e-3f);
        const Vector2 topMiddle = n.turn.Apply({n.rect.x + n.rect.w * 0.5f, n.rect.y + n.rect.h});
        EXPECT_NEAR(topMiddle.x, 430 - 45, 1e-3f);  // a quarter turn anticlockwise: up becomes left
        EXPECT_NEAR(topMiddle.y, 80, 1e-3f);
    }
    welcome->SetActive(false);
    collection->SetActive(false);
    const PointerResult r = PointerRouter::Click(scene, UiLayout::Build(scene, 540, 960), {430, 80});
    EXPECT_EQ(r.kind, PointerResult::Kind::Pressed);
    EXPECT_EQ(r.target, levelUp);
}
