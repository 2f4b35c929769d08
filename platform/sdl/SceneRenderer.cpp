// 3D drawing.
#include "platform/sdl/SceneRenderer.h"

#include <epoxy/gl.h>

#include <cstddef>
#include <span>

#include "platform/Camera.h"
#include "platform/SceneObject.h"
#include "platform/sdl/Mat4.h"
#include "platform/sdl/SceneGeometry.h"

namespace {
// Light and fog, shared by both lit programs: a face is lit by the sky and ground ambient and the
// sun, then fades into the horizon colour with distance.
const char* kLighting = R"(
uniform vec3 uLight;
uniform vec3 uSky;
uniform vec3 uGround;
vec3 Lit(vec3 color, vec3 normal) {
    vec3 n = normalize(normal);
    float diffuse = max(dot(n, -uLight), 0.0);
    vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);
    return color * (ambient * 0.62 + vec3(1.0, 0.97, 0.9) * diffuse * 0.68);
})";
const char* kFog = R"(
uniform vec3 uFog;
uniform vec2 uFogRange;
vec4 Fogged(vec3 c, float dist) {
    float f = clamp((dist - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
    return vec4(mix(c, uFog, f * f), 1.0);
})";

// Smooth faces (spheres, cylinder sides): lit per pixel from the interpolated normal.
const char* kSmoothVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uCamPos;
out vec3 vNormal;
out vec3 vColor;
out float vDist;
void main() {
    gl_Position = uViewProj * vec4(aPos, 1.0);
    vNormal = aNormal;
    vColor = aColor.rgb;
    vDist = length(aPos - uCamPos);
})";
const char* kSmoothFs = R"(
in vec3 vNormal;
in vec3 vColor;
in float vDist;
out vec4 fragColor;
void main() { fragColor = Fogged(Lit(vColor, vNormal), vDist); })";

// Flat faces carry one normal and colour at every corner, so lighting them once per vertex gives
// every pixel what lighting it per pixel would; only the fog changes across the face. Most of the
// screen is flat faces, and on a software renderer the per-pixel work is most of the cost.
const char* kFlatVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uCamPos;
flat out vec3 vLit;
out float vDist;
void main() {
    gl_Position = uViewProj * vec4(aPos, 1.0);
    vLit = Lit(aColor.rgb, aNormal);
    vDist = length(aPos - uCamPos);
})";
const char* kFlatFs = R"(
flat in vec3 vLit;
in float vDist;
out vec4 fragColor;
void main() { fragColor = Fogged(vLit, vDist); })";

const char* kShadowVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * vec4(aPos, 1.0); })";
const char* kShadowFs = R"(#version 330 core
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = uColor; })";

const char* kSkyVs = R"(#version 330 core
out float vY;
void main() {
    vec2 p = vec2((gl_VertexID & 1) * 2 - 1, (gl_VertexID >> 1) * 2 - 1);
    vY = p.y * 0.5 + 0.5;
    gl_Position = vec4(p, 0.999, 1.0);
})";

const char* kSkyFs = R"(#version 330 core
in float vY;
uniform vec3 uTop;
uniform vec3 uHorizon;
out vec4 fragColor;
void main() { fragColor = vec4(mix(uHorizon, uTop, smoothstep(0.0, 1.0, vY)), 1.0); })";

const std::string kVersion = "#version 330 core\n";
}  // namespace

SceneRenderer::~SceneRenderer() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ebo_) glDeleteBuffers(1, &ebo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
}

void SceneRenderer::LitUniforms::Find(const GlProgram& p) {
    viewProj = p.Uniform("uViewProj");
    camPos = p.Uniform("uCamPos");
    light = p.Uniform("uLight");
    sky = p.Uniform("uSky");
    ground = p.Uniform("uGround");
    fog = p.Uniform("uFog");
    fogRange = p.Uniform("uFogRange");
}

bool SceneRenderer::Init(std::string& error) {
    const std::string smoothFs = kVersion + kLighting + kFog + kSmoothFs;
    const std::string flatVs = kVersion + kLighting + kFlatVs, flatFs = kVersion + kFog + kFlatFs;
    if (!smooth_.Build(kSmoothVs, smoothFs.c_str(), error) || !flat_.Build(flatVs.c_str(), flatFs.c_str(), error) ||
        !shadow_.Build(kShadowVs, kShadowFs, error) || !sky_.Build(kSkyVs, kSkyFs, error))
        return false;
    smoothUniforms_.Find(smooth_);
    flatUniforms_.Find(flat_);
    uShadowViewProj_ = shadow_.Uniform("uViewProj");
    uShadowColor_ = shadow_.Uniform("uColor");
    uSkyTop_ = sky_.Uniform("uTop");
    uSkyHorizon_ = sky_.Uniform("uHorizon");

    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ebo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex3D), reinterpret_cast<void*>(offsetof(Vertex3D, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex3D), reinterpret_cast<void*>(offsetof(Vertex3D, nx)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex3D), reinterpret_cast<void*>(offsetof(Vertex3D, r)));
    glBindVertexArray(0);
    glGenVertexArrays(1, &skyVao_);
    return true;
}

void SceneRenderer::Draw(const SceneGeometry& geometry, const Camera* camera, int width, int height) {
    glViewport(0, 0, width, height);
    const Color bg = geometry.Sky() ? *geometry.Sky() : camera ? camera->background : Color{0.45f, 0.7f, 0.95f, 1};
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClearDepth(1.0);
    glClearStencil(0);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);

    const Color horizon{bg.r + (1 - bg.r) * 0.45f, bg.g + (1 - bg.g) * 0.45f, bg.b + (1 - bg.b) * 0.4f, 1};
    // Sky: the camera's background at the top, paler toward the horizon. Drawn after the scene at
    // the far depth, so only the pixels the scene leaves open are shaded.
    auto drawSky = [&] {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        sky_.Use();
        glUniform3f(uSkyTop_, bg.r * 0.9f, bg.g * 0.92f, bg.b);
        glUniform3f(uSkyHorizon_, horizon.r, horizon.g, horizon.b);
        glBindVertexArray(skyVao_);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glBindVertexArray(0);
        glDepthMask(GL_TRUE);
    };
    const TrianglePacker &opaque = geometry.Opaque(), &ground = geometry.Ground(), &shadows = geometry.Shadows();
    if (!camera || (opaque.Empty() && ground.Empty() && shadows.Empty())) {
        drawSky();
        return;
    }
    const SceneObject* co = camera->Object();
    const float aspect = static_cast<float>(width) / static_cast<float>(height > 0 ? height : 1);
    const Mat4 viewProj = Mat4::Perspective(camera->VerticalFov(aspect), aspect, camera->nearClip, camera->farClip) *
                          Mat4::View(co->Position(), co->Rotation());
    const Vector3 cam = co->Position();
    const Vector3 light = SceneGeometry::LightDirection();
    const auto setLit = [&](const GlProgram& p, const LitUniforms& u) {  // leaves `p` in use
        p.Use();
        glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, viewProj.m);
        glUniform3f(u.camPos, cam.x, cam.y, cam.z);
        glUniform3f(u.light, light.x, light.y, light.z);
        glUniform3f(u.sky, 0.85f, 0.92f, 1.0f);
        glUniform3f(u.ground, 0.45f, 0.42f, 0.35f);
        glUniform3f(u.fog, horizon.r, horizon.g, horizon.b);
        glUniform2f(u.fogRange, camera->farClip * 0.08f + 40.0f, camera->farClip * 0.3f + 120.0f);
    };

    // One upload per frame: the flat and the smooth faces of the scene, those of the ground, then
    // the shadows.
    struct Batch {
        const TrianglePacker::Part& part;
        bool flat;
        // The ground is drawn after what stands on it and loses exact ties, as it did when drawn first.
        GLenum depthFunc;
        size_t firstVertex = 0, firstIndex = 0;
    };
    // The shadows' kind and depth test are their own pass's.
    Batch batches[] = {{opaque.Flat(), true, GL_LEQUAL},  {opaque.Smooth(), false, GL_LEQUAL},
                       {ground.Flat(), true, GL_LESS},    {ground.Smooth(), false, GL_LESS},
                       {shadows.Flat(), true, GL_LEQUAL}, {shadows.Smooth(), true, GL_LEQUAL}};
    const std::span<const Batch> lit(batches, 4), shade(batches + 4, 2);
    size_t vertexCount = 0, indexCount = 0;
    for (Batch& b : batches) {
        b.firstVertex = vertexCount, b.firstIndex = indexCount;
        vertexCount += b.part.vertices.size(), indexCount += b.part.indices.size();
    }
    const size_t vertexBytes = sizeof(Vertex3D), indexBytes = sizeof(uint32_t);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCount * vertexBytes), nullptr, GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCount * indexBytes), nullptr, GL_STREAM_DRAW);
    for (const Batch& b : batches) {
        if (b.part.indices.empty()) continue;
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(b.firstVertex * vertexBytes),
                        static_cast<GLsizeiptr>(b.part.vertices.size() * vertexBytes), b.part.vertices.data());
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLintptr>(b.firstIndex * indexBytes),
                        static_cast<GLsizeiptr>(b.part.indices.size() * indexBytes), b.part.indices.data());
    }
    const auto drawPart = [&](const Batch& b) {
        glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(b.part.indices.size()), GL_UNSIGNED_INT,
                                 reinterpret_cast<void*>(b.firstIndex * indexBytes), static_cast<GLint>(b.firstVertex));
    };

    glEnable(GL_DEPTH_TEST);
    // Faces turned away are skipped: most of the cost on a software renderer is per triangle.
    // Outward faces wind clockwise on the screen with this projection.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    setLit(smooth_, smoothUniforms_);
    setLit(flat_, flatUniforms_);
    const GlProgram* used = &flat_;
    for (const Batch& b : lit) {
        if (b.part.indices.empty()) continue;
        const GlProgram& program = b.flat ? flat_ : smooth_;
        if (used != &program) program.Use();
        used = &program;
        glDepthFunc(b.depthFunc);
        drawPart(b);
    }
    glDisable(GL_CULL_FACE);
    drawSky();

    if (!shadows.Empty()) {
        // Each shadow pixel darkens once, however many shadow triangles overlap on it.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_EQUAL, 0, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1.0f, -1.0f);
        shadow_.Use();
        glUniformMatrix4fv(uShadowViewProj_, 1, GL_FALSE, viewProj.m);
        glUniform4f(uShadowColor_, 0.05f, 0.08f, 0.02f, 0.32f);
        glBindVertexArray(vao_);
        for (const Batch& b : shade)
            if (!b.part.indices.empty()) drawPart(b);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDisable(GL_STENCIL_TEST);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
}
