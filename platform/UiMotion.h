// Motion of interface elements made from templates: floating texts that rise and fade, and
// elements that drift along one of several paths, chosen by an animator parameter.
#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

// Rises `speed` reference pixels a second, fades out over its last half, and removes its object
// after `lifetime` seconds.
class FloatAndFade : public ComponentOf<FloatAndFade> {
public:
    float speed = 80.0f;
    float lifetime = 1.2f;
    void Start() override;
    void Update() override;

private:
    float age_ = 0;
    float startAlpha_ = 1;
};

// Moves along path number N (the animator integer `parameter`, 1-based; path 1 when absent) over
// `duration` seconds, then removes its object. Points are canvas fractions (0..1).
class PathDrift : public ComponentOf<PathDrift> {
public:
    std::vector<std::vector<Vector2>> paths;
    std::string parameter = "NoOfAnim";
    float duration = 12.0f;
    void Update() override;
    Vector2 PointAt(const std::vector<Vector2>& path, float t) const;

private:
    float age_ = 0;
};
