// The 3D scene's triangles as the renderer packs them: every triangle drawn exactly as built, in its
// kind's order, flat faces apart from smooth ones, and the corners neighbouring triangles share
// sent once.
#ifdef FURLONG_HAVE_SDL
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "platform/sdl/HorseGait.h"
#include "platform/sdl/HorseRig.h"
#include "platform/sdl/Mesh.h"
#include "platform/sdl/TrianglePacker.h"

namespace {
// Feeds built meshes through TrianglePacker::Pack, then expands its indexed parts back into plain
// triangle lists. The input is split by IsFlat with its order kept, and each part must give back
// the same vertices, byte for byte. A part that stores fewer vertices than its input held shows
// that corners were shared. Since vertices are compared with memcmp, a difference of a single bit
// makes two corners distinct.
bool Same(const Vertex3D& a, const Vertex3D& b) { return std::memcmp(&a, &b, sizeof(Vertex3D)) == 0; }

// The triangles of one kind, in their order, as the input holds them and as the packing gives them back.
std::vector<Vertex3D> OfKind(const std::vector<Vertex3D>& triangles, bool flat) {
    std::vector<Vertex3D> out;
    // The bound on i + 2 keeps all three corners inside the list: with 4 vertices only the
    // triangle at 0 is read and the leftover one is dropped.
    for (size_t i = 0; i + 2 < triangles.size(); i += 3)
        if (TrianglePacker::IsFlat(&triangles[i]) == flat) out.insert(out.end(), &triangles[i], &triangles[i] + 3);
    return out;
}

// Follows each index to its vertex, undoing the sharing. at() throws on an index past the end, so
// a bad one fails the test instead of reading stray memory.
std::vector<Vertex3D> Unpacked(const TrianglePacker::Part& part) {
    std::vector<Vertex3D> out;
    for (uint32_t i : part.indices) out.push_back(part.vertices.at(i));
    return out;
}

// The size check comes first because the loop indexes both lists by want's length. A failed ASSERT
// leaves only this helper, so the calling test goes on to its other checks.
void ExpectSameTriangles(const std::vector<Vertex3D>& want, const std::vector<Vertex3D>& got, const std::string& what) {
    ASSERT_EQ(want.size(), got.size()) << what;
    for (size_t i = 0; i < want.size(); ++i) ASSERT_TRUE(Same(want[i], got[i])) << what << ", vertex " << i;
}

struct Case {
    const char* name;
    std::function<void(Mesh&)> build;
    size_t flatVertices;  // 0: only checked to be fewer than three per triangle
};

TEST(DesktopScenePackingTest, EveryTriangleIsDrawnAsBuiltAndSharedCornersAreSentOnce) {
    const Mat4 placed = Mat4::TRS({3, 1, -2}, Quaternion::Euler(30, 70, 10), {2, 0.5f, 1.5f});
    const Color red{0.8f, 0.1f, 0.1f, 1}, blue{0.1f, 0.2f, 0.9f, 1};
    const Case cases[] = {
        {"quad", [&](Mesh& m) { m.AddQuad({0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}, red); }, 4},
        {"box", [&](Mesh& m) { m.AddBox(placed, red); }, 24},
        {"sphere", [&](Mesh& m) { m.AddSphere(placed, 8, 5, blue); }, 0},
        {"cylinder", [&](Mesh& m) { m.AddCylinder(placed, 8, blue); }, 0},
        {"cone", [&](Mesh& m) { m.AddCone(placed, 8, blue); }, 0},
        {"horse", [&](Mesh& m) {
             HorseGait gait;
             gait.Advance(2.5f, 0.3f, 0.4f, 1.05f);
             Mesh rig;
             HorseRig::Build(rig, gait.Pose(), red, HorseRig::SilksFor(red), true);
             m.Append(rig, placed);
         }, 0},
    };
    // One packer serves all the cases, so each Pack must replace the previous result: quad
    // vertices left over would break the box comparison.
    TrianglePacker packer;
    for (const Case& c : cases) {
        Mesh mesh;
        c.build(mesh);
        packer.Pack(mesh.vertices);
        const std::vector<Vertex3D> flat = OfKind(mesh.vertices, true), smooth = OfKind(mesh.vertices, false);
        ExpectSameTriangles(flat, Unpacked(packer.Flat()), std::string(c.name) + " flat");
        ExpectSameTriangles(smooth, Unpacked(packer.Smooth()), std::string(c.name) + " smooth");
        // Exact counts are given for wholly flat shapes. A box has six faces of two triangles, so
        // 36 vertices go in and 24 come out: four per face, since faces meeting at a corner differ
        // in normal.
        if (c.flatVertices) {
            EXPECT_EQ(packer.Flat().vertices.size(), c.flatVertices) << c.name;
            EXPECT_TRUE(packer.Smooth().vertices.empty()) << c.name;
        }
        // A shape may have no triangles of one kind, and the strict comparison would then fail on
        // 0 < 0.
        if (!flat.empty()) {
            EXPECT_LT(packer.Flat().vertices.size(), flat.size()) << c.name;
        }
        if (!smooth.empty()) {
            EXPECT_LT(packer.Smooth().vertices.size(), smooth.size()) << c.name;
        }
    }
}

TEST(DesktopScenePackingTest, AFaceIsFlatOnlyWhenEveryCornerHasItsNormalAndColour) {
    Mesh m;
    m.AddTriangle({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0.5f, 0.5f, 0.5f, 1});
    ASSERT_TRUE(TrianglePacker::IsFlat(m.vertices.data()));
    for (int corner = 0; corner < 3; ++corner) {
        std::vector<Vertex3D> normal = m.vertices, colour = m.vertices;
        normal[corner].nx += 1e-3f;
        colour[corner].g ^= 1;
        EXPECT_FALSE(TrianglePacker::IsFlat(normal.data())) << corner;
        EXPECT_FALSE(TrianglePacker::IsFlat(colour.data())) << corner;
    }
    // A mixed list keeps each kind's order and loses nothing.
    Mesh mixed;
    mixed.AddSphere(Mat4::Identity(), 6, 3, {0.2f, 0.6f, 0.2f, 1});
    mixed.AddBox(Mat4::Translation({0, 2, 0}), {0.6f, 0.2f, 0.2f, 1});
    mixed.AddCylinder(Mat4::Translation({0, 4, 0}), 6, {0.2f, 0.2f, 0.6f, 1});
    TrianglePacker packer;
    packer.Pack(mixed.vertices);
    EXPECT_EQ(packer.Flat().indices.size() + packer.Smooth().indices.size(), mixed.vertices.size());
    ExpectSameTriangles(OfKind(mixed.vertices, true), Unpacked(packer.Flat()), "mixed flat");
    ExpectSameTriangles(OfKind(mixed.vertices, false), Unpacked(packer.Smooth()), "mixed smooth");
}
TEST(DesktopScenePackingTest, PackedPiecesAddedTogetherDrawWhatTheirTrianglesWouldDraw) {
    // Packed apart and then added, as still models are: the corners of each piece point into its
    // own vertices after the ones before it, and each kind keeps the pieces' order.
    Mesh first, second, third;
    first.AddSphere(Mat4::Translation({0, 1, 0}), 6, 4, {0.2f, 0.6f, 0.2f, 1});
    first.AddBox(Mat4::Translation({0, 2, 0}), {0.6f, 0.2f, 0.2f, 1});
    second.AddBox(Mat4::TRS({3, 0, 1}, Quaternion::Euler(0, 40, 0), {1, 2, 1}), {0.2f, 0.2f, 0.6f, 1});
    third.AddCylinder(Mat4::Translation({-2, 0, 0}), 6, {0.5f, 0.5f, 0.5f, 1});
    TrianglePacker a, b, c, together;
    a.Pack(first.vertices);
    b.Pack(second.vertices);
    c.Pack(third.vertices);
    together.Add(a);
    together.Add(b);
    together.Add(TrianglePacker{});  // nothing packed adds nothing
    together.Add(c);
    Mesh all;
    for (const Mesh* m : {&first, &second, &third}) all.Append(*m);
    ExpectSameTriangles(OfKind(all.vertices, true), Unpacked(together.Flat()), "flat");
    ExpectSameTriangles(OfKind(all.vertices, false), Unpacked(together.Smooth()), "smooth");
    EXPECT_EQ(together.TriangleCount(), all.TriangleCount());
    EXPECT_EQ(together.Flat().vertices.size(), a.Flat().vertices.size() + b.Flat().vertices.size() + c.Flat().vertices.size());
    // Adding loose triangles after packed ones goes on the same way.
    together.Add(first.vertices);
    all.Append(first);
    ExpectSameTriangles(OfKind(all.vertices, true), Unpacked(together.Flat()), "flat, then loose");
    ExpectSameTriangles(OfKind(all.vertices, false), Unpacked(together.Smooth()), "smooth, then loose");
    together.Clear();
    EXPECT_TRUE(together.Empty());
}
}  // namespace
#endif
