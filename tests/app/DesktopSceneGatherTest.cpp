// The 3D scene as gathered for drawing: kept from frame to frame (whatever changes about a model,
// the next frame draws it and its shadow exactly as a first frame would), the ground apart.
#ifdef FURLONG_HAVE_SDL
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/Camera.h"
#include "platform/Model.h"
#include "platform/Scene.h"
#include "platform/sdl/SceneGeometry.h"

namespace {
// The triangles as they are drawn: three corners each, the flat ones, then the smooth ones.
std::vector<Vertex3D> Drawn(const TrianglePacker& packed) {
    // Indices are resolved into plain corners, so two packings that share vertices differently
    // still compare equal when they draw the same triangles. An index past the end makes at()
    // throw, which fails the test.
    std::vector<Vertex3D> out;
    for (const TrianglePacker::Part* part : {&packed.Flat(), &packed.Smooth()})
        for (uint32_t i : part->indices) out.push_back(part->vertices.at(i));
    return out;
}

// The comparison is byte for byte and in drawing order: the same triangles in another order, or a
// float differing in its last bit, count as different. Empty lists are settled by size alone, as
// data() may then be null.
bool SameVertices(const TrianglePacker& a, const TrianglePacker& b) {
    const std::vector<Vertex3D> x = Drawn(a), y = Drawn(b);
    return x.size() == y.size() && (x.empty() || std::memcmp(x.data(), y.data(), x.size() * sizeof(Vertex3D)) == 0);
}

struct Change {
    const char* what;
    // Gets the tree and its model after some frames have already been gathered.
    std::function<void(SceneObject&, Model&)> apply;
};

TEST(DesktopSceneGatherTest, AChangedModelIsDrawnAsAFirstFrameWouldDrawIt) {
    // The first entry is the control: repeated frames must match a first one even when nothing
    // changes. The last moves only the parent, so the tree's own local position stays {1, 0, 6}
    // and the change has to be noticed through the hierarchy.
    const Change changes[] = {
        {"nothing", [](SceneObject&, Model&) {}},
        {"moved", [](SceneObject& o, Model&) { o.Local().position = o.Local().position + Vector3{1.5f, 0, 0}; }},
        {"lifted", [](SceneObject& o, Model&) { o.Local().position = o.Local().position + Vector3{0, 0.7f, 0}; }},
        {"turned", [](SceneObject& o, Model&) { o.SetEulerAngles({0, 35, 0}); }},
        {"scaled", [](SceneObject& o, Model&) { o.Local().scale = {1.5f, 2, 1.5f}; }},
        {"resized", [](SceneObject&, Model& m) { m.size = {3, 5, 3}; }},
        {"recoloured", [](SceneObject&, Model& m) { m.color = {0.8f, 0.2f, 0.1f, 1}; }},
        {"parent moved", [](SceneObject& o, Model&) { o.Parent()->Local().position = {0, 0, 2}; }},
    };
    // Each change gets its own scene, so none builds on the one before.
    for (const Change& c : changes) {
        Scene scene;
        SceneObject* cam = scene.CreateObject("Cam");
        cam->Local().position = {0, 5, -10};
        Camera* camera = cam->AddComponent<Camera>();
        SceneObject* place = scene.CreateObject("Place");
        SceneObject* tree = scene.CreateObject("Tree", place);
        tree->Local().position = {1, 0, 6};
        auto* model = tree->AddComponent<Model>();
        model->shape = "tree";
        model->size = {2, 4, 2};
        SceneGeometry kept;
        // Several unchanged frames come first, so that the change meets geometry carried over from
        // earlier ones.
        for (int i = 0; i < 3; ++i) kept.Collect(scene, camera, 540.0f / 960.0f, 1.0f / 60, 0);
        c.apply(*tree, *model);
        kept.Collect(scene, camera, 540.0f / 960.0f, 1.0f / 60, 0);
        // With no earlier frame to reuse, this one gives the expected result for the changed
        // scene.
        SceneGeometry fresh;
        fresh.Collect(scene, camera, 540.0f / 960.0f, 1.0f / 60, 0);
        // Two empty lists would compare equal, so both must hold something before the comparison
        // means anything.
        ASSERT_GT(fresh.Opaque().TriangleCount(), 0u) << c.what;
        ASSERT_GT(fresh.Shadows().TriangleCount(), 0u) << c.what;
        EXPECT_TRUE(SameVertices(kept.Opaque(), fresh.Opaque())) << c.what;
        EXPECT_TRUE(SameVertices(kept.Shadows(), fresh.Shadows())) << c.what;
    }
}
TEST(DesktopSceneGatherTest, TheGroundIsGatheredApartFromWhatStandsOnIt) {
    Scene scene;
    SceneObject* cam = scene.CreateObject("Cam");
    cam->Local().position = {0, 5, -10};
    Camera* camera = cam->AddComponent<Camera>();
    // The shape also serves as the object's name. Both models stand at the same spot, so position
    // alone cannot tell them apart.
    const auto add = [&](const char* shape, Vector3 size) {
        auto* m = scene.CreateObject(shape)->AddComponent<Model>();
        m->shape = shape;
        m->size = size;
        m->Object()->Local().position = {0, 0, 5};
    };
    add("ground", {40, 0.1f, 40});
    add("tree", {2, 4, 2});
    SceneGeometry g;
    g.Collect(scene, camera, 540.0f / 960.0f, 1.0f / 60, 0);
    EXPECT_EQ(g.DrawnModels(), 2);
    ASSERT_GT(g.Ground().TriangleCount(), 0u);
    // The tree is 4 high, so any part of it above its foot would break this.
    for (const Vertex3D& v : Drawn(g.Ground())) EXPECT_FLOAT_EQ(v.y, 0) << "only the ground";
    ASSERT_GT(g.Opaque().TriangleCount(), 0u);
    const std::vector<Vertex3D> standing = Drawn(g.Opaque());
    // The limit of 5 lies between the two half widths, 40 / 2 = 20 and 2 / 2 = 1, so an outer
    // corner of the ground would be caught.
    EXPECT_TRUE(std::none_of(standing.begin(), standing.end(), [](const Vertex3D& v) {
        return std::fabs(v.x) > 5;  // the ground reaches 20 to the sides, the tree 1
    }));
}
}  // namespace
#endif
