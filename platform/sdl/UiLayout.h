// The interface elements to draw, in draw order (hierarchy order, children over their parents,
// inactive ones left out), each with its rectangle in canvas reference pixels and the factor that
// turns those into window pixels. Drawing and pointer hits both read this list.
#pragma once
#include <vector>

#include "platform/Ui.h"

class Scene;

struct UiNode {
    SceneObject* object = nullptr;
    UiRect rect;          // reference pixels, bottom-left origin
    float scale = 1;      // window pixels per reference pixel
    bool disabled = false;  // inside a button that is not interactable
};

class UiLayout {
public:
    // Every canvas root (an active root object with a Canvas) and its active elements.
    static std::vector<UiNode> Build(Scene& scene, int pixelWidth, int pixelHeight);
    // The canvas size that fills a window with the aspect of `pixels` while keeping the
    // reference width or height (whichever fits), like a phone layout scaled to any window.
    static Vector2 FittedSize(Vector2 reference, int pixelWidth, int pixelHeight);
};
