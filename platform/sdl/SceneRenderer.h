// Draws the gathered 3D scene with OpenGL: a sky gradient, lit geometry with fog (flat faces lit
// per vertex, smooth ones per pixel), and the ground shadows blended once per pixel through the
// stencil buffer.
#pragma once
#include <string>

#include "platform/Math.h"
#include "platform/sdl/GlProgram.h"

class Camera;
class SceneGeometry;

class SceneRenderer {
public:
    SceneRenderer() = default;
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    bool Init(std::string& error);
    // Clears the target and draws; without a camera only the sky is drawn.
    void Draw(const SceneGeometry& geometry, const Camera* camera, int width, int height);

private:
    struct LitUniforms {
        int viewProj = -1, camPos = -1, light = -1, sky = -1, ground = -1, fog = -1, fogRange = -1;
        void Find(const GlProgram& program);
    };
    GlProgram flat_, smooth_, shadow_, sky_;
    LitUniforms flatUniforms_, smoothUniforms_;
    int uShadowViewProj_ = -1, uShadowColor_ = -1, uSkyTop_ = -1, uSkyHorizon_ = -1;
    unsigned vao_ = 0, vbo_ = 0, ebo_ = 0, skyVao_ = 0;
};
