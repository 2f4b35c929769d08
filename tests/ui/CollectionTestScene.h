// The collection built in code over the main-screen fixture: three tracks (two owned) of three mega
// horses each, the collection panel with its gift-box page, achievement and mega-horse pages and a
// card per track, and the part and hand-out panels.
#pragma once
#include <string>
#include <vector>

#include "UiTestScene.h"
#include "tracks/HoresController.h"
#include "ui/AchivemantBox.h"
#include "ui/Collaction_pnl.h"
#include "ui/GiftBox_pnl.h"
#include "ui/MegaHorseBox.h"
#include "ui/MegaHorseUnlock_pnl.h"
#include "ui/MegaHores_pnl.h"

// Builds a complete collection on top of a UiTestScene and keeps pointers to the parts a test
// presses or inspects. The constructor first gives each track its mega-horse records, then builds
// the panels and cards that show them, and finally runs one frame so the components start. A test
// changes a record through Mega or Complete, opens the collection, and runs Frame for the panels
// to react. It is a plain class and not a gtest fixture, so a fixture or a test body holds it as a
// member or a local.
class CollectionTestScene {
public:
    static constexpr int kSlots = 3;
    // Indexed by slot, so slot 0 is a Big_horse on each track.
    inline static const char* kKinds[kSlots] = {"Big_horse", "Fast_horse", "Black_horse"};

    CollectionTestScene() {
        s.Map(1).ThisIslocked = false;  // tracks 0 and 1 owned, track 2 not
        SceneObject* templates = s.scene.CreateObject("Templates");
        // Closed before the templates are added, so they are not active horses in the scene.
        templates->SetActive(false);
        for (int k = 0; k < kSlots; ++k) {
            SceneObject* t = s.scene.CreateObject(std::string("Mega_") + kKinds[k], templates);
            t->tag = kKinds[k];
            t->AddComponent<HoresController>()->TargetRadios = 1;
            horseTemplates.push_back(t);
        }
        for (size_t i = 0; i < s.tracks.size(); ++i) {
            MapManagment* m = s.tracks[i];
            m->SpawnPos = s.scene.CreateObject("SpawnPos", m->Object());
            m->Targets = {s.scene.CreateObject("W0", m->Object())};
            m->Targets[0]->Local().position = {5, 0, 0};
            for (int k = 0; k < kSlots; ++k) {
                MagaHores h;
                // Track index, then slot: Horse12 is track 1, slot 2. The picture name follows
                // from it, so a wrong card or row shows in the text and the picture alike.
                h.Name = "Horse" + std::to_string(i) + std::to_string(k);
                h.MegaHores_ic = "mega_" + h.Name;
                // The tracks share the same three templates; a record points at its template and
                // has no horse of its own yet.
                h.Horse_pb = horseTemplates[k];
                h.mapManagment = m;
                // Slots 0, 1 and 2 need 2, 3 and 4 parts.
                h.UnloackValue = 2 + k;
                // Track 1, slot 2 gives 100 * 3 * 2 = 600. Amounts can coincide between tracks:
                // track 0, slot 1 and track 1, slot 0 both give 200, so a coin total alone does
                // not tell those two apart.
                h.GiftCoins = 100 * (k + 1) * static_cast<int32_t>(i + 1);
                // Bound under the track object's name before the copy into the list, so the record
                // that Mega returns is a copy of the bound one.
                h.Bind(m->Object()->name);
                m->mapData.MagaHoresList.push_back(h);
            }
        }
        // BuildPanels links the part panel into giftBox, which BuildCollection creates, so the two
        // cannot change places.
        BuildCollection();
        BuildPanels();
        // The frame has to come before the cancel: calls that components schedule as they start
        // would outlast an earlier cancel.
        s.scene.Frame(1.0f / 60);
        s.gm->CancelInvoke();  // no random offers or bonus coins in these tests
    }

    // The reference points into the track's own list, so a write through it changes what the cards
    // read. Neither index is checked, and adding to the list can leave the reference dangling.
    MagaHores& Mega(size_t track, int slot) { return s.tracks[track]->mapData.MagaHoresList[static_cast<size_t>(slot)]; }
    // Fills a mega horse's parts.
    void Complete(size_t track, int slot) { Mega(track, slot).CurrantValue = Mega(track, slot).UnloackValue; }
    void OpenCollection() { collection->Object()->SetActive(true); }
    void Frame() { s.scene.Frame(1.0f / 60); }

    // Declared first, so it exists before the constructor body runs and outlives the pointers
    // below, which point at objects it owns.
    UiTestScene s{{{"Meadow"}, {"Riverside"}, {"Hilltop"}}};
    std::vector<SceneObject*> horseTemplates;
    Collaction_pnl* collection = nullptr;
    GiftBox_pnl* giftBox = nullptr;
    MegaHores_pnl* partPanel = nullptr;
    MegaHorseUnlock_pnl* unlock = nullptr;
    std::vector<AchivemantBox*> achievementCards;
    std::vector<MegaHorseBox*> megaCards;

private:
    // A closed object is switched off before its caller adds components to it, so opening it in a
    // test is the first time those components become active.
    SceneObject* Make(const std::string& name, SceneObject* parent, bool active = true) {
        SceneObject* o = s.scene.CreateObject(name, parent);
        o->AddComponent<RectTransform>();
        if (!active) o->SetActive(false);
        return o;
    }
    Text* MakeText(const std::string& name, SceneObject* parent) { return Make(name, parent)->AddComponent<Text>(); }
    Button* MakeButton(const std::string& name, SceneObject* parent, bool active = true) {
        SceneObject* o = Make(name, parent, active);
        // BuildCollection later fetches this Image from the open button for openButtonImg.
        o->AddComponent<Image>();
        return o->AddComponent<Button>();
    }
    Slider* MakeSlider(const std::string& name, SceneObject* parent, float mx) {
        auto* sl = Make(name, parent)->AddComponent<Slider>();
        sl->SetRange(0, mx);
        return sl;
    }

    void BuildCollection() {
        SceneObject* root = s.ui->Object();
        SceneObject* panel = Make("Collaction_pnl", root, false);
        collection = panel->AddComponent<Collaction_pnl>();
        Collaction_pnl& c = *collection;
        c.Achivement_btn = MakeButton("Achivement_btn", panel);
        // The badge is assigned to no field, so code that wants it has to find it through the
        // button's children. The text under Opan_btn is the same.
        Make("Achivement_Badge", c.Achivement_btn->Object(), false);
        c.Achivement_pnl = Make("Achivement_pnl", panel, false);
        c.AchivementParent = Make("AchivementParent", c.Achivement_pnl);
        // Built open while the achievement page is closed, so the mega-horse page is the one in
        // view at first.
        c.MegaHores_pnl = Make("MegaHoresList_pnl", panel);
        c.MegaHoresParent = Make("MegaHoresParent", c.MegaHores_pnl);
        for (size_t i = 0; i < s.tracks.size(); ++i) {
            const std::string a = "AchivemantBox_" + std::to_string(i);
            auto* card = Make(a, c.AchivementParent)->AddComponent<AchivemantBox>();
            card->MapName_txt = MakeText(a + "_MapName_txt", card->Object());
            card->CurrantBonusSpeed_txt = MakeText(a + "_CurrantBonusSpeed_txt", card->Object());
            card->Map_ic = Make(a + "_Map_ic", card->Object())->AddComponent<Image>();
            card->CurrantSpeed_txt = MakeText(a + "_CurrantSpeed_txt", card->Object());
            // 100 is the full bar: the tutorial tests fill it by setting
            // CurrantSpeedBonus_sliderValue to 100.
            card->CurrantSpeed_Slider = MakeSlider(a + "_CurrantSpeed_Slider", card->Object(), 100);
            card->CurrantSpeed_Star_Slider = MakeSlider(a + "_CurrantSpeed_Star_Slider", card->Object(), 5);
            card->Get_btn = MakeButton(a + "_Get_btn", card->Object());
            // The pointer is captured by value because `card` is local to the loop pass and the
            // listener outlives it.
            card->Get_btn->AddListener([card] { card->Get_btn_press(); });
            card->GetBtn_Active_Spr = "button_green";
            card->GetBtn_Deactive_Spr = "button_grey";
            achievementCards.push_back(card);

            const std::string m = "MegaHorseBox_" + std::to_string(i);
            auto* box = Make(m, c.MegaHoresParent)->AddComponent<MegaHorseBox>();
            box->GetBtn_Active_Spr = "button_green";
            box->GetBtn_Deactive_Spr = "button_grey";
            for (int k = 0; k < kSlots; ++k) {
                const std::string r = m + "_Row_" + std::to_string(k);
                SceneObject* row = Make(r, box->Object());
                MegaHorseBox::HoresRow h;
                h.MapName_txt = MakeText(r + "_Name_txt", row);
                h.Hores_ic = Make(r + "_ic", row)->AddComponent<Image>();
                h.Value_txt = MakeText(r + "_Value_txt", row);
                // Starts hidden, so a claim button in view was shown by the box itself.
                h.Claim_btn = MakeButton(r + "_Claim_btn", row, false);
                // The row number is the slot number, so row k claims the mega horse in slot k.
                h.Claim_btn->AddListener([box, k] { box->Claim_btn_press(k); });
                box->Hores.push_back(h);
            }
            megaCards.push_back(box);
        }
        SceneObject* page = Make("GiftBox_Pnl", panel, false);
        giftBox = page->AddComponent<GiftBox_pnl>();
        giftBox->Parts_txt = MakeText("GiftBox_Parts_txt", page);
        giftBox->msg_txt = MakeText("GiftBox_msg_txt", page);
        giftBox->Price_txt = MakeText("GiftBox_Price_txt", page);
        giftBox->Opan_btn = MakeButton("Opan_btn", page);
        MakeText("Opan_txt", giftBox->Opan_btn->Object());
        giftBox->openButtonImg = giftBox->Opan_btn->Object()->GetComponent<Image>();
        giftBox->_videoSprite = "button_video";
        giftBox->normalSprite = "button_green";
        c.GiftBox_pnl = giftBox;
        // The UiManager is given the page objects, while the collection panel is given the
        // GiftBox_pnl component.
        s.ui->Collaction_pnl = panel;
        s.ui->GiftBox_Pnl = page;
    }

    // These two panels hang from the UiManager's object and not from the collection, so they can
    // be open while the collection is closed.
    void BuildPanels() {
        SceneObject* root = s.ui->Object();
        SceneObject* part = Make("MegaHores_Pnl", root, false);
        partPanel = part->AddComponent<MegaHores_pnl>();
        partPanel->Hores_ic = Make("MegaHores_Hores_ic", part)->AddComponent<Image>();
        partPanel->Value_txt = MakeText("MegaHores_Value_txt", part);
        partPanel->Value_slider = MakeSlider("MegaHores_Value_slider", part, 1);
        partPanel->Con_btn = MakeButton("Con_btn", part);
        giftBox->megaHores_Pnl = partPanel;
        s.ui->MegaHores_Pnl = part;

        SceneObject* hand = Make("MegaHoresUnlock_pnl", root, false);
        unlock = hand->AddComponent<MegaHorseUnlock_pnl>();
        unlock->Horse_ic = Make("MegaHoresUnlock_Horse_ic", hand)->AddComponent<Image>();
        unlock->Pricevalue_txt = MakeText("MegaHoresUnlock_Pricevalue_txt", hand);
        // No listener is attached here; the tutorial test calls unlock->Get_btn_press itself.
        unlock->Get_btn = MakeButton("MegaHoresUnlock_Get_btn", hand);
        s.ui->MegaHoresUnlock_pnl = unlock;
    }
};
