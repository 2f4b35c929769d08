// What the 3D view shows this frame, gathered on the CPU: every active Model placed in the world
// (horses posed by their animator's "Forward" and "Turn"), outside-the-view models culled, the
// ground apart from the rest, and the flat shadows of the standing shapes on the ground under them.
#pragma once
#include <cstdint>
#include <optional>
#include <unordered_map>

#include "platform/sdl/HorseGait.h"
#include "platform/sdl/Mesh.h"
#include "platform/sdl/TrianglePacker.h"

class Camera;
class Model;
class Scene;
class SceneObject;

class SceneGeometry {
public:
    // `deltaTime` advances the horses' strides; `time` moves what waves. A null camera culls nothing.
    void Collect(Scene& scene, const Camera* camera, float aspect, float deltaTime, float time);
    // Everything lit but the ground, and the ground apart: drawn last, it is shaded only where
    // nothing stands on it. Packed for drawing, in the order the models were gathered.
    const TrianglePacker& Opaque() const { return opaque_; }
    const TrianglePacker& Ground() const { return ground_; }
    const TrianglePacker& Shadows() const { return shadows_; }
    int DrawnModels() const { return drawn_; }
    int CulledModels() const { return culled_; }
    int FarHorses() const { return farHorses_; }
    // Draws the markers a player does not see (the spawn point).
    static inline bool debugView = false;
    // The colour of the sky model nearest the camera, when one is in the scene.
    const std::optional<Color>& Sky() const { return sky_; }
    // Direction the sunlight travels (down and slightly forward-right).
    static Vector3 LightDirection();
    // The stride state of the horse drawn for `model` (null before its first frame).
    const HorseGait* GaitOf(const Model* model) const;

private:
    struct Cached {
        uint64_t signature = 0;
        Mesh mesh;
        Vector3 centre;
        float radius = 0;
        uint64_t seen = 0;
        // The mesh placed in the world and its shadow, packed and kept while the model stands
        // still: most of the scene does not move, and placing and packing it again each frame
        // gives the same vertices.
        Mat4 placedBy;
        TrianglePacker placed, shadow;
    };
    struct Gait {
        HorseGait gait;
        uint64_t seen = 0;
    };
    static void AddShadow(const std::vector<Vertex3D>& placed, float planeY, Mesh& out);
    static void AddBlobShadow(const SceneObject& horse, Vector3 size, Mesh& out);

    TrianglePacker opaque_, ground_, shadows_;
    Mesh placed_, shadow_;  // one model's triangles and shadow on their way to the packed lists
    std::unordered_map<const Model*, Cached> cache_;
    std::unordered_map<const Model*, Gait> gaits_;
    uint64_t frame_ = 0;
    int drawn_ = 0, culled_ = 0, farHorses_ = 0;
    std::optional<Color> sky_;
};
