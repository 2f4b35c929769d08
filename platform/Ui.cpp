// UI model behaviour: presses, toggles, rectangles and the handler registry.
#include "platform/Ui.h"

#include <unordered_map>

#include "platform/Log.h"
#include "platform/Scene.h"

// Passes accepted presses to listeners, works out element rectangles and keeps handlers by name. A
// press counts only while the control is active and interactable; the control's own listeners run
// first, then the shared UiPresses hook. RectOf climbs the parents and applies Place from the
// outermost rectangle inwards, and SetPivotPoint solves the same equations for the offset.
// Register, Find and Clear share one map.
bool Button::Press() {
    if (!IsActiveAndEnabled() || !interactable) return false;
    auto listeners = onClick;  // a listener may change the list
    for (auto& f : listeners) GetScene()->Guard(this, "onClick", f);
    if (UiPresses::onPressed) UiPresses::onPressed();
    return true;
}

void Button::SetSprite(const std::string& sprite) {
    if (auto* img = Object()->GetComponent<Image>(); img && img->sprite != sprite) img->sprite = sprite;
}

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    // Stored before the listeners run, so a listener that reads IsOn() sees the new state and one
    // that sets the same value again returns at once.
    isOn_ = on;
    auto listeners = onValueChanged;
    for (auto& f : listeners) {
        if (GetScene())
            GetScene()->Guard(this, "onValueChanged", [&] { f(on); });
        else
            f(on);
    }
}

bool Toggle::Press() {
    if (!IsActiveAndEnabled() || !interactable) return false;
    SetIsOn(!isOn_);
    if (UiPresses::onPressed) UiPresses::onPressed();
    return true;
}

namespace {
// The rectangle a parent lends its elements: a canvas's whole reference area, the placed rectangle of
// one with a rect transform, else (no parent, or a plain object) the reference screen. One lookup of
// each kind per level of the chain.
UiRect ParentRect(const SceneObject* parent) {
    if (!parent) return {0, 0, 540, 960};
    if (const Canvas* canvas = parent->GetComponent<Canvas>()) return {0, 0, canvas->referenceSize.x, canvas->referenceSize.y};
    const RectTransform* rt = parent->GetComponent<RectTransform>();
    if (!rt) return {0, 0, 540, 960};
    return RectTransform::Place(rt, ParentRect(parent->Parent()));
}
}  // namespace

UiRect Canvas::RectOf(const SceneObject& element) {
    if (const Canvas* canvas = element.GetComponent<Canvas>()) return {0, 0, canvas->referenceSize.x, canvas->referenceSize.y};
    return RectTransform::Place(element.GetComponent<RectTransform>(), ParentRect(element.Parent()));
}

UiRect RectTransform::Place(const RectTransform* rt, const UiRect& p) {
    if (!rt) return p;
    const float ax0 = p.x + p.w * rt->anchorMin.x, ay0 = p.y + p.h * rt->anchorMin.y;
    const float ax1 = p.x + p.w * rt->anchorMax.x, ay1 = p.y + p.h * rt->anchorMax.y;
    // sizeDelta adds to the span between the anchors: on a 540 wide parent, anchors 0 and 1 with
    // -40 give 500, while equal anchors give sizeDelta alone.
    const float w = (ax1 - ax0) + rt->sizeDelta.x;
    const float h = (ay1 - ay0) + rt->sizeDelta.y;
    // The pivot sits at the anchors' reference point plus the offset.
    const float refX = ax0 + (ax1 - ax0) * rt->pivot.x + rt->anchoredPosition.x;
    const float refY = ay0 + (ay1 - ay0) * rt->pivot.y + rt->anchoredPosition.y;
    return {refX - w * rt->pivot.x, refY - h * rt->pivot.y, w, h};
}

void RectTransform::SetPivotPoint(Vector2 point, const UiRect& p) {
    const float ax0 = p.x + p.w * anchorMin.x, ay0 = p.y + p.h * anchorMin.y;
    const float ax1 = p.x + p.w * anchorMax.x, ay1 = p.y + p.h * anchorMax.y;
    // With anchors and pivot at 0.5 in a 540 x 960 parent, point (300, 500) gives the offset (30,
    // 20).
    anchoredPosition = {point.x - (ax0 + (ax1 - ax0) * pivot.x), point.y - (ay0 + (ay1 - ay0) * pivot.y)};
}

namespace {
std::unordered_map<std::string, UiBindings::Handler>& Handlers() {
    static std::unordered_map<std::string, UiBindings::Handler> h;
    return h;
}
}  // namespace

void UiBindings::Register(const std::string& name, Handler handler) { Handlers()[name] = std::move(handler); }

// The pointer refers into the map: it survives later registrations, though the same name replaces
// the handler behind it, and Clear() leaves it dangling.
const UiBindings::Handler* UiBindings::Find(const std::string& name) {
    auto it = Handlers().find(name);
    return it == Handlers().end() ? nullptr : &it->second;
}

void UiBindings::Clear() { Handlers().clear(); }
