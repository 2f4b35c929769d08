// 3D drawing.
#include "platform/sdl/SceneRenderer.h"

#include <epoxy/gl.h>

#include <cstddef>

#include "platform/Camera.h"
#include "platform/SceneObject.h"
#include "platform/sdl/Mat4.h"
#include "platform/sdl/SceneGeometry.h"

namespace {
const char* kLitVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uCamPos;
out vec3 vNormal;
out vec4 vColor;
out float vDist;
void main() {
    gl_Position = uViewProj * vec4(aPos, 1.0);
    vNormal = aNormal;
    vColor = aColor;
    vDist = length(aPos - uCamPos);
})";

const char* kLitFs = R"(#version 330 core
in vec3 vNormal;
in vec4 vColor;
in float vDist;
uniform vec3 uLight;
uniform vec3 uSky;
uniform vec3 uGround;
uniform vec3 uFog;
uniform vec2 uFogRange;
uniform int uFlat;
uniform vec4 uFlatColor;
out vec4 fragColor;
void main() {
    if (uFlat == 1) { fragColor = uFlatColor; return; }
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, -uLight), 0.0);
    vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);
    vec3 c = vColor.rgb * (ambient * 0.62 + vec3(1.0, 0.97, 0.9) * diffuse * 0.68);
    float f = clamp((vDist - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
    fragColor = vec4(mix(c, uFog, f * f), 1.0);
})";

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
}  // namespace

SceneRenderer::~SceneRenderer() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
}

bool SceneRenderer::Init(std::string& error) {
    if (!lit_.Build(kLitVs, kLitFs, error) || !sky_.Build(kSkyVs, kSkyFs, error)) return false;
    uViewProj_ = lit_.Uniform("uViewProj");
    uCamPos_ = lit_.Uniform("uCamPos");
    uLight_ = lit_.Uniform("uLight");
    uSky_ = lit_.Uniform("uSky");
    uGround_ = lit_.Uniform("uGround");
    uFog_ = lit_.Uniform("uFog");
    uFogRange_ = lit_.Uniform("uFogRange");
    uFlat_ = lit_.Uniform("uFlat");
    uFlatColor_ = lit_.Uniform("uFlatColor");
    uSkyTop_ = sky_.Uniform("uTop");
    uSkyHorizon_ = sky_.Uniform("uHorizon");

    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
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
    if (!camera) {
        drawSky();
        return;
    }
    const SceneObject* co = camera->Object();
    const float aspect = static_cast<float>(width) / static_cast<float>(height > 0 ? height : 1);
    const Mat4 viewProj = Mat4::Perspective(camera->VerticalFov(aspect), aspect, camera->nearClip, camera->farClip) *
                          Mat4::View(co->Position(), co->Rotation());
    const Vector3 cam = co->Position();
    const Vector3 light = SceneGeometry::LightDirection();

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    lit_.Use();
    glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, viewProj.m);
    glUniform3f(uCamPos_, cam.x, cam.y, cam.z);
    glUniform3f(uLight_, light.x, light.y, light.z);
    glUniform3f(uSky_, 0.85f, 0.92f, 1.0f);
    glUniform3f(uGround_, 0.45f, 0.42f, 0.35f);
    glUniform3f(uFog_, horizon.r, horizon.g, horizon.b);
    glUniform2f(uFogRange_, camera->farClip * 0.08f + 40.0f, camera->farClip * 0.3f + 120.0f);
    glUniform1i(uFlat_, 0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);

    const auto& opaque = geometry.Opaque().vertices;
    const auto& shadows = geometry.Shadows().vertices;
    const size_t total = opaque.size() + shadows.size();
    if (total == 0) {
        drawSky();
        return;
    }
    // One upload per frame: the lit geometry, then the shadows behind it.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(total * sizeof(Vertex3D)), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(opaque.size() * sizeof(Vertex3D)), opaque.data());
    if (!shadows.empty())
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(opaque.size() * sizeof(Vertex3D)),
                        static_cast<GLsizeiptr>(shadows.size() * sizeof(Vertex3D)), shadows.data());
    // Faces turned away are skipped: most of the cost on a software renderer is per triangle.
    // Outward faces wind clockwise on the screen with this projection.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(opaque.size()));
    glDisable(GL_CULL_FACE);
    drawSky();
    lit_.Use();
    glBindVertexArray(vao_);

    if (!shadows.empty()) {
        // Each shadow pixel darkens once, however many shadow triangles overlap on it.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_EQUAL, 0, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1.0f, -1.0f);
        glUniform1i(uFlat_, 1);
        glUniform4f(uFlatColor_, 0.05f, 0.08f, 0.02f, 0.32f);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(opaque.size()), static_cast<GLsizei>(shadows.size()));
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDisable(GL_STENCIL_TEST);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
}
