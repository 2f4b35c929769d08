// Scene gathering, culling and planar shadows.
#include "platform/sdl/SceneGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/Camera.h"
#include "platform/Effects.h"
#include "platform/Model.h"
#include "platform/Scene.h"
#include "platform/sdl/HorseRig.h"
#include "platform/sdl/ShapeBuilder.h"

namespace {
// An FNV-1a step over raw bytes. `h` goes in and comes out, so that calls can be chained over
// several fields.
uint64_t Hash(uint64_t h, const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// Collect compares this value to decide whether a shape must be built again. A field that
// ShapeBuilder starts to read has to be added here, or changing it would leave the old mesh in
// use.
uint64_t SignatureOf(const Model& m) {
    uint64_t h = 1469598103934665603ull;
    h = Hash(h, m.shape.data(), m.shape.size());
    h = Hash(h, &m.color, sizeof(m.color));
    h = Hash(h, &m.size, sizeof(m.size));
    h = Hash(h, &m.width, sizeof(m.width));
    h = Hash(h, &m.accent, sizeof(m.accent));
    h = Hash(h, &m.style, sizeof(m.style));
    h = Hash(h, &m.textureOffset, sizeof(m.textureOffset));
    if (!m.points.empty()) h = Hash(h, m.points.data(), m.points.size() * sizeof(Vector3));
    return h;
}

// Looks at the object itself and up to three parents above it; the nearest animator wins.
Animator* AnimatorFor(const SceneObject* o) {
    for (int up = 0; o && up < 4; ++up, o = o->Parent())
        if (auto* a = o->GetComponent<Animator>()) return a;
    return nullptr;
}

// Absolute values, so a mirrored (negative) scale still gives a usable radius.
float MaxAbs(Vector3 v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }
}  // namespace

// The way the light travels, from the sun down. The shadow code divides by -y, so y must stay
// below zero.
Vector3 SceneGeometry::LightDirection() { return Vector3{0.38f, -1.0f, 0.3f}.Normalized(); }

// Null for a horse that Collect has not yet found in view, or whose entry was dropped since. The
// result points into gaits_, so it should not be held across a later Collect.
const HorseGait* SceneGeometry::GaitOf(const Model* model) const {
    auto it = gaits_.find(model);
    return it == gaits_.end() ? nullptr : &it->second.gait;
}

// Slides each corner along the light until it meets the plane, then draws it slightly above. A
// corner 2 units over the plane moves by 2 * 0.38 = 0.76 in x and 0.6 in z.
void SceneGeometry::AddShadow(const std::vector<Vertex3D>& v, float planeY, Mesh& out) {
    const Vector3 l = LightDirection();
    const float lift = planeY + 0.045f;
    for (size_t i = 0; i + 2 < v.size(); i += 3) {
        // Pieces lying flat on the ground throw no visible shadow.
        if (v[i].y < planeY + 0.06f && v[i + 1].y < planeY + 0.06f && v[i + 2].y < planeY + 0.06f) continue;
        // The faces turned to the sun cover the whole shadow of a closed shape.
        const Vector3 a{v[i].x, v[i].y, v[i].z}, b{v[i + 1].x, v[i + 1].y, v[i + 1].z}, c{v[i + 2].x, v[i + 2].y, v[i + 2].z};
        // Faces are judged by their winding, not by their stored normals.
        if (Vector3::Dot(Vector3::Cross(b - a, c - a), l) >= 0) continue;
        for (size_t k = 0; k < 3; ++k) {
            const Vertex3D& s = v[i + k];
            // Corners below the plane stay where they are instead of being moved back towards the
            // sun.
            const float t = std::max(0.0f, (s.y - planeY) / -l.y);
            out.vertices.push_back({s.x + l.x * t, lift, s.z + l.z * t, 0, 1, 0, 0, 0, 0, 255});
        }
    }
}

// A flat ellipse of ten triangles stands in for the projected mesh. It lies at the height of the
// horse's own position, which is taken as the ground.
void SceneGeometry::AddBlobShadow(const SceneObject& horse, Vector3 size, Mesh& out) {
    const Vector3 l = LightDirection();
    const Vector3 p = horse.Position();
    const Vector3 fwd = horse.Forward();
    Vector3 f{fwd.x, 0, fwd.z};
    // A horse pointing straight up or down has no heading on the ground, so a fixed one avoids
    // normalising a zero vector.
    f = f.SqrMagnitude() > 1e-6f ? f.Normalized() : Vector3::Forward();
    const Vector3 r{f.z, 0, -f.x};
    // Under the body, pushed a little away from the sun.
    const float h = 1.0f * std::fabs(size.y);
    // h / -l.y is the distance along the light from height h to the ground; 0.55 of that shift is
    // used. For a height of 1 the centre moves about 0.21 in x and 0.17 in z.
    const Vector3 c = p + Vector3{l.x, 0, l.z} * (h / -l.y) * 0.55f;
    const float rx = 0.42f * std::fabs(size.x) + 0.1f, rz = 0.95f * std::fabs(size.z);
    const int n = 10;
    const float y = p.y + 0.045f;
    auto at = [&](int k) {
        const float a = 2 * kPi * static_cast<float>(k) / static_cast<float>(n);
        const Vector3 q = c + r * (std::cos(a) * rx) + f * (std::sin(a) * rz);
        return Vertex3D{q.x, y, q.z, 0, 1, 0, 0, 0, 0, 255};
    };
    const Vertex3D centre{c.x, y, c.z, 0, 1, 0, 0, 0, 0, 255};
    for (int k = 0; k < n; ++k) out.vertices.insert(out.vertices.end(), {centre, at(k), at(k + 1)});
}

// Sorts each active model into sky, horse or other shape. Horses in view are built anew each
// frame, while other shapes go through a cache of built and placed vertices. Without a camera
// nothing is culled and horses are built in full detail.
void SceneGeometry::Collect(Scene& scene, const Camera* camera, float aspect, float deltaTime, float time) {
    ++frame_;
    opaque_.Clear();
    ground_.Clear();
    shadows_.Clear();
    // Skies and hidden spawn markers enter none of these counts.
    drawn_ = culled_ = farHorses_ = 0;

    Mat4 view;
    float tanY = 1, tanX = 1, nearClip = 0.1f, farClip = 1e6f;
    if (camera) {
        view = Mat4::View(camera->Object()->Position(), camera->Object()->Rotation());
        tanY = camera->TanHalfFov(aspect);
        tanX = tanY * aspect;
        nearClip = camera->nearClip;
        farClip = camera->farClip;
    }
    // Tests a bounding sphere against the view volume in camera space.
    auto visible = [&](Vector3 worldCentre, float radius) {
        if (!camera) return true;
        const Vector3 c = view.TransformPoint(worldCentre);
        if (c.z + radius < nearClip || c.z - radius > farClip) return false;
        // The side planes are slanted, so the sphere's reach along x or y is longer than its
        // radius. With a tangent of 1 and a radius of 1 the slack is 1.41, so at depth 10 a centre
        // up to 11.41 sideways still counts as visible.
        const float slackX = radius * std::sqrt(1 + tanX * tanX), slackY = radius * std::sqrt(1 + tanY * tanY);
        return std::fabs(c.x) <= c.z * tanX + slackX && std::fabs(c.y) <= c.z * tanY + slackY;
    };

    sky_.reset();
    float skyDistance = 0;
    for (Model* m : scene.FindAllComponents<Model>(false)) {
        if (!m->IsActiveAndEnabled()) continue;
        const SceneObject* o = m->Object();
        if (m->shape == "spawn_marker" && !debugView) continue;  // a marker for play-testing only
        if (m->shape == "sky") {
            // The sky of the place nearest the camera (each track has its own).
            const float d = camera ? (o->Position() - camera->Object()->Position()).Magnitude() : 0;
            // On equal distances the first sky found stays, which is also the outcome without a
            // camera.
            if (!sky_ || d < skyDistance) sky_ = m->color, skyDistance = d;
            continue;
        }
        const Vector3 scale = o->LossyScale();
        const Mat4 world = Mat4::TRS(o->Position(), o->Rotation(), scale);
        if (m->shape == "horse") {
            const Vector3 size = Vector3::Scale(m->size, scale);
            const float r = 1.2f * MaxAbs(size);
            if (!visible(world.TransformPoint(Vector3::Scale({0, 0.9f, 0}, m->size)), r)) {
                ++culled_;
                continue;
            }
            // Reached only by horses in view: out of view a gait stands still, and its `seen` mark
            // ages.
            Gait& g = gaits_[m];
            g.seen = frame_;
            float forward = 0, turn = 0;
            if (Animator* a = AnimatorFor(o)) {
                forward = a->GetFloat("Forward");
                turn = a->GetFloat("Turn");
            }
            g.gait.Advance(forward, turn, deltaTime, 1.05f * std::max(0.2f, std::fabs(size.z)));
            // Seen small (a tall horse under about 70 pixels of a 960 pixel screen), it is built simpler.
            bool detailed = true;
            if (camera) {
                // The floor keeps the division below valid for a horse level with the camera or
                // behind it.
                const float depth = std::max(0.1f, view.TransformPoint(o->Position()).z);
                // depth * tanY is half the height of the view at that depth, so 0.15 of it is 7.5
                // % of the screen, or 72 of 960 pixels. At size 1 and a tangent of 0.5 the change
                // comes at depth 24.
                detailed = 1.8f * std::fabs(size.y) / (depth * tanY) > 0.15f;
            }
            if (!detailed) ++farHorses_;
            // Built straight into the world, without the faces turned from the camera: the
            // renderer would shade their corners only to drop them.
            placed_.Clear();
            // Clear empties only the vertices, so the culling choice of the previous horse would
            // carry over unless it is set both ways.
            if (camera)
                placed_.CullFacesAwayFrom(camera->Object()->Position());
            else
                placed_.KeepAllFaces();
            const Color coat = ShapeBuilder::Tint(*m);
            // The model's size is applied first, then the object's own scale, rotation and
            // position.
            HorseRig::Build(placed_, g.gait.Pose(), coat, HorseRig::SilksFor(coat), detailed, world * Mat4::Scale(m->size));
            opaque_.Add(placed_.vertices);
            shadow_.Clear();
            AddBlobShadow(*o, size, shadow_);
            shadows_.Add(shadow_.vertices);
            ++drawn_;
            continue;
        } else {
            Cached& c = cache_[m];
            const bool animated = ShapeBuilder::Animated(*m);
            const uint64_t sig = SignatureOf(*m);
            bool rebuilt = false;
            // Animated shapes depend on `time`, which the signature does not cover, so they are
            // built every frame. An empty mesh also counts as not built, which covers a new cache
            // entry.
            if (animated || c.signature != sig || c.mesh.vertices.empty()) {
                c.mesh.Clear();
                ShapeBuilder::Build(*m, time, c.mesh);
                // The bounds are in the model's own space, hence the world transform and scale in
                // the visibility test below.
                c.mesh.Bounds(c.centre, c.radius);
                c.signature = sig;
                rebuilt = true;
            }
            // Marked before the visibility test, so that a shape out of view keeps its cache
            // entry, unlike a gait.
            c.seen = frame_;
            if (!visible(world.TransformPoint(c.centre), c.radius * MaxAbs(scale))) {
                ++culled_;
                continue;
            }
            if (rebuilt || c.placed.Empty() || std::memcmp(c.placedBy.m, world.m, sizeof world.m) != 0) {
                placed_.Clear();
                placed_.Append(c.mesh, world);
                c.placed.Pack(placed_.vertices);
                c.placedBy = world;
                shadow_.Clear();
                // Works on the world-space vertices just placed, with the object's own height as
                // the ground plane.
                if (ShapeBuilder::CastsShadow(m->shape)) AddShadow(placed_.vertices, o->Position().y, shadow_);
                c.shadow.Pack(shadow_.vertices);
            }
            (m->shape == "ground" ? ground_ : opaque_).Add(c.placed);
            shadows_.Add(c.shadow);
        }
        ++drawn_;
    }

    // Forget what is gone.
    if (frame_ % 120 == 0) {
        // The sweep runs every 120 frames and drops entries unseen for more than 60: at frame 240
        // one last seen at 179 goes, one seen at 180 stays.
        std::erase_if(cache_, [&](auto& e) { return e.second.seen + 60 < frame_; });
        // A horse out of view that long loses its gait here and gets a new one when it returns.
        std::erase_if(gaits_, [&](auto& e) { return e.second.seen + 60 < frame_; });
    }
}
