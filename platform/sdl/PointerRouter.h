// Where a click or touch goes: to the top-most interface element under it that takes pointers
// (a button or switch is pressed, a disabled one swallows the click, a picture takes it as a tap
// of its object), and when no element is there, into the scene by a ray from the main camera,
// as a tap of the hit object and of its parents.
#pragma once
#include <vector>

#include "platform/Math.h"
#include "platform/sdl/UiLayout.h"

class Scene;

struct PointerResult {
    enum class Kind { None, Pressed, Refused, UiTap, SceneTap } kind = Kind::None;
    SceneObject* target = nullptr;
};

class PointerRouter {
public:
    // `pixel` is the point in window pixels from the bottom left; `nodes` the current layout.
    static PointerResult Click(Scene& scene, const std::vector<UiNode>& nodes, Vector2 pixel);
    // The node that would take a click at `pixel`, or null.
    static const UiNode* HitElement(const std::vector<UiNode>& nodes, Vector2 pixel);
    // Hides the top-most open panel (Escape); returns it, or null when none is open.
    static SceneObject* CloseTopPanel(const std::vector<UiNode>& nodes);
};
