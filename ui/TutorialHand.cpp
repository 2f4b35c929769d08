// Placing the tutorial hand by step.
#include "ui/TutorialHand.h"

#include "core/GameManager.h"
#include "platform/Scene.h"
#include "tracks/MapManagment.h"
#include "ui/AchivemantBox.h"
#include "ui/Collaction_pnl.h"
#include "ui/GiftBox_pnl.h"
#include "ui/MegaHores_pnl.h"
#include "ui/MegaHorseBox.h"
#include "ui/MegaHorseUnlock_pnl.h"
#include "ui/UiManager.h"

namespace {
bool Shown(const SceneObject* o) { return o && o->ActiveInHierarchy(); }

// Turns a component field that may be unset into its scene object; null passes through, so a step
// whose control is absent gets an aim without a control.
SceneObject* ObjectOf(const Component* c) { return c ? c->Object() : nullptr; }

template <class T>
T* On(SceneObject* o) {
    return o ? o->GetComponent<T>() : nullptr;
}

// The collection's pages and the controls the later steps point at, through the panels' fields;
// each looked up only by the step that points at it.
struct Collection {
    const UiManager& ui;
    SceneObject* panel;     // Collaction_pnl
    SceneObject* giftPage;  // GiftBox_Pnl

    // Keeps a reference to the manager and copies of two panel pointers, so it must not outlive
    // the manager. AimOf builds one on the stack for each call.
    explicit Collection(const UiManager& u) : ui(u), panel(u.Collaction_pnl), giftPage(u.GiftBox_Pnl) {}
    // Looks the component up on each call; null when the panel is unset or does not carry it,
    // which the getters below test before reading a field.
    const Collaction_pnl* Pages() const { return On<Collaction_pnl>(panel); }
    SceneObject* AchievementPage() const { return Pages() ? Pages()->Achivement_pnl : nullptr; }
    SceneObject* MegaPage() const { return Pages() ? Pages()->MegaHores_pnl : nullptr; }
    SceneObject* OpenButton() const {
        const auto* gift = On<GiftBox_pnl>(giftPage);
        return gift ? ObjectOf(gift->Opan_btn) : nullptr;
    }
    // Of the gift-box page's mega-horse panel.
    SceneObject* ContinueButton() const {
        const auto* gift = On<GiftBox_pnl>(giftPage);
        return gift && gift->megaHores_Pnl ? ObjectOf(gift->megaHores_Pnl->Con_btn) : nullptr;
    }
    SceneObject* AchievementTab() const { return Pages() ? ObjectOf(Pages()->Achivement_btn) : nullptr; }
    // The first achievement card's claim.
    SceneObject* FirstClaim() const {
        const auto* c = Pages();
        // The count is tested first because Child(0) is only meaningful once the page has a card.
        if (c && c->AchivementParent && c->AchivementParent->ChildCount() > 0)
            if (const auto* card = On<AchivemantBox>(c->AchivementParent->Child(0))) return ObjectOf(card->Get_btn);
        return nullptr;
    }
    // The first row of the first mega-horse card.
    SceneObject* FirstMegaClaim() const {
        const auto* c = Pages();
        if (c && c->MegaHoresParent && c->MegaHoresParent->ChildCount() > 0)
            if (const auto* card = On<MegaHorseBox>(c->MegaHoresParent->Child(0)); card && !card->Hores.empty())
                return ObjectOf(card->Hores[0].Claim_btn);
        return nullptr;
    }
    SceneObject* HandOutGet() const { return ui.MegaHoresUnlock_pnl ? ObjectOf(ui.MegaHoresUnlock_pnl->Get_btn) : nullptr; }
};
}  // namespace

void TutorialHand::Start() {
    // Without an object named "Canvas" the field stays null; it is used for step 0 alone, to
    // project the scene point.
    if (SceneObject* root = GetScene()->Find("Canvas")) canvas = root->GetComponent<Canvas>();
}

// Reads which panels are open once, lets the step choose control, angle and visibility, then
// derives the point from the control. It changes nothing in the scene; Update applies the result.
TutorialHand::Aim TutorialHand::AimOf(int32_t step) const {
    Aim aim;
    const UiManager* ui = UiManager::inst;
    // Only the visibility is set here, so at step 11, for example, the hand keeps its last place
    // and turn while its picture is hidden.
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
            // The point is the fourth target, so the list must hold at least four. Otherwise the
            // point stays empty and the hand is not moved.
            if (first && first->Targets.size() > 3 && first->Targets[3]) {
                const Vector3 at = GameManager::inst->worldToUISpace(canvas, first->Targets[3]->Position());
                aim.point = Vector2{at.x, at.y};
            }
            aim.pointerShown = !collection && !settings;
            break;
        }
        case 1:
            // The braces fill control, point, angle and visibility in that order. The empty point
            // is filled below from the control's rectangle.
            aim = {ObjectOf(ui->UpdateLevel_btn), {}, 200.0f, mainScreenClear};
            break;
        case 2:
            aim = {ObjectOf(ui->MainLevelUp_btn), {}, -30.0f, mainScreenClear};
            break;
        case 3:
            aim = {ObjectOf(ui->GiftBox_Btn), {}, -30.0f, !settings};
            break;
        case 4:
            aim = {c.OpenButton(), {}, 0.0f, giftPage};
            break;
        case 5:
            // Visibility is left alone here: MegaHores_pnl shows the pointer when it advances step
            // 4 to 5 and hides it when it closes.
            aim = {c.ContinueButton(), {}, 0.0f, std::nullopt};
            break;
        case 6:
            // The same button as step 3, but upright instead of turned by -30 degrees.
            aim = {ObjectOf(ui->GiftBox_Btn), {}, 0.0f, !settings};
            break;
        case 7:
            aim = {c.AchievementTab(), {}, 0.0f, collection && !giftPage};
            break;
        case 8:
            aim = {c.FirstClaim(), {}, 0.0f, Shown(c.AchievementPage()) && collection && !giftPage};
            break;
        case 9:
            aim = {c.FirstMegaClaim(), {}, 0.0f, Shown(c.MegaPage()) && collection && !giftPage};
            break;
        case 10:
            // Visibility follows the collection behind the hand-out panel, so the pointer goes out
            // when the get button closes the collection.
            aim = {c.HandOutGet(), {}, 0.0f, Shown(c.MegaPage()) && collection && !giftPage};
            break;
    }
    if (aim.control) {
        // The centre of the control: a rectangle at 100, 40 of size 80 by 20 gives the point 140,
        // 50.
        const UiRect r = Canvas::RectOf(*aim.control);
        aim.point = Vector2{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
    }
    return aim;
}

void TutorialHand::Update() {
    const Aim aim = AimOf(GameManager::GameTutorial);
    SceneObject* hand = Object();
    // Assigned even when null, so that step 0 does not keep the control of an earlier aim.
    if (auto* pointer = hand->GetComponent<UiPointer>()) pointer->target = aim.control;
    if (aim.point) {
        if (auto* rt = hand->GetComponent<RectTransform>()) {
            const SceneObject* parent = hand->Parent();
            // The point is placed relative to the parent's rectangle; a hand without a parent uses
            // a 540 by 960 area at the origin.
            rt->SetPivotPoint(*aim.point, parent ? Canvas::RectOf(*parent) : UiRect{0, 0, 540, 960});
        }
    }
    if (aim.angle) hand->Local().rotation = turn_.Of(*aim.angle, [](float a) { return Quaternion::Euler(0, 0, a); });
    // Only the child picture is switched. The hand itself stays active, so Update goes on and can
    // show the picture again once the panels allow it.
    if (aim.pointerShown)
        if (SceneObject* picture = hand->Child(0)) picture->SetActive(*aim.pointerShown);
}
