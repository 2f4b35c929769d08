// The collection panel: the gift-box page over it, the achievement and mega-horse pages with a
// card per track, the achievement badge and the tutorial's steps inside the collection.
#pragma once
#include "platform/Component.h"

class Button;
class GiftBox_pnl;

class Collaction_pnl : public ComponentOf<Collaction_pnl> {
public:
    class GiftBox_pnl* GiftBox_pnl = nullptr;  // the gift-box page
    SceneObject* AchivementParent = nullptr;   // child i: the achievement card of track i
    SceneObject* MegaHoresParent = nullptr;    // child i: the mega-horse card of track i
    Button* Achivement_btn = nullptr;          // tab to the achievement page; child 0 is its badge
    SceneObject* Achivement_pnl = nullptr;     // the achievement page
    SceneObject* MegaHores_pnl = nullptr;      // the mega-horse page

    // The achievement tab's own step (the page switch is bound beside it).
    void Achivment_btn_press();
    // Shows the gift-box page.
    void Gift_btn_press();

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    bool PageOpen(const SceneObject* page) const;
    void AssignCards();
    void ShowBadge();
};
