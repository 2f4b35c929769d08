// Placing the tutorial hand by step.
#include "ui/TutorialHand.h"

#include <string_view>

#include "core/GameManager.h"
#include "platform/Scene.h"
#include "tracks/MapManagment.h"
#include "ui/UiManager.h"

namespace {
bool Shown(const SceneObject* o) { return o && o->ActiveInHierarchy(); }

SceneObject* ObjectOf(const Component* c) { return c ? c->Object() : nullptr; }

// The first descendant of `root` whose name ends with `suffix` (the cards name their controls
// after themselves).
SceneObject* DescendantEndingWith(const SceneObject* root, std::string_view suffix) {
    if (!root) return nullptr;
    for (const auto& child : root->Children()) {
        if (std::string_view(child->name).ends_with(suffix)) return child.get();
        if (SceneObject* found = DescendantEndingWith(child.get(), suffix)) return found;
    }
    return nullptr;
}

// The collection's pages and controls the steps point at, found under the collection panel.
struct Collection {
    SceneObject* panel = nullptr;       // Collaction_pnl
    SceneObject* giftPage = nullptr;    // GiftBox_Pnl
    SceneObject* megaPanel = nullptr;   // MegaHores_Pnl, the part just received
    SceneObject* handOut = nullptr;     // MegaHoresUnlock_pnl
    SceneObject* achievementPage = nullptr;
    SceneObject* megaPage = nullptr;

    explicit Collection(const UiManager& ui) {
        panel = ui.Collaction_pnl;
        giftPage = ui.GiftBox_Pnl;
        megaPanel = ui.MegaHores_Pnl;
        handOut = ui.Object()->FindChild("MegaHoresUnlock_pnl");
        if (panel) {
            achievementPage = panel->FindChild("Achivement_pnl");
            megaPage = panel->FindChild("MegaHoresList_pnl");
        }
    }
    SceneObject* Find(std::string_view path) const { return panel ? panel->FindChild(path) : nullptr; }
    SceneObject* FirstCardControl(std::string_view parent, std::string_view suffix) const {
        const SceneObject* cards = Find(parent);
        return cards && cards->ChildCount() > 0 ? DescendantEndingWith(cards->Child(0), suffix) : nullptr;
    }
};
}  // namespace

void TutorialHand::Start() {
    if (SceneObject* root = GetScene()->Find("Canvas")) canvas = root->GetComponent<Canvas>();
}

TutorialHand::Aim TutorialHand::AimOf(int32_t step) const {
    Aim aim;
    const UiManager* ui = UiManager::inst;
    if (!ui || step < 0 || step > 10) {
        aim.pointerShown = false;
        return aim;
    }
    const Collection c(*ui);
    const bool collection = Shown(c.panel), giftPage = Shown(c.giftPage), settings = Shown(ui->Setting_pnl);
    const bool mainScreenClear = !collection && !giftPage && !settings;
    switch (step) {
        case 0: {
            const GameManager* gm = GameManager::inst;
            const MapManagment* first = gm && !gm->AllMapList.empty() ? gm->AllMapList[0] : nullptr;
            if (first && first->Targets.size() > 3 && first->Targets[3]) {
                const Vector3 at = GameManager::inst->worldToUISpace(canvas, first->Targets[3]->Position());
                aim.point = Vector2{at.x, at.y};
            }
            aim.pointerShown = !collection && !settings;
            break;
        }
        case 1:
            aim = {ObjectOf(ui->UpdateLevel_btn), {}, 200.0f, mainScreenClear};
            break;
        case 2:
            aim = {ObjectOf(ui->MainLevelUp_btn), {}, -30.0f, mainScreenClear};
            break;
        case 3:
            aim = {ObjectOf(ui->GiftBox_Btn), {}, -30.0f, !settings};
            break;
        case 4:
            aim = {c.giftPage ? c.giftPage->FindChild("Opan_btn") : nullptr, {}, 0.0f, giftPage};
            break;
        case 5:
            aim = {c.megaPanel ? c.megaPanel->FindChild("Con_btn") : nullptr, {}, 0.0f, std::nullopt};
            break;
        case 6:
            aim = {ObjectOf(ui->GiftBox_Btn), {}, 0.0f, !settings};
            break;
        case 7:
            aim = {c.Find("Achivement_btn"), {}, 0.0f, collection && !giftPage};
            break;
        case 8:
            aim = {c.FirstCardControl("AchivementParent", "Get_btn"), {}, 0.0f,
                   Shown(c.achievementPage) && collection && !giftPage};
            break;
        case 9:
            aim = {c.FirstCardControl("MegaHoresParent", "Claim_btn"), {}, 0.0f,
                   Shown(c.megaPage) && collection && !giftPage};
            break;
        case 10:
            aim = {c.handOut ? DescendantEndingWith(c.handOut, "Get_btn") : nullptr, {}, 0.0f,
                   Shown(c.megaPage) && collection && !giftPage};
            break;
    }
    if (aim.control) {
        const UiRect r = Canvas::RectOf(*aim.control);
        aim.point = Vector2{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
    }
    return aim;
}

void TutorialHand::Update() {
    const Aim aim = AimOf(GameManager::GameTutorial);
    SceneObject* hand = Object();
    if (auto* pointer = hand->GetComponent<UiPointer>()) pointer->target = aim.control;
    if (aim.point) {
        if (auto* rt = hand->GetComponent<RectTransform>()) {
            const SceneObject* parent = hand->Parent();
            rt->SetPivotPoint(*aim.point, parent ? Canvas::RectOf(*parent) : UiRect{0, 0, 540, 960});
        }
    }
    if (aim.angle) hand->localRotation = Quaternion::Euler(0, 0, *aim.angle);
    if (aim.pointerShown)
        if (SceneObject* picture = hand->Child(0)) picture->SetActive(*aim.pointerShown);
}
