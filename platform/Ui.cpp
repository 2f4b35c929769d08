// UI model behaviour: presses, toggles, rectangles and the handler registry.
#include "platform/Ui.h"

#include <unordered_map>
#include <vector>

#include "platform/Log.h"
#include "platform/Scene.h"

bool Button::Press() {
    if (!IsActiveAndEnabled() || !interactable) return false;
    auto listeners = onClick;  // a listener may change the list
    for (auto& f : listeners) GetScene()->Guard(this, "onClick", f);
    if (UiPresses::onPressed) UiPresses::onPressed();
    return true;
}

void Button::SetSprite(const std::string& sprite) {
    if (auto* img = Object()->GetComponent<Image>()) img->sprite = sprite;
}

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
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
// The first canvas and the first rect transform of an object, in one pass over its components.
struct LayoutParts {
    const Canvas* canvas = nullptr;
    const RectTransform* rect = nullptr;
    explicit LayoutParts(const SceneObject& o) {
        for (const auto& c : o.Components()) {
            if (!canvas && c->IsKind(Canvas::KindKey())) canvas = static_cast<const Canvas*>(c.get());
            if (!rect && c->IsKind(RectTransform::KindKey())) rect = static_cast<const RectTransform*>(c.get());
        }
    }
};
}  // namespace

UiRect Canvas::RectOf(const SceneObject& element) {
    // Up to the canvas (or the first parent that is not laid out), then placed back down in order.
    // The chain lives on the stack; only an element nested deeper than that spills into `deeper`.
    constexpr size_t kNear = 16;
    const RectTransform* near[kNear];
    size_t depth = 0;
    std::vector<const RectTransform*> deeper;
    UiRect p{0, 0, 540, 960};
    const SceneObject* o = &element;
    LayoutParts parts(*o);
    for (;;) {
        if (parts.canvas) {
            p = {0, 0, parts.canvas->referenceSize.x, parts.canvas->referenceSize.y};
            break;
        }
        if (depth < kNear)
            near[depth++] = parts.rect;
        else
            deeper.push_back(parts.rect);
        const SceneObject* parent = o->Parent();
        if (!parent) break;
        LayoutParts up(*parent);
        if (!up.rect && !up.canvas) break;
        o = parent;
        parts = up;
    }
    for (auto it = deeper.rbegin(); it != deeper.rend(); ++it) p = RectTransform::Place(*it, p);
    while (depth > 0) p = RectTransform::Place(near[--depth], p);
    return p;
}

UiRect RectTransform::Place(const RectTransform* rt, const UiRect& p) {
    if (!rt) return p;
    const float ax0 = p.x + p.w * rt->anchorMin.x, ay0 = p.y + p.h * rt->anchorMin.y;
    const float ax1 = p.x + p.w * rt->anchorMax.x, ay1 = p.y + p.h * rt->anchorMax.y;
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
    anchoredPosition = {point.x - (ax0 + (ax1 - ax0) * pivot.x), point.y - (ay0 + (ay1 - ay0) * pivot.y)};
}

namespace {
std::unordered_map<std::string, UiBindings::Handler>& Handlers() {
    static std::unordered_map<std::string, UiBindings::Handler> h;
    return h;
}
}  // namespace

void UiBindings::Register(const std::string& name, Handler handler) { Handlers()[name] = std::move(handler); }

const UiBindings::Handler* UiBindings::Find(const std::string& name) {
    auto it = Handlers().find(name);
    return it == Handlers().end() ? nullptr : &it->second;
}

void UiBindings::Clear() { Handlers().clear(); }
