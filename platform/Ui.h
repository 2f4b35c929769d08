// The UI model: rectangles, labels, pictures, buttons, sliders, toggles and scroll bars on scene
// objects. Game code sets values; the backends lay them out and draw them.
#pragma once
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

struct UiRect {
    float x = 0, y = 0, w = 0, h = 0;  // bottom-left origin, reference pixels
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
};

// Placement inside the parent rectangle: anchors (0..1 of the parent), pivot, offset and size in
// reference pixels (the canvas is laid out for a 540 x 960 portrait screen and scaled).
class RectTransform : public ComponentOf<RectTransform> {
public:
    Vector2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta{100, 100};

    // The rectangle of an element placed by `rt` inside its parent's rectangle (the parent's
    // rectangle itself when there is no rect transform).
    static UiRect Place(const RectTransform* rt, const UiRect& parent);
    // Moves the element so that its pivot lies on `point` (canvas pixels), by the same rule.
    void SetPivotPoint(Vector2 point, const UiRect& parent);
};

// The root of the interface.
class Canvas : public ComponentOf<Canvas> {
public:
    Vector2 referenceSize{540, 960};
    // Rectangle of an element in canvas pixels (bottom-left origin), from the rect transforms.
    static UiRect RectOf(const SceneObject& element);
    // The canvas point under a screen point given as a 0..1 fraction of the screen (bottom-left).
    Vector2 ScreenFractionToCanvas(Vector2 fraction) const {
        return {fraction.x * referenceSize.x, fraction.y * referenceSize.y};
    }
};

class Text : public ComponentOf<Text> {
public:
    std::string text;
    Color color{1, 1, 1, 1};
    float fontSize = 28;
    int alignment = 1;  // 0 left, 1 centre, 2 right
};

class Image : public ComponentOf<Image> {
public:
    std::string sprite;  // picture name in the content
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;  // false: presses go through the picture to what lies under it
};

// An element that points at another (a guide's hand): drawn over the interface but under every
// open panel except the one that holds `target`; with no target (a point in the scene) it stays
// under all open panels.
class UiPointer : public ComponentOf<UiPointer> {
public:
    SceneObject* target = nullptr;
};

// Called after every accepted press of a button or switch (the game plays its click there).
struct UiPresses {
    static inline std::function<void()> onPressed;
};

class Button : public ComponentOf<Button> {
public:
    bool interactable = true;
    std::vector<std::function<void()>> onClick;
    void AddListener(std::function<void()> f) { onClick.push_back(std::move(f)); }
    // A press: runs the listeners when the button is active and interactable.
    bool Press();
    // The picture of the button is the Image on its object.
    void SetSprite(const std::string& sprite);
};

class Slider : public ComponentOf<Slider> {
public:
    float minValue = 0, maxValue = 1;
    bool wholeNumbers = false;
    float Value() const { return value_; }
    void SetValue(float v) {
        v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
        value_ = wholeNumbers ? std::round(v) : v;
    }
    void SetRange(float mn, float mx) {
        minValue = mn;
        maxValue = mx;
        SetValue(value_);
    }
    float Normalized() const { return maxValue == minValue ? 0.0f : (value_ - minValue) / (maxValue - minValue); }

private:
    float value_ = 0;
};

class Toggle : public ComponentOf<Toggle> {
public:
    bool interactable = true;
    std::vector<std::function<void(bool)>> onValueChanged;
    bool IsOn() const { return isOn_; }
    // Sets the state; listeners run when it changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on) { isOn_ = on; }
    // A press flips the switch.
    bool Press();

private:
    bool isOn_ = true;
};

class Scrollbar : public ComponentOf<Scrollbar> {
public:
    float value = 0;
};

// Handlers bound to controls by name in the content ("UiManager.LevelUp_btn_press", ...), with an
// optional text argument from the binding.
class UiBindings {
public:
    using Handler = std::function<void(const std::string& argument)>;
    static void Register(const std::string& name, Handler handler);
    static const Handler* Find(const std::string& name);
    static void Clear();
};
