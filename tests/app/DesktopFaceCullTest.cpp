// Shapes built for one camera leave out the faces turned away from it: only triangles that the
// renderer's back-face culling would drop, never one it would draw, and the rest as built.
#ifdef FURLONG_HAVE_SDL
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "platform/sdl/HorseGait.h"
#include "platform/sdl/HorseRig.h"
#include "platform/sdl/Mat4.h"
#include "platform/sdl/Mesh.h"

namespace {
bool SameTriangle(const Vertex3D* a, const Vertex3D* b) { return std::memcmp(a, b, 3 * sizeof(Vertex3D)) == 0; }

// Signed area on the screen of a triangle, from the camera's projection; below zero it winds
// clockwise, the way the renderer's front faces do. Zero for one reaching behind the near plane,
// which the projection alone does not judge.
float ScreenArea(const Mat4& viewProj, const Vertex3D* t) {
    float x[3], y[3];
    for (int k = 0; k < 3; ++k) {
        const float* m = viewProj.m;
        const float cx = m[0] * t[k].x + m[4] * t[k].y + m[8] * t[k].z + m[12];
        const float cy = m[1] * t[k].x + m[5] * t[k].y + m[9] * t[k].z + m[13];
        const float cw = m[3] * t[k].x + m[7] * t[k].y + m[11] * t[k].z + m[15];
        if (cw < 0.1f) return 0;
        x[k] = cx / cw;
        y[k] = cy / cw;
    }
    return (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
}

struct Shape {
    const char* name;
    std::function<void(Mesh&)> build;
};

TEST(DesktopFaceCullTest, OnlyFacesTheCameraWouldNotDrawAreLeftOut) {
    const Mat4 placed = Mat4::TRS({0.4f, 1.2f, 9}, Quaternion::Euler(25, 140, -15), {2, 1.5f, 3});
    const Mat4 mirrored = Mat4::TRS({-1, 0.5f, 8}, Quaternion::Euler(0, 30, 0), {-2, 2, 2});
    const Color c{0.6f, 0.4f, 0.2f, 1};
    HorseGait gait;
    gait.Advance(2.5f, 0.4f, 0.3f, 1.05f);
    const Shape shapes[] = {
        {"box", [&](Mesh& m) { m.AddBox(placed, c); }},
        {"mirrored box", [&](Mesh& m) { m.AddBox(mirrored, c); }},
        {"sphere", [&](Mesh& m) { m.AddSphere(placed, 8, 5, c); }},
        {"cylinder", [&](Mesh& m) { m.AddCylinder(placed, 10, c); }},
        {"cone", [&](Mesh& m) { m.AddCone(placed, 10, c); }},
        {"ring", [&](Mesh& m) { m.AddRing(placed, 1, 2, 12, c); }},
        {"two-sided quad", [&](Mesh& m) { m.AddTwoSidedQuad({-1, 0, 7}, {-1, 2, 7}, {1, 2, 8}, {1, 0, 8}, c); }},
        {"triangle", [&](Mesh& m) { m.AddTriangle({0, 0, 6}, {1, 2, 6}, {2, 0, 6}, c); }},
        {"horse", [&](Mesh& m) { HorseRig::Build(m, gait.Pose(), c, HorseRig::SilksFor(c), true, placed); }},
        {"far horse", [&](Mesh& m) { HorseRig::Build(m, gait.Pose(), c, HorseRig::SilksFor(c), false, placed); }},
    };
    // Eyes above, level with, below and inside the shapes' reach, looking at them.
    const Vector3 eyes[] = {{0, 6, -4}, {3, 1, 0}, {-2, -3, 2}, {0.4f, 1.2f, 12.5f}};
    for (const Vector3 eye : eyes) {
        const Mat4 viewProj = Mat4::Perspective(60, 540.0f / 960.0f, 0.1f, 100) *
                              Mat4::View(eye, Quaternion::LookRotation(Vector3{0.4f, 1.2f, 9} - eye, Vector3::Up()));
        for (const Shape& s : shapes) {
            const std::string what = std::string(s.name) + " seen from " + std::to_string(eye.x) + ", " +
                                     std::to_string(eye.y) + ", " + std::to_string(eye.z);
            Mesh all, culled;
            s.build(all);
            culled.CullFacesAwayFrom(eye);
            s.build(culled);
            // What is kept comes in the order built; what is left out winds the other way on the
            // screen; a closed shape loses some of its faces from anywhere outside it.
            size_t kept = 0, droppedAway = 0;
            for (size_t i = 0; i + 2 < all.vertices.size(); i += 3) {
                const Vertex3D* t = &all.vertices[i];
                if (kept < culled.vertices.size() && SameTriangle(t, &culled.vertices[kept])) {
                    kept += 3;
                    continue;
                }
                EXPECT_GE(ScreenArea(viewProj, t), 0) << what << ", triangle " << i / 3 << " would be drawn";
                ++droppedAway;
            }
            EXPECT_EQ(kept, culled.vertices.size()) << what << ": kept triangles out of order or changed";
            const std::string name = s.name;
            if (name == "box" || name == "sphere" || name == "horse") {
                EXPECT_GT(droppedAway * 4, all.TriangleCount()) << what;
            }
        }
    }
}

TEST(DesktopFaceCullTest, AFaceSeenEdgeOnIsLeftForTheRendererAndCullingCanBeTurnedOff) {
    // The eye lies in the quad's plane (x = z), or a hair to either side of it: too close to call here.
    for (const Vector3 eye : {Vector3{5, 0, 5}, Vector3{5.001f, 0, 4.999f}, Vector3{4.999f, 0, 5.001f}}) {
        Mesh m;
        m.CullFacesAwayFrom(eye);
        m.AddQuad({0, 0, 0}, {0, 1, 0}, {1, 1, 1}, {1, 0, 1}, {1, 1, 1, 1});
        EXPECT_EQ(m.TriangleCount(), 2u) << eye.x;
    }
    Mesh m;
    m.CullFacesAwayFrom({0, 0, -10});
    m.AddTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 1, 1});
    m.AddTriangle({0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 1, 1});
    EXPECT_EQ(m.TriangleCount(), 1u);
    m.KeepAllFaces();
    m.AddTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 1, 1});
    EXPECT_EQ(m.TriangleCount(), 2u);
}
}  // namespace
#endif
