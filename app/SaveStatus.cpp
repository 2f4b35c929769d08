// The saved game's notices: shown from the run's save state, every frame.
#include "app/SaveStatus.h"

#include "app/GameSave.h"
#include "platform/PrefStore.h"
#include "platform/Scene.h"
#include "platform/SceneLoader.h"
#include "platform/Ui.h"

namespace {
void Show(SceneObject* o, bool on) {
    // Tolerates a reference the scene left unset, and calls SetActive only on a change, since
    // Update() comes through here each frame.
    if (o && o->ActiveSelf() != on) o->SetActive(on);
}

// Looks the component up again at each button press, so the bindings keep no pointer that a change
// of scene could leave dangling; null when the scene, the object or the component is missing.
SaveStatus* Find() {
    Scene* scene = Scene::Main();
    SceneObject* o = scene ? scene->Find("SaveStatus") : nullptr;
    return o ? o->GetComponent<SaveStatus>() : nullptr;
}
}  // namespace

void SaveStatus::Update() {
    GameSave* save = GameSave::Current();
    const bool damaged = save && save->Damaged();
    // The damage panel takes precedence: while it is up, failing saves are not announced as well.
    Show(notice, !damaged && PrefStore::Main().SaveFailing());
    Show(panel, damaged);
    // The text and the restore button are set once, on the first damaged frame, so a failure
    // message that Restore() writes later is not overwritten by the next Update().
    if (!damaged || filled_) return;
    filled_ = true;
    const bool backup = !save->GoodBackup().empty();
    if (message)
        message->text = backup ? "Your saved game cannot be read, so it was left as it is. Restore the newest good "
                                 "backup? Nothing you do now is saved until you do."
                               : "Your saved game cannot be read, so it was left as it is. There is no good backup "
                                 "to restore; nothing you do now is saved.";
    Show(restore, backup);
}

void SaveStatus::Restore() {
    GameSave* save = GameSave::Current();
    std::string why;
    if (save && !save->RestoreAndRestart(why) && message) message->text = "The backup could not be restored: " + why;
}

void SaveStatus::Quit() {
    if (GameSave* save = GameSave::Current(); save && save->quit) save->quit();
}

void SaveStatus::Register() {
    SceneLoader::RegisterType("SaveStatus", [](SceneObject& o, const Fields& f, SceneLoader& loader) {
        auto* s = o.AddComponent<SaveStatus>();
        loader.Ref(f, "notice", s->notice);
        loader.Ref(f, "panel", s->panel);
        loader.Ref(f, "message", s->message);
        loader.Ref(f, "restore", s->restore);
    });
    UiBindings::Register("SaveStatus.Restore", [](const std::string&) {
        if (SaveStatus* s = Find()) s->Restore();
    });
    UiBindings::Register("SaveStatus.Quit", [](const std::string&) {
        if (SaveStatus* s = Find()) s->Quit();
    });
}
