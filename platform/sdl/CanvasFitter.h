// Keeps each canvas the shape of the window: the content's reference size stays the smaller side's
// measure and the other side grows, so bars anchored to the edges follow a resized window.
#pragma once
#include <cstdint>
#include <unordered_map>

#include "platform/Math.h"

class Scene;

class CanvasFitter {
public:
    void Fit(Scene& scene, int pixelWidth, int pixelHeight);

private:
    std::unordered_map<uint64_t, Vector2> designed_;  // reference size from the content, by object id
};
