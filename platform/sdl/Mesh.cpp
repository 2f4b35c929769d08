// Mesh primitives.
#include "platform/sdl/Mesh.h"

#include <algorithm>
#include <cmath>

namespace {
// Clamping first keeps the cast in range, so 1.2 becomes 255 instead of wrapping. Adding 0.5 turns
// truncation into rounding to nearest: 0.5 gives 127.5, then 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

// Up to 1 the channels are multiplied towards black; above 1 they move towards white by the
// excess. A factor of 1.25 takes 0.6 to 0.7, and 2 gives white.
Color Shade(Color c, float factor) {
    if (factor <= 1) return {c.r * factor, c.g * factor, c.b * factor, c.a};
    const float t = factor - 1;
    return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
}

// Alpha is blended along with the colour. `t` is not clamped, so values outside 0 to 1 go past the
// end colours.
Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// The weights add up to 1, so a grey returns its own value. Alpha plays no part.
float Luminance(Color c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

Mesh::Rgba Mesh::Bytes(Color c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

void Mesh::Push(Vector3 p, Vector3 n, Rgba c) { vertices.push_back({p.x, p.y, p.z, n.x, n.y, n.z, c.r, c.g, c.b, c.a}); }

// Tests the sign of the winding normal against the direction to the eye. A triangle without area
// has a zero normal and is kept.
bool Mesh::Kept(Vector3 a, Vector3 b, Vector3 c) const {
    if (!culling_) return true;
    // The renderer draws the triangles that wind clockwise on the screen, which are those whose
    // winding normal points to the eye's side of their plane. Only those turned away by more
    // than about a twentieth of a degree are left out here, well clear of rounding.
    const Vector3 n = Vector3::Cross(b - a, c - a), toEye = eye_ - a;
    // Both sides are squared to avoid square roots: 1e-6 is the square of 0.001, the sine of about
    // 0.057 degrees. The sign is lost by squaring, hence the separate test for a negative value.
    const float facing = Vector3::Dot(n, toEye);
    return !(facing < 0 && facing * facing > 1e-6f * n.SqrMagnitude() * toEye.SqrMagnitude());
}

// The cull test goes by the winding of the corners, not by `n`. A triangle goes in whole or not at
// all, because consumers read the vertices in threes.
void Mesh::PushFlat(Vector3 a, Vector3 b, Vector3 c, Vector3 n, Rgba rgba) {
    if (!Kept(a, b, c)) return;
    Push(a, n, rgba);
    Push(b, n, rgba);
    Push(c, n, rgba);
}

void Mesh::AddTriangle(Vector3 p0, Vector3 p1, Vector3 p2, Color c) {
    PushFlat(p0, p1, p2, Vector3::Cross(p1 - p0, p2 - p0).Normalized(), Bytes(c));
}

void Mesh::AddQuad(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, Color c) { Quad(p0, p1, p2, p3, Bytes(c)); }

// Split along the diagonal p0-p2, with one normal shared by both halves so that they shade alike.
// Each half is culled on its own.
void Mesh::Quad(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, Rgba c) {
    Vector3 n = Vector3::Cross(p1 - p0, p2 - p0);
    // When p0, p1 and p2 nearly coincide or lie on a line, their cross product gives no usable
    // direction, so the other half supplies it. AddRing with an inner radius of 0 needs this, as
    // its first two corners are the same point.
    if (n.SqrMagnitude() < 1e-12f) n = Vector3::Cross(p2 - p0, p3 - p0);
    n = n.Normalized();
    PushFlat(p0, p1, p2, n, c);
    PushFlat(p0, p2, p3, n, c);
}

// The second quad runs round the same corners backwards, which reverses its normal, so each side
// is lit for the way it faces.
void Mesh::AddTwoSidedQuad(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, Color c) {
    const Rgba rgba = Bytes(c);
    Quad(p0, p1, p2, p3, rgba);
    Quad(p0, p3, p2, p1, rgba);
}

void Mesh::AddBox(const Mat4& m, Color c) {
    Vector3 p[8];
    // The bits of `i` pick the side on x, y and z: corner 5 (binary 101) is at +x, -y, +z. The
    // face table below depends on this numbering.
    for (int i = 0; i < 8; ++i)
        p[i] = m.TransformPoint({(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f});
    // Faces as corner indices around each face; normals come from the placed corners, so every
    // face points outward whatever the matrix (a mirrored matrix flips the winding and the cross).
    static const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    const Vector3 centre = m.TransformPoint({});
    const Rgba rgba = Bytes(c);
    for (auto& f : faces) {
        Vector3 a = p[f[0]], b = p[f[1]], cc = p[f[2]], d = p[f[3]];
        Vector3 n = Vector3::Cross(b - a, cc - a);
        const Vector3 mid = (a + cc) * 0.5f;
        // `a` and `cc` are opposite corners, so swapping the other two reverses the winding
        // without changing the shape. The centre of the box tells which way is out.
        if (Vector3::Dot(n, mid - centre) < 0) std::swap(b, d);
        Quad(a, b, cc, d, rgba);
    }
}

// Each segment offers two side triangles and one for each cap, four in all, before culling. Sides
// and caps don't share normals, which keeps the rim a hard edge.
void Mesh::AddCylinder(const Mat4& m, int segments, Color c) {
    const Mat4 nm = m.NormalMatrix();
    const Rgba rgba = Bytes(c);
    const Vector3 top = m.TransformPoint({0, 0.5f, 0}), bottom = m.TransformPoint({0, -0.5f, 0});
    const Vector3 up = nm.TransformDirection({0, 1, 0}).Normalized();
    // Like PushFlat, but with a normal for each corner, which is what makes the sides look round.
    const auto push = [&](Vector3 a, Vector3 na, Vector3 b, Vector3 nb, Vector3 cc, Vector3 nc) {
        if (!Kept(a, b, cc)) return;
        Push(a, na, rgba);
        Push(b, nb, rgba);
        Push(cc, nc, rgba);
    };
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
        // These rim points at y = 0 also serve as the outward directions of the side, so the
        // normals are taken from them below.
        const Vector3 d0{std::cos(a0) * 0.5f, 0, std::sin(a0) * 0.5f}, d1{std::cos(a1) * 0.5f, 0, std::sin(a1) * 0.5f};
        const Vector3 b0 = m.TransformPoint(d0 + Vector3{0, -0.5f, 0}), b1 = m.TransformPoint(d1 + Vector3{0, -0.5f, 0});
        const Vector3 t0 = m.TransformPoint(d0 + Vector3{0, 0.5f, 0}), t1 = m.TransformPoint(d1 + Vector3{0, 0.5f, 0});
        const Vector3 n0 = nm.TransformDirection(d0).Normalized(), n1 = nm.TransformDirection(d1).Normalized();
        push(b0, n0, t0, n0, t1, n1);
        push(b0, n0, t1, n1, b1, n1);
        // The top cap goes round from t1 to t0 and the bottom one from b0 to b1, so that one winds
        // upward and the other downward.
        push(top, up, t1, up, t0, up);
        push(bottom, -up, b0, -up, b1, -up);
    }
}

// Each segment adds one side triangle and one base triangle, before culling.
void Mesh::AddCone(const Mat4& m, int segments, Color c) {
    const Mat4 nm = m.NormalMatrix();
    const Rgba rgba = Bytes(c);
    const Vector3 apex = m.TransformPoint({0, 0.5f, 0}), base = m.TransformPoint({0, -0.5f, 0});
    const Vector3 down = nm.TransformDirection({0, -1, 0}).Normalized();
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
        const Vector3 d0{std::cos(a0) * 0.5f, -0.5f, std::sin(a0) * 0.5f}, d1{std::cos(a1) * 0.5f, -0.5f, std::sin(a1) * 0.5f};
        const Vector3 p0 = m.TransformPoint(d0), p1 = m.TransformPoint(d1);
        // The side normal of a cone of height 1 and radius 0.5 leans up by atan(0.5).
        const Vector3 n0 = nm.TransformDirection({std::cos(a0), 0.5f, std::sin(a0)}).Normalized();
        const Vector3 n1 = nm.TransformDirection({std::cos(a1), 0.5f, std::sin(a1)}).Normalized();
        if (Kept(p0, apex, p1)) {
            Push(p0, n0, rgba);
            // The tip has no single normal, so each slice uses the one halfway between its two
            // edges.
            Push(apex, (n0 + n1).Normalized(), rgba);
            Push(p1, n1, rgba);
        }
        PushFlat(base, p0, p1, down, rgba);
    }
}

void Mesh::AddSphere(const Mat4& m, int segmentsAround, int rings, Color c) {
    const Mat4 nm = m.NormalMatrix();
    const Rgba rgba = Bytes(c);
    // The placed corners and their normals, ring by ring, each worked out once for the four
    // quads that meet at it.
    const int columns = segmentsAround + 1;
    std::vector<Vector3> at, normal;
    // One column more than there are segments, since the seam is stored twice and the next corner
    // is then always index + 1. With 12 segments and 8 rings this is 13 * 9 = 117 corners.
    at.reserve(static_cast<size_t>(columns * (rings + 1)));
    normal.reserve(at.capacity());
    for (int j = 0; j <= rings; ++j) {
        // Rings run from the pole at +y (0) to the pole at -y (pi).
        const float theta = kPi * static_cast<float>(j) / static_cast<float>(rings);
        const float sinTheta = std::sin(theta), cosTheta = std::cos(theta);
        for (int i = 0; i < columns; ++i) {
            const float phi = 2 * kPi * static_cast<float>(i) / static_cast<float>(segmentsAround);
            // A point of the unit sphere is its own normal; halved, it is the position at radius
            // 0.5.
            const Vector3 u{sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi)};
            at.push_back(m.TransformPoint(u * 0.5f));
            normal.push_back(nm.TransformDirection(u).Normalized());
        }
    }
    const auto push = [&](int a, int b, int cc) {
        if (!Kept(at[a], at[b], at[cc])) return;
        for (int k : {a, b, cc}) Push(at[k], normal[k], rgba);
    };
    for (int j = 0; j < rings; ++j)
        for (int i = 0; i < segmentsAround; ++i) {
            // Corners i,j  i+1,j  i+1,j+1  i,j+1; the triangles that would collapse at the poles are left out.
            const int q0 = j * columns + i, q1 = q0 + 1, q2 = q1 + columns, q3 = q0 + columns;
            // In the first ring q0 and q1 are both the pole, and in the last one q2 and q3 are, so
            // each of those rows needs just one triangle per segment.
            if (j > 0) push(q0, q1, q2);
            if (j < rings - 1) push(q0, q2, q3);
        }
}

void Mesh::AddRing(const Mat4& m, float innerRadius, float outerRadius, int segments, Color c) {
    const Rgba rgba = Bytes(c);
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
        const Vector3 i0{std::cos(a0) * innerRadius, 0, std::sin(a0) * innerRadius};
        const Vector3 i1{std::cos(a1) * innerRadius, 0, std::sin(a1) * innerRadius};
        const Vector3 o0{std::cos(a0) * outerRadius, 0, std::sin(a0) * outerRadius};
        const Vector3 o1{std::cos(a1) * outerRadius, 0, std::sin(a1) * outerRadius};
        // Inner edge first, then outer: this order faces +y before placing, as long as the outer
        // radius is the larger one.
        Quad(m.TransformPoint(i0), m.TransformPoint(i1), m.TransformPoint(o1), m.TransformPoint(o0), rgba);
    }
}

// Normals are made unit length again because the normal matrix carries the scale of `m`. The
// vertices are written directly, so the setting of CullFacesAwayFrom has no effect here.
void Mesh::Append(const Mesh& other, const Mat4& m) {
    const Mat4 nm = m.NormalMatrix();
    vertices.reserve(vertices.size() + other.vertices.size());
    for (const Vertex3D& v : other.vertices) {
        const Vector3 p = m.TransformPoint({v.x, v.y, v.z});
        const Vector3 n = nm.TransformDirection({v.nx, v.ny, v.nz}).Normalized();
        vertices.push_back({p.x, p.y, p.z, n.x, n.y, n.z, v.r, v.g, v.b, v.a});
    }
}

// `other` must be a different mesh, as a vector may not insert a range of its own elements.
void Mesh::Append(const Mesh& other) { vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end()); }

// The centre of the axis-aligned box with half its diagonal as radius. It encloses every vertex
// but is not the tightest sphere: a unit cube gives about 0.866. An empty mesh gives a zero radius
// at the origin.
void Mesh::Bounds(Vector3& centre, float& radius) const {
    if (vertices.empty()) {
        centre = {};
        radius = 0;
        return;
    }
    // Starting from a real vertex keeps the origin out of the box when the mesh lies away from it.
    Vector3 lo{vertices[0].x, vertices[0].y, vertices[0].z}, hi = lo;
    for (const Vertex3D& v : vertices) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    centre = (lo + hi) * 0.5f;
    radius = (hi - lo).Magnitude() * 0.5f;
}
