// Open panels: who owns a press, and the queue of panels waiting to open.
#include "platform/PanelStack.h"

#include "platform/Model.h"
#include "platform/Scene.h"
#include "platform/Ui.h"

namespace {
long nextOrder = 0;

void LastOpen(SceneObject* o, SceneObject*& top) {
    if (!o->ActiveInHierarchy()) return;
    if (o->GetComponent<Panel>()) top = o;
    for (auto& child : o->Children()) LastOpen(child.get(), top);
}

// Some open panel that is not `panel` itself nor one it lies inside.
bool Blocked(Scene& scene, const SceneObject& panel) {
    SceneObject* top = PanelStack::TopOpen(scene);
    if (!top) return false;
    // Panels open at once over any panel they lie in; every open panel is checked, not just the top.
    bool blocked = false;
    std::function<void(SceneObject*)> walk = [&](SceneObject* o) {
        if (blocked || !o->ActiveInHierarchy()) return;
        if (o->GetComponent<Panel>() && !PanelStack::IsInside(&panel, o)) blocked = true;
        if (o == &panel) blocked = true;
        for (auto& child : o->Children()) walk(child.get());
    };
    for (SceneObject* root : scene.Roots())
        if (root->GetComponent<Canvas>()) walk(root);
    return blocked;
}

// The waiting request asked first, on any panel of the canvases (hidden ones too).
Panel* OldestWaiting(Scene& scene) {
    Panel* best = nullptr;
    std::function<void(SceneObject*)> walk = [&](SceneObject* o) {
        if (Panel* p = o->GetComponent<Panel>(); p && !p->waiting.empty())
            if (!best || p->waiting.front().order < best->waiting.front().order) best = p;
        for (auto& child : o->Children()) walk(child.get());
    };
    for (SceneObject* root : scene.Roots())
        if (root->GetComponent<Canvas>()) walk(root);
    return best;
}

void Show(SceneObject& panel, const std::function<void()>& fill) {
    if (fill) fill();
    panel.SetActive(true);
}
}  // namespace

void Panel::OnDisable() {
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
    for (SceneObject* root : scene.Roots())
        if (root->GetComponent<Canvas>()) LastOpen(root, top);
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

bool PanelStack::HoldsTime(Scene& scene) {
    bool holds = false;
    std::function<void(SceneObject*)> walk = [&](SceneObject* o) {
        if (holds || !o->ActiveInHierarchy()) return;
        if (const Panel* p = o->GetComponent<Panel>(); p && p->holdsTime) holds = true;
        for (auto& child : o->Children()) walk(child.get());
    };
    for (SceneObject* root : scene.Roots())
        if (root->GetComponent<Canvas>()) walk(root);
    return holds;
}

int PanelStack::Waiting(Scene& scene) {
    int n = 0;
    std::function<void(SceneObject*)> walk = [&](SceneObject* o) {
        if (Panel* p = o->GetComponent<Panel>()) n += static_cast<int>(p->waiting.size());
        for (auto& child : o->Children()) walk(child.get());
    };
    for (SceneObject* root : scene.Roots())
        if (root->GetComponent<Canvas>()) walk(root);
    return n;
}
