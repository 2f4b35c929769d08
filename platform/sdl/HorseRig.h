// Our own procedural racehorse with its jockey: body, neck, head, ears, mane, tail and four
// two-part legs, posed by a HorsePose. Built in the horse's own space (z forward, y up, hooves
// on y = 0), about 1.8 units from tail to nose; the renderer scales it by the Model's size.
#pragma once
#include "platform/Math.h"
#include "platform/sdl/HorseGait.h"
#include "platform/sdl/Mesh.h"

class HorseRig {
public:
    static constexpr float kLength = 1.8f;
    // `coat` is the horse's colour; `silks` the jockey's and the saddle cloth's. A horse far away
    // is built with fewer pieces (`detailed` false): small on screen, it looks the same. Every
    // piece is placed by `placed` (the horse's own space into the mesh's).
    static void Build(Mesh& out, const HorsePose& pose, Color coat, Color silks, bool detailed = true,
                      const Mat4& placed = Mat4::Identity());
    // A colour that stands out from the coat, for the silks (coats of any colour get one).
    static Color SilksFor(Color coat);
    // A box of cross-section w x h from a to b.
    static Mat4 Segment(Vector3 a, Vector3 b, float w, float h);
};
