// Script actions that press interface controls the way a player would: a refused press (hidden
// or disabled control) is logged and changes nothing.
#include "app/UiScriptActions.h"

#include <string>
#include <vector>

#include "app/Script.h"
#include "platform/Log.h"
#include "platform/PanelStack.h"
#include "platform/Scene.h"
#include "platform/Ui.h"
#include "ui/UiManager.h"

namespace {
// The button of track `arg` on the track row, or null (logged) when there is none.
Button* TrackButton(const std::string& action, const std::string& arg) {
    int index = 0;
    UiManager* ui = UiManager::inst;
    if (!Script::ParseIndex(arg, index) || !ui || index < 0 || index >= static_cast<int>(ui->AllLevel_btn_List.size()) ||
        !ui->AllLevel_btn_List[static_cast<size_t>(index)]) {
        Log::Error(action + " " + arg + ": no such track button");
        return nullptr;
    }
    return ui->AllLevel_btn_List[static_cast<size_t>(index)];
}

void PressButton(const std::string& what, Button* b) {
    if (!b->Object()->ActiveInHierarchy()) {
        Log::Error(what + ": refused, the button is not shown");
        return;
    }
    if (!b->interactable || !b->Enabled()) {
        Log::Error(what + ": refused, the button is not interactable");
        return;
    }
    if (Scene* scene = b->GetScene(); scene && !PanelStack::Admits(*scene, b->Object())) {
        Log::Error(what + ": refused, behind the open panel " + PanelStack::TopOpen(*scene)->name);
        return;
    }
    b->Press();
}
}  // namespace

void RegisterUiScriptActions() {
    Script::RegisterAction("toggle", 1, [](const std::vector<std::string>& a, ScriptContext& ctx) {
        SceneObject* o = ctx.scene.FindAny(a[0]);
        auto* t = o ? o->GetComponent<Toggle>() : nullptr;
        if (!t) {
            Log::Error("toggle " + a[0] + ": no such switch");
            return;
        }
        if (!o->ActiveInHierarchy() || !t->interactable || !t->Enabled()) {
            Log::Error("toggle " + a[0] + ": refused, the switch is not shown or not interactable");
            return;
        }
        if (!PanelStack::Admits(ctx.scene, o)) {
            Log::Error("toggle " + a[0] + ": refused, behind the open panel " + PanelStack::TopOpen(ctx.scene)->name);
            return;
        }
        t->Press();
    });
    // The track's own button selects it.
    Script::RegisterAction("select-track", 1, [](const std::vector<std::string>& a, ScriptContext&) {
        if (Button* b = TrackButton("select-track", a[0])) PressButton("select-track " + a[0], b);
    });
    // Its buy badge (child 4) buys it; the badge is shown only while the track can be bought.
    Script::RegisterAction("buy-track", 1, [](const std::vector<std::string>& a, ScriptContext&) {
        Button* b = TrackButton("buy-track", a[0]);
        if (!b) return;
        SceneObject* badge = b->Object()->Child(4);
        Button* buy = badge ? badge->GetComponent<Button>() : nullptr;
        if (!buy) {
            Log::Error("buy-track " + a[0] + ": the track button has no buy badge");
            return;
        }
        PressButton("buy-track " + a[0], buy);
    });
}
