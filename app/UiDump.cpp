// Collects every UI element: keyed by name, or by path where names repeat.
#include "app/UiDump.h"

#include <fstream>
#include <iostream>
#include <map>

#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Ui.h"

namespace {
bool IsUiElement(const SceneObject& o) {
    return o.GetComponent<RectTransform>() || o.GetComponent<Text>() || o.GetComponent<Image>() ||
           o.GetComponent<Button>() || o.GetComponent<Slider>() || o.GetComponent<Toggle>() ||
           o.GetComponent<Scrollbar>() || o.GetComponent<Canvas>();
}

// Depth-first, parent before children. An object without a UI component is left out of the list,
// but its children are still visited, so elements grouped under a plain object are found.
void Collect(const SceneObject& o, std::vector<const SceneObject*>& out) {
    if (IsUiElement(o)) out.push_back(&o);
    for (auto& c : o.Children()) Collect(*c, out);
}
}  // namespace

nlohmann::json DumpUi(const Scene& scene) {
    std::vector<const SceneObject*> elements;
    for (SceneObject* r : scene.Roots()) Collect(*r, elements);
    // Names are counted over all roots before any entry is written, because the key of the first
    // element with a name already depends on whether another follows.
    std::map<std::string, int> count;
    for (auto* e : elements) ++count[e->name];
    nlohmann::json out = nlohmann::json::object();
    for (auto* e : elements) {
        nlohmann::json j;
        j["active"] = e->ActiveInHierarchy();
        // Hidden elements keep their other state but get no "rect" or "turn", so a reader must
        // check "active" before using the position.
        if (e->ActiveInHierarchy()) {
            // Canvas pixels, bottom-left origin, by the same placement the window lays out with.
            const UiRect r = Canvas::RectOf(*e);
            j["rect"] = {r.x, r.y, r.w, r.h};
            // A turned element (the guide's hand): degrees about the axis out of the screen.
            if (!(e->Local().rotation == Quaternion{})) j["turn"] = e->Local().rotation.EulerAngles().z;
        }
        if (auto* t = e->GetComponent<Text>()) j["text"] = t->text;
        if (auto* s = e->GetComponent<Slider>()) {
            j["value"] = s->Value();
            j["min"] = s->minValue;
            j["max"] = s->maxValue;
        }
        // Slider, scrollbar and toggle share the key "value"; on an object with more than one of
        // them the later check overwrites the earlier.
        if (auto* sb = e->GetComponent<Scrollbar>()) j["value"] = sb->value;
        if (auto* b = e->GetComponent<Button>()) j["interactable"] = b->interactable;
        if (auto* tg = e->GetComponent<Toggle>()) {
            j["value"] = tg->IsOn();
            j["interactable"] = tg->interactable;
        }
        if (auto* img = e->GetComponent<Image>(); img && !img->sprite.empty()) j["sprite"] = img->sprite;
        // With two elements named "Close" the count is 2 and both go under their paths; a single
        // "Close" keeps its bare name.
        out[count[e->name] > 1 ? e->Path() : e->name] = j;
    }
    return out;
}

bool WriteUiDump(const Scene& scene, const std::string& path) {
    const std::string text = DumpUi(scene).dump(2) + "\n";
    if (path == "-") {
        std::cout << text << std::flush;
        return true;
    }
    std::ofstream f(path);
    if (f) f << text << std::flush;
    // The flush above pushes buffered text out first, so this one test catches a failed open as
    // well as a failed write.
    if (!f) {
        Log::Error("dump-ui: cannot write " + path);
        return false;
    }
    return true;
}
