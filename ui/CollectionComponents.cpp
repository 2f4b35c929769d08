// Content readers for the collection: the panel and its pages, the cards and their rows, the
// mega-horse panels. Card buttons are wired to their own card when the content is read.
#include "ui/CollectionComponents.h"

#include "platform/SceneLoader.h"
#include "platform/Ui.h"
#include "ui/AchivemantBox.h"
#include "ui/Collaction_pnl.h"
#include "ui/GiftBox_pnl.h"
#include "ui/MegaHorseBox.h"
#include "ui/MegaHorseUnlock_pnl.h"
#include "ui/MegaHores_pnl.h"
#include "ui/UiManager.h"

namespace {

// No reference is demanded here, because Collaction_pnl tests each of these pointers before using
// it. A new field needs the same test there or a check here.
void ReadCollection(SceneObject& o, const Fields& f, SceneLoader& loader) {
    auto* c = o.AddComponent<Collaction_pnl>();
    loader.Ref(f, "GiftBox_pnl", c->GiftBox_pnl);
    loader.Ref(f, "AchivementParent", c->AchivementParent);
    loader.Ref(f, "MegaHoresParent", c->MegaHoresParent);
    loader.Ref(f, "Achivement_btn", c->Achivement_btn);
    loader.Ref(f, "Achivement_pnl", c->Achivement_pnl);
    loader.Ref(f, "MegaHores_pnl", c->MegaHores_pnl);
}

// Opan_btn gets no listener in this reader; the press reaches the panel through the
// "GiftBox_pnl.Opan_btn_press" binding registered below.
void ReadGiftBox(SceneObject& o, const Fields& f, SceneLoader& loader) {
    auto* g = o.AddComponent<GiftBox_pnl>();
    loader.Ref(f, "Parts_txt", g->Parts_txt);
    loader.Ref(f, "msg_txt", g->msg_txt);
    loader.Ref(f, "Price_txt", g->Price_txt);
    loader.Ref(f, "Opan_btn", g->Opan_btn);
    loader.Ref(f, "megaHores_Pnl", g->megaHores_Pnl);
    // The two sprites are kept as text and read at once, unlike the scene references around them,
    // which go through Ref.
    g->_videoSprite = f.String("_videoSprite");
    g->normalSprite = f.String("normalSprite");
    loader.Ref(f, "openButtonImg", g->openButtonImg);
}

void ReadMegaHoresPanel(SceneObject& o, const Fields& f, SceneLoader& loader) {
    auto* m = o.AddComponent<MegaHores_pnl>();
    loader.Ref(f, "Hores_ic", m->Hores_ic);
    loader.Ref(f, "Value_txt", m->Value_txt);
    loader.Ref(f, "Value_slider", m->Value_slider);
    // Con_btn is only stored; neither this reader nor RegisterBindings attaches a press to it.
    loader.Ref(f, "Con_btn", m->Con_btn);
}

// Each content row becomes one entry of Hores at the same index, and that index is the number its
// claim button later sends.
void ReadMegaHorseBox(SceneObject& o, const Fields& f, SceneLoader& loader) {
    auto* box = o.AddComponent<MegaHorseBox>();
    box->GetBtn_Active_Spr = f.String("GetBtn_Active_Spr");
    box->GetBtn_Deactive_Spr = f.String("GetBtn_Deactive_Spr");
    const std::vector<Fields> rows = f.List("Hores");
    box->Hores.resize(rows.size());  // sized before the references into it are taken
    for (size_t i = 0; i < rows.size(); ++i) {
        MegaHorseBox::HoresRow& row = box->Hores[i];
        loader.Ref(rows[i], "MapName_txt", row.MapName_txt);
        loader.Ref(rows[i], "Hores_ic", row.Hores_ic);
        loader.Ref(rows[i], "Value_txt", row.Value_txt);
        loader.Ref(rows[i], "Claim_btn", row.Claim_btn);
    }
    // Listeners are added in the deferred step, where the Claim_btn references are read back from
    // the rows. A row without a button is skipped but still counts, so the button of the third row
    // sends 2 whatever the rows before it hold.
    loader.Defer([box] {
        for (size_t i = 0; i < box->Hores.size(); ++i)
            if (Button* claim = box->Hores[i].Claim_btn)
                claim->AddListener([box, no = static_cast<int32_t>(i)] { box->Claim_btn_press(no); });
    });
}

// Get_btn is stored without a listener; its press arrives through the
// "MegaHorseUnlock_pnl.Get_btn_press" binding.
void ReadMegaHorseUnlock(SceneObject& o, const Fields& f, SceneLoader& loader) {
    auto* u = o.AddComponent<MegaHorseUnlock_pnl>();
    loader.Ref(f, "Horse_ic", u->Horse_ic);
    loader.Ref(f, "Pricevalue_txt", u->Pricevalue_txt);
    loader.Ref(f, "Get_btn", u->Get_btn);
}

// There is one such card per track, so the claim button is tied to its own card here rather than
// to a shared binding name.
void ReadAchievementCard(SceneObject& o, const Fields& f, SceneLoader& loader) {
    auto* a = o.AddComponent<AchivemantBox>();
    loader.Ref(f, "MapName_txt", a->MapName_txt);
    loader.Ref(f, "CurrantBonusSpeed_txt", a->CurrantBonusSpeed_txt);
    loader.Ref(f, "Map_ic", a->Map_ic);
    loader.Ref(f, "CurrantSpeed_txt", a->CurrantSpeed_txt);
    loader.Ref(f, "CurrantSpeed_Slider", a->CurrantSpeed_Slider);
    loader.Ref(f, "CurrantSpeed_Star_Slider", a->CurrantSpeed_Star_Slider);
    loader.Ref(f, "Get_btn", a->Get_btn);
    a->GetBtn_Active_Spr = f.String("GetBtn_Active_Spr");
    a->GetBtn_Deactive_Spr = f.String("GetBtn_Deactive_Spr");
    const std::string where = f.Where();
    loader.Defer([a, where] {
        // The slider is required because AchivemantBox::Update enables the claim button only when
        // the slider stands at its maximum; without one the button would stay disabled.
        if (!a->CurrantSpeed_Slider) throw ContentError(where + ".CurrantSpeed_Slider: expected the progress slider");
        // The button itself is optional. The lambda holds the card's pointer, so a press claims
        // for the track currently assigned to that card.
        if (a->Get_btn) a->Get_btn->AddListener([a] { a->Get_btn_press(); });
    });
}

// These names serve the panels that exist once. Each handler looks its panel up at the moment of
// the press, does nothing when it is not found, and ignores the text argument.
void RegisterBindings() {
    using Arg = const std::string&;
    UiBindings::Register("Collaction_pnl.Achivment_btn_press", [](Arg) {
        if (auto* c = UiManager::PanelComponent<Collaction_pnl>(&UiManager::Collaction_pnl)) c->Achivment_btn_press();
    });
    UiBindings::Register("Collaction_pnl.Gift_btn_press", [](Arg) {
        if (auto* c = UiManager::PanelComponent<Collaction_pnl>(&UiManager::Collaction_pnl)) c->Gift_btn_press();
    });
    UiBindings::Register("GiftBox_pnl.Opan_btn_press", [](Arg) {
        if (auto* g = UiManager::PanelComponent<GiftBox_pnl>(&UiManager::GiftBox_Pnl)) g->Opan_btn_press();
    });
    UiBindings::Register("MegaHorseUnlock_pnl.Get_btn_press", [](Arg) {
        // The unlock panel is reached directly through UiManager::inst, so both the manager and
        // its panel pointer are tested first.
        if (UiManager::inst && UiManager::inst->MegaHoresUnlock_pnl) UiManager::inst->MegaHoresUnlock_pnl->Get_btn_press();
    });
}
}  // namespace

// The type names are the ones content uses, so they must stay as they are even if a class is
// renamed. The press bindings are registered in the same call, so one call sets up both.
void RegisterCollectionComponents() {
    SceneLoader::RegisterType("Collaction_pnl", ReadCollection);
    SceneLoader::RegisterType("GiftBox_pnl", ReadGiftBox);
    SceneLoader::RegisterType("MegaHores_pnl", ReadMegaHoresPanel);
    SceneLoader::RegisterType("MegaHorseBox", ReadMegaHorseBox);
    SceneLoader::RegisterType("MegaHorseUnlock_pnl", ReadMegaHorseUnlock);
    SceneLoader::RegisterType("AchivemantBox", ReadAchievementCard);
    RegisterBindings();
}
