// Where a click or touch goes: to the top-most interface element under it that takes pointers
// (a button or switch is pressed, a disabled one swallows the click, a picture takes it as a tap
// of its object), and when no element is there, into the scene by a ray from the main camera,
// as a tap of the hit object and of its parents. While a panel is open, the top-most one owns
// every press (see PanelStack).
#pragma once
#include <vector>

#include "platform/Math.h"
#include "platform/sdl/UiLayout.h"

class Scene;

struct PointerResult {
    enum class Kind { None, Pressed, Refused, Swallowed, UiTap, SceneTap } kind = Kind::None;
    SceneObject* target = nullptr;
};

class PointerRouter {
public:
    // `pixel` is the point in window pixels from the bottom left; `nodes` the current layout.
    static PointerResult Click(Scene& scene, const std::vector<UiNode>& nodes, Vector2 pixel);
    // The node that would take a click at `pixel` (only among the elements inside `within` when
    // given), or null.
    static const UiNode* HitElement(const std::vector<UiNode>& nodes, Vector2 pixel, const SceneObject* within = nullptr);
    // Hides the top-most open panel (Escape); returns it, or null when none is open.
    static SceneObject* CloseTopPanel(Scene& scene);
};
