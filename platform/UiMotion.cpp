// Floating texts and drifting elements.
#include "platform/UiMotion.h"

#include <algorithm>

#include "platform/Clock.h"
#include "platform/Effects.h"
#include "platform/Scene.h"
#include "platform/Ui.h"

namespace {
// Overwrites the alpha of the whole subtree rather than scaling it, so children with different
// alphas end up equal.
void SetAlpha(SceneObject* o, float a) {
    if (auto* t = o->GetComponent<Text>()) t->color.a = a;
    if (auto* i = o->GetComponent<Image>()) i->color.a = a;
    for (auto& c : o->Children()) SetAlpha(c.get(), a);
}
}  // namespace

void FloatAndFade::Start() { age_ = 0; }

void FloatAndFade::Update() {
    age_ += FrameClock::deltaTime;
    if (auto* rt = Object()->GetComponent<RectTransform>()) rt->anchoredPosition.y += speed * FrameClock::deltaTime;
    const float half = lifetime * 0.5f;
    // With a lifetime of 1.2, alpha stays untouched until 0.6 and is 0.5 at 0.9.
    if (age_ > half) SetAlpha(Object(), std::clamp(1.0f - (age_ - half) / half, 0.0f, 1.0f));
    if (age_ >= lifetime) GetScene()->Destroy(Object());
}

// Each segment takes an equal share of t whatever its length: with three points, t = 0.75 gives f
// = 1.5, halfway along the second segment.
Vector2 PathDrift::PointAt(const std::vector<Vector2>& path, float t) const {
    if (path.empty()) return {};
    if (path.size() == 1) return path[0];
    const float f = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(path.size() - 1);
    // The cap keeps path[i + 1] in range at t = 1, where u becomes 1 and yields the last point.
    const size_t i = std::min(static_cast<size_t>(f), path.size() - 2);
    const float u = f - static_cast<float>(i);
    return path[i] + (path[i + 1] - path[i]) * u;
}

void PathDrift::Update() {
    age_ += FrameClock::deltaTime;
    if (!paths.empty()) {
        int n = 1;
        if (auto* anim = Object()->GetComponent<Animator>()) n = std::max(1, anim->GetInteger(parameter));
        // Numbers past the end use the last path: 5 with three paths picks index 2.
        const auto& path = paths[static_cast<size_t>(std::min<int>(n, static_cast<int>(paths.size())) - 1)];
        const Vector2 p = PointAt(path, age_ / duration);
        if (auto* rt = Object()->GetComponent<RectTransform>()) {
            // Equal anchors leave no span, so the size stays sizeDelta and the pivot lands on the
            // point.
            rt->anchorMin = rt->anchorMax = p;
            rt->anchoredPosition = {};
        }
    }
    if (age_ >= duration) GetScene()->Destroy(Object());
}
