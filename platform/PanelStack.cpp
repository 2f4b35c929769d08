// Open panels: who owns a press, and the queue of panels waiting to open.
#include "platform/PanelStack.h"

#include "platform/Model.h"
#include "platform/Scene.h"
#include "platform/Ui.h"

namespace {
long nextOrder = 0;

// Visits the panels of every canvas in draw order (canvas roots, then depth first); `openOnly`
// skips hidden subtrees.
template <class Visit>
void ForEachPanel(SceneObject* o, bool openOnly, Visit& visit) {
    if (openOnly && !o->ActiveInHierarchy()) return;
    if (Panel* p = o->GetComponent<Panel>()) visit(*p);
    for (auto& child : o->Children()) ForEachPanel(child.get(), openOnly, visit);
}
template <class Visit>
void ForEachPanel(Scene& scene, bool openOnly, Visit visit) {
    for (SceneObject* root : scene.Roots())
        if (root->GetComponent<Canvas>()) ForEachPanel(root, openOnly, visit);
}

// Some open panel that is `panel` itself or one it does not lie inside (a page inside an open
// panel opens over it at once).
bool Blocked(Scene& scene, const SceneObject& panel) {
    bool blocked = false;
    ForEachPanel(scene, true, [&](Panel& p) { blocked = blocked || !PanelStack::IsInside(&panel, p.Object()) || p.Object() == &panel; });
    return blocked;
}

// The waiting request asked first, on any panel of the canvases (hidden ones too).
Panel* OldestWaiting(Scene& scene) {
    Panel* best = nullptr;
    ForEachPanel(scene, false, [&](Panel& p) {
        if (!p.waiting.empty() && (!best || p.waiting.front().order < best->waiting.front().order)) best = &p;
    });
    return best;
}

void Show(SceneObject& panel, const std::function<void()>& fill) {
    if (fill) fill();
    panel.SetActive(true);
}
}  // namespace

void Panel::OnEnable() {
    if (holdsTime && !counted_.on) ++openHolding, counted_.on = true;
}

void Panel::OnDisable() {
    if (counted_.on) --openHolding, counted_.on = false;
    // After the whole hide has run (the panel's own handlers pay on hiding), not in the middle of it.
    Invoke("OpenNextPanel", 0.0f, [this] { PanelStack::OpenNext(*GetScene()); });
}

bool PanelStack::IsInside(const SceneObject* o, const SceneObject* ancestor) {
    for (; o; o = o->Parent())
        if (o == ancestor) return true;
    return false;
}

SceneObject* PanelStack::TopOpen(Scene& scene) {
    SceneObject* top = nullptr;
    ForEachPanel(scene, true, [&](Panel& p) { top = p.Object(); });
    return top;
}

bool PanelStack::Admits(Scene& scene, const SceneObject* target) {
    SceneObject* top = TopOpen(scene);
    return !top || PanelStack::IsInside(target, top);
}

void PanelStack::Open(SceneObject& panel, std::function<void()> fill) {
    Scene* scene = panel.GetScene();
    Panel* marker = panel.GetComponent<Panel>();
    if (!scene || !marker || (!Blocked(*scene, panel) && !OldestWaiting(*scene))) {
        Show(panel, fill);
        return;
    }
    marker->waiting.push_back({nextOrder++, std::move(fill)});
}

void PanelStack::OpenNext(Scene& scene) {
    Panel* p = OldestWaiting(scene);
    if (!p || Blocked(scene, *p->Object())) return;
    Panel::Request r = std::move(p->waiting.front());
    p->waiting.pop_front();
    Show(*p->Object(), r.fill);
}

bool PanelStack::HoldsTime(Scene&) { return Panel::openHolding > 0; }

int PanelStack::Waiting(Scene& scene) {
    int n = 0;
    ForEachPanel(scene, false, [&](Panel& p) { n += static_cast<int>(p.waiting.size()); });
    return n;
}
