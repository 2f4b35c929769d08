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
    // "coin_bag", "flag", ... (unknown shapes draw as a box).
    std::string shape = "box";
    Color color{1, 1, 1, 1};
    Vector3 size{1, 1, 1};
    std::vector<Vector3> points;  // loop shapes: local points in order
    float width = 1.0f;           // loop shapes: the width of the band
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
    void OnDisable() override;
};
