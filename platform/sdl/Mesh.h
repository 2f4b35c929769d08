// Triangle lists of lit, coloured vertices built on the CPU: boxes, cylinders, cones, spheres,
// quads and bands, each placed by a matrix. The 3D renderer draws them as they are.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/Math.h"
#include "platform/sdl/Mat4.h"

struct Vertex3D {
    float x, y, z;
    float nx, ny, nz;
    uint8_t r, g, b, a;
};

class Mesh {
public:
    std::vector<Vertex3D> vertices;

    void Clear() { vertices.clear(); }
    size_t TriangleCount() const { return vertices.size() / 3; }

    // From now on the shapes added leave out their triangles turned clearly away from an eye at
    // `eye` (in the mesh's space), which the renderer's back-face culling would drop only after
    // shading their corners; faces close to edge-on are kept for the renderer to decide. Meant for
    // a mesh built in world space for one frame's camera.
    void CullFacesAwayFrom(Vector3 eye) {
        eye_ = eye;
        culling_ = true;
    }
    void KeepAllFaces() { culling_ = false; }

    // A unit cube (-0.5 .. 0.5 on each axis) placed by `m`, flat shaded.
    void AddBox(const Mat4& m, Color c);
    // Faces are kept in one winding: cross(p1 - p0, p2 - p0) points out of the solid, so the
    // renderer can skip the faces turned away from the camera.
    // A flat quad p0 p1 p2 p3 (in order around it), one colour.
    void AddQuad(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, Color c);
    void AddTriangle(Vector3 p0, Vector3 p1, Vector3 p2, Color c);
    // A quad seen from both sides (cloth).
    void AddTwoSidedQuad(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, Color c);
    // Unit cylinder along y (-0.5 .. 0.5, radius 0.5), smooth sides, capped.
    void AddCylinder(const Mat4& m, int segments, Color c);
    // Unit cone: base of radius 0.5 at y = -0.5, apex at y = 0.5.
    void AddCone(const Mat4& m, int segments, Color c);
    // Unit sphere (radius 0.5), smooth.
    void AddSphere(const Mat4& m, int segmentsAround, int rings, Color c);
    // A flat ring on the y = 0 plane between two radii.
    void AddRing(const Mat4& m, float innerRadius, float outerRadius, int segments, Color c);
    // Appends `other` placed by `m` (normals through the normal matrix), every face kept.
    void Append(const Mesh& other, const Mat4& m);
    void Append(const Mesh& other);

    // Bounding sphere of the vertices (centre and radius), for culling.
    void Bounds(Vector3& centre, float& radius) const;

private:
    struct Rgba {
        uint8_t r, g, b, a;
    };
    static Rgba Bytes(Color c);
    void Push(Vector3 p, Vector3 n, Rgba c);
    void Quad(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, Rgba c);
    // Whether the triangle a b c (wound as drawn) is kept by CullFacesAwayFrom.
    bool Kept(Vector3 a, Vector3 b, Vector3 c) const;
    // A triangle with one normal at its corners.
    void PushFlat(Vector3 a, Vector3 b, Vector3 c, Vector3 n, Rgba rgba);

    Vector3 eye_;
    bool culling_ = false;
};

// Colour helpers for the generated shapes.
Color Shade(Color c, float factor);          // darker (< 1) or lighter (> 1), alpha kept
Color Mix(Color a, Color b, float t);
float Luminance(Color c);
