// Geometry of the Model shapes other than the horse, in the object's own space: the ground, a
// track loop (dirt band with white rails), the finish line, the spawn point, trees, fences,
// flags, boxes and coin bags. Unknown shapes are boxes.
#pragma once
#include <string>
#include <vector>

#include "platform/Model.h"
#include "platform/sdl/Mesh.h"

class ShapeBuilder {
public:
    // Appends the shape of `model` to `out`; `time` moves what waves.
    static void Build(const Model& model, float time, Mesh& out);
    // Whether the shape changes with time (rebuilt every frame) rather than once.
    static bool Animated(const Model& model);
    // Whether it throws a shadow on the ground under it (flat shapes do not).
    static bool CastsShadow(const std::string& shape);
    // The model's colour, or the shape's own when the model keeps the default white.
    static Color Tint(const Model& model);
    // A closed (or open) polyline through `points`, smoothed with Catmull-Rom curves.
    static std::vector<Vector3> SmoothPath(const std::vector<Vector3>& points, int stepsPerSegment, bool closed);
};
