// What the renderer draws for an object: a named shape with a colour and size, and, for loop
// shapes, the points of the loop in the object's local space. The renderer knows the shapes.
#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

class Model : public ComponentOf<Model> {
public:
    // "horse", "box", "ground", "track_loop", "finish_line", "spawn_marker", "tree", "fence",
    // "coin_bag", "flag", "rock", "bush", "stand", "water", "sky" (the colour of the sky over the
    // models around it; nothing is drawn), ... (unknown shapes draw as a box).
    std::string shape = "box";
    Color color{1, 1, 1, 1};
    Vector3 size{1, 1, 1};
    std::vector<Vector3> points;  // loop shapes: local points in order
    float width = 1.0f;           // loop shapes: the width of the band
    // A second colour (a loop's rails, a stand's roof); fully transparent means the shape's own.
    Color accent{0, 0, 0, 0};
    int style = 0;                // a loop's rails: 0 one bar on posts, 1 two bars, 2 none
    // A picture whose texture scrolls (scenery), in texture units.
    Vector2 textureOffset;
};

// Marks a panel of the interface. The top-most open one owns pointer presses and Escape closes it;
// requests to open it while others stand open wait here in order (see PanelStack).
class Panel : public ComponentOf<Panel> {
public:
    struct Request {
        long order = 0;
        std::function<void()> fill;
    };
    std::deque<Request> waiting;
    // While open, the game stands still (a notice the player must answer before play begins).
    bool holdsTime = false;
    // Open panels that hold the time, counted as they open and close (the loop asks every frame).
    static inline int openHolding = 0;
    void OnEnable() override;
    void OnDisable() override;

private:
    // Whether this panel is in the count; a copy of the panel is not.
    struct Counted {
        bool on = false;
        Counted() = default;
        Counted(const Counted&) {}
        Counted& operator=(const Counted&) { return *this; }
    } counted_;
};
