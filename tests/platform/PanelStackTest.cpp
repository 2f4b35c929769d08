// Open panels: the top-most one owns presses, and panels asked to open while another stands open
// wait their turn, so what each pays on closing is paid once per opening.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Model.h"
#include "platform/PanelStack.h"
#include "platform/Scene.h"
#include "platform/Ui.h"

namespace {
// Pays what it was filled with each time its panel is hidden, as a reward panel does.
class Payer : public ComponentOf<Payer> {
public:
    int amount = 0;
    std::vector<int>* paid = nullptr;
    void OnDisable() override { paid->push_back(amount); }
};

// A canvas with a button, a shop panel with an inner page, and a notice panel drawn over the shop.
struct PanelStackTest : testing::Test {
    Scene scene;
    std::vector<int> paid;
    SceneObject* canvas = Make("Canvas", nullptr, true);
    SceneObject* button = Make("Button", canvas, true);
    SceneObject* shop = MakePanel("Shop_pnl", canvas);
    SceneObject* page = MakePanel("Page_pnl", shop);
    SceneObject* shopClose = Make("Shop_Close_btn", shop, true);
    SceneObject* notice = MakePanel("Notice_pnl", canvas);

    PanelStackTest() {
        Scene::SetMain(&scene);
        canvas->AddComponent<Canvas>();
    }
    ~PanelStackTest() override {
        scene.Clear();
        Scene::SetMain(nullptr);
    }
    SceneObject* Make(const std::string& name, SceneObject* parent, bool active) {
        SceneObject* o = scene.CreateObject(name, parent);
        o->AddComponent<RectTransform>();
        o->SetActive(active);
        return o;
    }
    SceneObject* MakePanel(const std::string& name, SceneObject* parent) {
        SceneObject* o = Make(name, parent, false);
        o->AddComponent<Panel>();
        o->AddComponent<Payer>()->paid = &paid;
        return o;
    }
    // Asks for `panel` filled with `amount`.
    void Ask(SceneObject* panel, int amount) {
        PanelStack::Open(*panel, [panel, amount] { panel->GetComponent<Payer>()->amount = amount; });
    }
    void Close(SceneObject* panel) {
        panel->SetActive(false);
        scene.Frame(1.0f / 60);  // the next request opens with the due calls of the frame
    }
};
}  // namespace

TEST_F(PanelStackTest, TheTopMostOpenPanelOwnsEveryPress) {
    struct Case {
        const char* name;
        std::vector<SceneObject*> open;
        SceneObject* top;
        std::vector<SceneObject*> admitted, refused;
    };
    const Case cases[] = {
        {"nothing open", {}, nullptr, {button, nullptr}, {}},
        {"shop open", {shop}, shop, {shop, shopClose}, {button, nullptr}},
        {"page over its shop", {shop, page}, page, {page}, {shopClose, button}},
        {"notice drawn over the shop", {shop, notice}, notice, {notice}, {shopClose, button, nullptr}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (SceneObject* p : {shop, page, notice}) p->SetActive(false);
        for (SceneObject* p : c.open) p->SetActive(true);
        EXPECT_EQ(PanelStack::TopOpen(scene), c.top);
        for (SceneObject* o : c.admitted) EXPECT_TRUE(PanelStack::Admits(scene, o)) << (o ? o->name : "the scene");
        for (SceneObject* o : c.refused) EXPECT_FALSE(PanelStack::Admits(scene, o)) << (o ? o->name : "the scene");
    }
}

TEST_F(PanelStackTest, APanelAskedForWhileAnotherIsOpenWaitsAndOpensInOrder) {
    Ask(shop, 1);
    EXPECT_TRUE(shop->ActiveSelf());
    Ask(notice, 2);
    Ask(shop, 3);  // the same panel again, as two quick level-ups ask for it
    EXPECT_FALSE(notice->ActiveSelf());
    EXPECT_EQ(shop->GetComponent<Payer>()->amount, 1) << "a waiting request must not refill the open panel";
    EXPECT_EQ(PanelStack::Waiting(scene), 2);

    Close(shop);
    EXPECT_TRUE(notice->ActiveSelf());
    EXPECT_FALSE(shop->ActiveSelf());
    Close(notice);
    EXPECT_TRUE(shop->ActiveSelf());
    EXPECT_EQ(shop->GetComponent<Payer>()->amount, 3);
    Close(shop);
    EXPECT_EQ(paid, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(PanelStack::Waiting(scene), 0);
    EXPECT_EQ(PanelStack::TopOpen(scene), nullptr);
}

TEST_F(PanelStackTest, APageInsideTheOpenPanelOpensOverItAtOnce) {
    Ask(shop, 1);
    Ask(page, 2);
    EXPECT_TRUE(page->ActiveInHierarchy());
    EXPECT_EQ(PanelStack::TopOpen(scene), page);
    EXPECT_EQ(PanelStack::Waiting(scene), 0);
}

TEST_F(PanelStackTest, APanelThatHoldsTimeHoldsItOnlyWhileOpen) {
    notice->GetComponent<Panel>()->holdsTime = true;
    EXPECT_FALSE(PanelStack::HoldsTime(scene));
    Ask(notice, 1);
    EXPECT_TRUE(PanelStack::HoldsTime(scene));
    Ask(shop, 2);  // waits behind the notice
    Close(notice);
    EXPECT_FALSE(PanelStack::HoldsTime(scene));
    EXPECT_TRUE(shop->ActiveSelf());
    notice->SetActive(true);
    scene.Destroy(notice);
    scene.Frame(1.0f / 60);
    EXPECT_FALSE(PanelStack::HoldsTime(scene)) << "a destroyed panel holds nothing";
}

TEST_F(PanelStackTest, AWaitingPanelThatIsDestroyedIsForgotten) {
    Ask(shop, 1);
    Ask(notice, 2);
    scene.Destroy(notice);
    scene.Frame(1.0f / 60);
    Close(shop);
    EXPECT_EQ(PanelStack::TopOpen(scene), nullptr);
    EXPECT_EQ(paid, (std::vector<int>{1}));
}
