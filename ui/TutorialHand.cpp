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

SceneObject* ObjectOf(const Component* c) { return c ? c->Object() : nullptr; }

template <class T>
T* On(SceneObject* o) {
    return o ? o->GetComponent<T>() : nullptr;
}

// The collection's pages and the controls the later steps point at, through the panels' fields.
struct Collection {
    SceneObject* panel = nullptr;      // Collaction_pnl
    SceneObject* giftPage = nullptr;   // GiftBox_Pnl
    SceneObject* achievementPage = nullptr;
    SceneObject* megaPage = nullptr;
    SceneObject* openButton = nullptr;
    SceneObject* continueButton = nullptr;  // of the gift-box page's mega-horse panel
    SceneObject* achievementTab = nullptr;
    SceneObject* firstClaim = nullptr;      // the first achievement card's claim
    SceneObject* firstMegaClaim = nullptr;  // the first row of the first mega-horse card
    SceneObject* handOutGet = nullptr;

    explicit Collection(const UiManager& ui) {
        panel = ui.Collaction_pnl;
        giftPage = ui.GiftBox_Pnl;
        if (const auto* gift = On<GiftBox_pnl>(giftPage)) {
            openButton = ObjectOf(gift->Opan_btn);
            if (gift->megaHores_Pnl) continueButton = ObjectOf(gift->megaHores_Pnl->Con_btn);
        }
        if (ui.MegaHoresUnlock_pnl) handOutGet = ObjectOf(ui.MegaHoresUnlock_pnl->Get_btn);
        const auto* c = On<Collaction_pnl>(panel);
        if (!c) return;
        achievementPage = c->Achivement_pnl;
        megaPage = c->MegaHores_pnl;
        achievementTab = ObjectOf(c->Achivement_btn);
        if (c->AchivementParent && c->AchivementParent->ChildCount() > 0)
            if (const auto* card = On<AchivemantBox>(c->AchivementParent->Child(0))) firstClaim = ObjectOf(card->Get_btn);
        if (c->MegaHoresParent && c->MegaHoresParent->ChildCount() > 0)
            if (const auto* card = On<MegaHorseBox>(c->MegaHoresParent->Child(0)); card && !card->Hores.empty())
                firstMegaClaim = ObjectOf(card->Hores[0].Claim_btn);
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
            aim = {c.openButton, {}, 0.0f, giftPage};
            break;
        case 5:
            aim = {c.continueButton, {}, 0.0f, std::nullopt};
            break;
        case 6:
            aim = {ObjectOf(ui->GiftBox_Btn), {}, 0.0f, !settings};
            break;
        case 7:
            aim = {c.achievementTab, {}, 0.0f, collection && !giftPage};
            break;
        case 8:
            aim = {c.firstClaim, {}, 0.0f, Shown(c.achievementPage) && collection && !giftPage};
            break;
        case 9:
            aim = {c.firstMegaClaim, {}, 0.0f, Shown(c.megaPage) && collection && !giftPage};
            break;
        case 10:
            aim = {c.handOutGet, {}, 0.0f, Shown(c.megaPage) && collection && !giftPage};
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
