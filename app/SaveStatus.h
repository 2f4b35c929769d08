// The window's notices about the saved game: "Progress not saved" while saving fails, and the panel
// that offers the newest good backup when the saved game is damaged.
#pragma once
#include "platform/Component.h"

class SceneObject;
class Text;

class SaveStatus : public ComponentOf<SaveStatus> {
public:
    SceneObject* notice = nullptr;   // shown while saving fails
    SceneObject* panel = nullptr;    // shown while the saved game is refused as damaged
    Text* message = nullptr;         // the panel's text
    SceneObject* restore = nullptr;  // the restore button, shown when there is a good backup

    void Update() override;
    // The panel's buttons.
    void Restore();
    void Quit();

    static void Register();

private:
    bool filled_ = false;
};
