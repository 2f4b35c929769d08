// Canvas fitting.
#include "platform/sdl/CanvasFitter.h"

#include "platform/Scene.h"
#include "platform/Ui.h"
#include "platform/sdl/UiLayout.h"

// Recomputes the reference size of canvases on root objects from the window's pixel size.
void CanvasFitter::Fit(Scene& scene, int pixelWidth, int pixelHeight) {
    for (SceneObject* root : scene.Roots()) {
        Canvas* c = root->GetComponent<Canvas>();
        if (!c) continue;
        // Only the first fit stores the size, so repeated fits never compound.
        auto [it, added] = designed_.try_emplace(root->Id(), c->referenceSize);
        c->referenceSize = UiLayout::FittedSize(it->second, pixelWidth, pixelHeight);
    }
}
