// The one rule for open panels: the top-most open panel owns every pointer press (its own controls
// act, everything else is swallowed), and a panel asked to open while another stands open waits its
// turn, so each request opens once and what a panel pays on closing is never overwritten.
#pragma once
#include <functional>

class Scene;
class SceneObject;

class PanelStack {
public:
    // The top-most open panel: the last one in draw order (canvas roots, then depth first), or null.
    static SceneObject* TopOpen(Scene& scene);
    // Whether a press on `target` may act: no panel is open, or `target` lies inside the top-most one.
    static bool Admits(Scene& scene, const SceneObject* target);
    // Opens `panel` now (running `fill` first, which sets what it shows) when no other open panel and
    // no earlier request stands in its way; otherwise keeps the request and opens it once the panels
    // before it have closed. A panel inside an open panel opens over it at once.
    static void Open(SceneObject& panel, std::function<void()> fill = {});
    // Opens the oldest waiting request when nothing stands in its way; runs after a panel closes.
    static void OpenNext(Scene& scene);
    // Whether an open panel holds the game's time (see Panel::holdsTime).
    static bool HoldsTime(Scene& scene);
    // Whether `o` is `ancestor` or lies under it.
    static bool IsInside(const SceneObject* o, const SceneObject* ancestor);
    // Requests waiting to open, for tests and the developer view.
    static int Waiting(Scene& scene);
};
