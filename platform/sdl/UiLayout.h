// The interface elements to draw, in draw order (hierarchy order, children over their parents,
// inactive ones left out), each with its rectangle in canvas reference pixels and the factor that
// turns those into window pixels. Drawing and pointer hits both read this list.
#pragma once
#include <vector>

#include "platform/Ui.h"

class Scene;

// How an element and its children turn: the element's own z rotation (and its parents') about its
// pivot, as p' = (a x + c y + tx, b x + d y + ty) in reference pixels. Layout stays unturned.
struct UiTurn {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    bool Identity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }
    Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
};

struct UiNode {
    SceneObject* object = nullptr;
    UiRect rect;          // reference pixels, bottom-left origin
    float scale = 1;      // window pixels per reference pixel
    bool disabled = false;  // inside a button that is not interactable
    UiTurn turn;
};

class UiLayout {
public:
    // Every canvas root (an active root object with a Canvas) and its active elements. A UiPointer
    // and its children move to just above the open panel that holds its target, or just under the
    // first open panel when no open panel holds it.
    static std::vector<UiNode> Build(Scene& scene, int pixelWidth, int pixelHeight);
    // The canvas size that fills a window with the aspect of `pixels` while keeping the
    // reference width or height (whichever fits), like a phone layout scaled to any window.
    static Vector2 FittedSize(Vector2 reference, int pixelWidth, int pixelHeight);
};
