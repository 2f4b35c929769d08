// Where the rect transforms place an element: nested layouts, a canvas part way up, an object that is
// not laid out breaking the chain, and chains deeper than the usual screen.
#include <gtest/gtest.h>

#include "platform/Scene.h"
#include "platform/Ui.h"

namespace {
// The rule as written once: a canvas is its own reference rectangle; otherwise the element is placed
// in its parent's rectangle when the parent is laid out, else in the default canvas.
UiRect Expected(const SceneObject& e) {
    if (const auto* c = e.GetComponent<Canvas>()) return {0, 0, c->referenceSize.x, c->referenceSize.y};
    const SceneObject* parent = e.Parent();
    const UiRect p = parent && (parent->GetComponent<RectTransform>() || parent->GetComponent<Canvas>())
                         ? Expected(*parent)
                         : UiRect{0, 0, 540, 960};
    return RectTransform::Place(e.GetComponent<RectTransform>(), p);
}

RectTransform* Laid(SceneObject* o, int k) {
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = {0.1f * static_cast<float>(k % 3), 0.05f * static_cast<float>(k % 5)};
    rt->anchorMax = {1.0f - 0.07f * static_cast<float>(k % 4), 0.9f};
    rt->pivot = {0.3f, 0.6f};
    rt->anchoredPosition = {3.5f * static_cast<float>(k), -1.25f * static_cast<float>(k)};
    rt->sizeDelta = {-2.0f + static_cast<float>(k % 7), 1.5f};
    return rt;
}
}  // namespace

TEST(UiRect, ElementsArePlacedThroughEveryLaidOutParent) {
    Scene scene;
    SceneObject* outside = scene.CreateObject("World");  // not laid out: the chain stops under it
    SceneObject* canvasObject = scene.CreateObject("Canvas", outside);
    canvasObject->AddComponent<Canvas>()->referenceSize = {600, 1000};
    Laid(canvasObject, 1);  // a canvas is its own rectangle, whatever else it holds
    SceneObject* o = canvasObject;
    std::vector<SceneObject*> all{outside, canvasObject};
    for (int k = 0; k < 40; ++k) {
        o = scene.CreateObject("E" + std::to_string(k), o);
        if (k != 25) Laid(o, k);  // one plain object part way down
        all.push_back(o);
    }
    SceneObject* loose = scene.CreateObject("Loose");
    Laid(loose, 3);
    all.push_back(loose);
    for (const SceneObject* e : all) {
        const UiRect got = Canvas::RectOf(*e), want = Expected(*e);
        EXPECT_EQ(got.x, want.x) << e->name;
        EXPECT_EQ(got.y, want.y) << e->name;
        EXPECT_EQ(got.w, want.w) << e->name;
        EXPECT_EQ(got.h, want.h) << e->name;
    }
    EXPECT_EQ(Canvas::RectOf(*canvasObject).w, 600);
}
