// Draws the gathered 3D scene with OpenGL: a sky gradient, lit geometry with fog, and the
// ground shadows blended once per pixel through the stencil buffer.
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
    GlProgram lit_, sky_;
    unsigned vao_ = 0, vbo_ = 0, skyVao_ = 0;
    int uViewProj_ = -1, uCamPos_ = -1, uLight_ = -1, uSky_ = -1, uGround_ = -1, uFog_ = -1, uFogRange_ = -1,
        uFlat_ = -1, uFlatColor_ = -1;
    int uSkyTop_ = -1, uSkyHorizon_ = -1;
};
