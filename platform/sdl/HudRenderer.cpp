// HUD drawing.
#include "platform/sdl/HudRenderer.h"

#include <epoxy/gl.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "platform/Log.h"
#include "platform/sdl/HudBatch.h"
#include "platform/sdl/TextureAtlas.h"

// The quads are compared as bytes: a vertex has no padding.
static_assert(sizeof(HudVertex) == 12 * sizeof(float) + 4);

namespace {
const char* kVs = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aMode;
layout(location = 4) in vec4 aParams;
layout(location = 5) in vec3 aShadow;
uniform vec2 uScreen;
// The HUD is flat (w is 1), so nothing needs perspective-correct interpolation; a quad's shape
// parameters are the same at its six vertices and are passed flat, not interpolated. The software
// rasteriser pays per pixel for every interpolated component.
noperspective out vec2 vUv;
noperspective out vec4 vColor;
flat out vec4 vParams;
flat out vec3 vShadow;
void main() {
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
    vUv = aUv;
    vColor = aColor;
    vParams = aParams;
    vShadow = aShadow;
})";

// The start of the shaders of rounded rectangles and their shadows: the box's signed distance and its
// darkened border, written once for all of them.
const std::string kRounded = R"(#version 330 core
noperspective in vec2 vUv;
noperspective in vec4 vColor;
flat in vec4 vParams;
out vec4 fragColor;
// Distance from the edge of the rounded rectangle (half size vParams.xy, corner radius vParams.z).
float Box(vec2 p) {
    vec2 q = abs(p) - vParams.xy + vParams.z;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vParams.z;
}
// The colour with a border of vParams.w pixels darkened inside the edge.
vec3 Bordered(vec3 c, float d) {
    if (vParams.w > 0.0) c = mix(c * 0.6, c, clamp(0.5 - (d + vParams.w), 0.0, 1.0));
    return c;
}
)";

// One fragment shader per kind of quad (HudShader's order), each declaring only what it reads. Each
// writes its colour premultiplied by its alpha: blending ONE, ONE_MINUS_SRC_ALPHA then paints what
// SRC_ALPHA, ONE_MINUS_SRC_ALPHA would, with one multiply less per pixel in the software blend.
const std::string kFs[kHudShaders] = {
    R"(#version 330 core
noperspective in vec2 vUv;
noperspective in vec4 vColor;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
    vec4 c = texture(uAtlas, vUv) * vColor;
    fragColor = vec4(c.rgb * c.a, c.a);
})",
    R"(#version 330 core
noperspective in vec2 vUv;
noperspective in vec4 vColor;
flat in vec4 vParams;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
    float d = texture(uAtlas, vUv).a;
    float w = max(fwidth(d) * 0.7, 0.002);
    float fill = smoothstep(0.5 - w, 0.5 + w, d);
    float edge = smoothstep(0.5 - vParams.x - w, 0.5 - vParams.x + w, d) * vParams.z;
    float a = mix(edge, vColor.a, fill);
    fragColor = vec4(mix(vec3(vParams.y), vColor.rgb, fill) * a, a);
})",
    kRounded + R"(
void main() {
    // A rounded rectangle: its edge smoothed over a pixel, a border darkened inside it.
    float d = Box(vUv);
    float a = vColor.a * clamp(0.5 - d, 0.0, 1.0);
    fragColor = vec4(Bordered(vColor.rgb, d) * a, a);
})",
    R"(#version 330 core
noperspective in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vec4(vColor.rgb * vColor.a, vColor.a);
})",
    kRounded + R"(
void main() {
    // A soft shadow of a rounded rectangle, fading over `softness` pixels either side of its edge.
    float a = vColor.a * (1.0 - smoothstep(-vParams.w, vParams.w, Box(vUv)));
    fragColor = vec4(vColor.rgb * a, a);
})",
    kRounded + R"(
flat in vec3 vShadow;
void main() {
    // The rounded rectangle (as the shape shader) over its black shadow `drop` pixels lower (as the shadow
    // shader), blended here so the pixel is filled once; the shadow is black, so only the rectangle
    // brings colour.
    float d = Box(vUv);
    vec3 c = Bordered(vColor.rgb, d);
    float a = vColor.a * clamp(0.5 - d, 0.0, 1.0);
    float shadow = vShadow.z * (1.0 - smoothstep(-vShadow.y, vShadow.y, Box(vUv + vec2(0.0, vShadow.x))));
    fragColor = vec4(c * a, a + shadow * (1.0 - a));
})",
};

// Boxes of the kept picture: cleared, or laid over the window. The picture is the window's size, its
// rows from the top when it is drawn upside down (uUpsideDown 1, see HudRenderer::DrawLayered), so a box
// at a pixel reads the picture where it holds that pixel.
const char* kBoxVs = R"(#version 330 core
layout(location = 0) in vec2 aPos;
uniform vec2 uScreen;
uniform float uUpsideDown;
noperspective out vec2 vUv;
void main() {
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
    vUv = aPos / uScreen;
    vUv.y = mix(vUv.y, 1.0 - vUv.y, uUpsideDown);
})";
const char* kClearFs = R"(#version 330 core
out vec4 fragColor;
void main() {
    fragColor = vec4(0.0);
})";
// Sampled at the pixel's centre with nearest filtering: the texel under it. (The software rasteriser
// fills this faster than a texelFetch at the pixel's integer coordinates.)
const char* kCompositeFs = R"(#version 330 core
noperspective in vec2 vUv;
uniform sampler2D uLayer;
out vec4 fragColor;
void main() {
    fragColor = texture(uLayer, vUv);
})";

// The attributes of the HUD's shaders from a buffer of `Vertex` (HudVertex or HudLayerVertex).
template <typename Vertex>
void Attributes(GLenum colourType, GLboolean normalised) {
    auto attribute = [](GLuint index, GLint size, GLenum type, GLboolean norm, size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, size, type, norm, sizeof(Vertex), reinterpret_cast<void*>(offset));
    };
    attribute(0, 2, GL_FLOAT, GL_FALSE, offsetof(Vertex, x));
    attribute(1, 2, GL_FLOAT, GL_FALSE, offsetof(Vertex, u));
    attribute(2, 4, colourType, normalised, offsetof(Vertex, r));
    attribute(3, 1, GL_FLOAT, GL_FALSE, offsetof(Vertex, mode));
    attribute(4, 4, GL_FLOAT, GL_FALSE, offsetof(Vertex, p0));
    attribute(5, 3, GL_FLOAT, GL_FALSE, offsetof(Vertex, drop));
}
}  // namespace

HudRenderer::~HudRenderer() {
    if (target_) glDeleteTextures(1, &target_);
    if (targetFbo_) glDeleteFramebuffers(1, &targetFbo_);
    if (boxVbo_) glDeleteBuffers(1, &boxVbo_);
    if (boxVao_) glDeleteVertexArrays(1, &boxVao_);
    if (pieceVbo_) glDeleteBuffers(1, &pieceVbo_);
    if (pieceVao_) glDeleteVertexArrays(1, &pieceVao_);
    if (texture_) glDeleteTextures(1, &texture_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool HudRenderer::Init(std::string& error) {
    for (int k = 0; k < kHudShaders; ++k) {
        Shader& sh = shaders_[k];
        if (!sh.program.Build(kVs, kFs[k].c_str(), error)) return false;
        sh.uScreen = sh.program.Uniform("uScreen");
        sh.program.Use();
        if (const int atlas = sh.program.Uniform("uAtlas"); atlas >= 0) glUniform1i(atlas, 0);
    }
    for (Shader* sh : {&clear_, &composite_}) {
        if (!sh->program.Build(kBoxVs, sh == &clear_ ? kClearFs : kCompositeFs, error)) return false;
        sh->uScreen = sh->program.Uniform("uScreen");
    }
    composite_.program.Use();
    glUniform1i(composite_.program.Uniform("uLayer"), 0);
    // The software rasteriser draws the window's rows from the top (its memory's order) and an offscreen
    // texture's from the bottom, with the edge rule turned to match. A glyph's edge (its smoothing
    // measured from the field's slope between neighbouring pixels) comes out a few levels apart in
    // the two; drawn upside down, as the window is, the picture's pixels are those of the window.
    upsideDown_ = epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control");
    glUniform1f(composite_.program.Uniform("uUpsideDown"), upsideDown_ ? 1.0f : 0.0f);
    glUseProgram(0);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    Attributes<HudVertex>(GL_UNSIGNED_BYTE, GL_TRUE);
    glGenVertexArrays(1, &pieceVao_);
    glGenBuffers(1, &pieceVbo_);
    glBindVertexArray(pieceVao_);
    glBindBuffer(GL_ARRAY_BUFFER, pieceVbo_);
    Attributes<HudLayerVertex>(GL_FLOAT, GL_FALSE);
    glGenVertexArrays(1, &boxVao_);
    glGenBuffers(1, &boxVbo_);
    glBindVertexArray(boxVao_);
    glBindBuffer(GL_ARRAY_BUFFER, boxVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindVertexArray(0);
    glGenTextures(1, &texture_);
    return true;
}

void HudRenderer::SetLayering(HudLayering layering) {
    layering_ = layering;
    layer_.Forget();
}

void HudRenderer::Draw(const HudBatch& batch, TextureAtlas& atlas, int width, int height) {
    glBindTexture(GL_TEXTURE_2D, texture_);
    if (textureSize_ != atlas.Size()) {
        textureSize_ = atlas.Size();
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, textureSize_, textureSize_, 0, GL_RGBA, GL_UNSIGNED_BYTE, atlas.Pixels().data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        atlas.ClearDirty();
        layer_.Forget();
    } else if (atlas.Dirty()) {
        // Only the rows that gained glyphs or sprites go up again.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, atlas.DirtyY0(), textureSize_, atlas.DirtyY1() - atlas.DirtyY0(), GL_RGBA,
                        GL_UNSIGNED_BYTE, atlas.Pixels().data() + static_cast<size_t>(atlas.DirtyY0()) * textureSize_ * 4);
        atlas.ClearDirty();
        // Texels next to a quad's may have changed under its edge filtering: the picture is redrawn.
        layer_.Forget();
    }
    if (batch.Vertices().empty()) {
        layer_.Forget();
        return;
    }
    order_.Plan(occlusion_.Cut(batch.Vertices(), batch.Covers()), width, height);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    const bool large = static_cast<long>(width) * height >= kLayeredPixels;
    drewLayered_ = !targetFailed_ &&
                   (layering_ == HudLayering::Always || (layering_ == HudLayering::LargeWindows && large)) &&
                   MakeTarget(width, height);
    if (drewLayered_) {
        DrawLayered(width, height);
    } else {
        // The picture is not kept up meanwhile.
        layer_.Forget();
        DrawDirect(width, height);
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

void HudRenderer::DrawDirect(int width, int height) {
    const std::vector<HudVertex>& v = order_.Vertices();
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // A frame whose quads are those of the last one draws from the buffer as it is.
    if (v.size() != uploaded_.size() || std::memcmp(v.data(), uploaded_.data(), v.size() * sizeof(HudVertex)) != 0) {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(HudVertex)), v.data(), GL_STREAM_DRAW);
        uploaded_ = v;
        ++uploads_;
    }
    for (const HudRun& run : order_.Runs()) {
        const Shader& sh = shaders_[static_cast<int>(run.shader)];
        sh.program.Use();
        glUniform2f(sh.uScreen, static_cast<float>(width), static_cast<float>(height));
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(run.first), static_cast<GLsizei>(run.count));
    }
}

bool HudRenderer::MakeTarget(int width, int height) {
    if (target_ && width == targetWidth_ && height == targetHeight_) return true;
    if (!target_) {
        glGenTextures(1, &target_);
        glGenFramebuffers(1, &targetFbo_);
    }
    glBindTexture(GL_TEXTURE_2D, target_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Read texel by texel, one level only.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, texture_);
    GLint window = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &window);
    // Colour only: the HUD tests no depth.
    glBindFramebuffer(GL_FRAMEBUFFER, targetFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target_, 0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(window));
    layer_.Forget();
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("the HUD cannot be kept in a " + std::to_string(width) + "x" + std::to_string(height) +
                   " texture (framebuffer status " + std::to_string(status) + "); drawing it onto the window every frame");
        targetFailed_ = true;
        return false;
    }
    targetWidth_ = width, targetHeight_ = height;
    return true;
}

void HudRenderer::AddBoxes(const std::vector<HudPixelBox>& boxes) {
    for (const HudPixelBox& b : boxes) {
        const float x0 = static_cast<float>(b.x0), y0 = static_cast<float>(b.y0), x1 = static_cast<float>(b.x1),
                    y1 = static_cast<float>(b.y1);
        boxes_.insert(boxes_.end(), {x0, y1, x1, y1, x1, y0, x0, y1, x1, y0, x0, y0});
    }
}

void HudRenderer::DrawLayered(int width, int height) {
    layer_.Plan(order_.Vertices(), order_.Runs(), width, height);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    boxes_.clear();
    AddBoxes(layer_.Clears());
    const GLsizei cleared = static_cast<GLsizei>(boxes_.size() / 2);
    AddBoxes(layer_.Shown());
    glBindVertexArray(boxVao_);
    glBindBuffer(GL_ARRAY_BUFFER, boxVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(boxes_.size() * sizeof(float)), boxes_.data(), GL_STREAM_DRAW);
    const std::vector<HudLayerVertex>& pieces = layer_.Pieces();
    if (layer_.Whole() || cleared > 0 || !pieces.empty()) {
        GLint window = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &window);
        glBindFramebuffer(GL_FRAMEBUFFER, targetFbo_);
        if (upsideDown_) glClipControl(GL_UPPER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
        if (layer_.Whole()) {
            glClearColor(0, 0, 0, 0);
            glClear(GL_COLOR_BUFFER_BIT);
        } else if (cleared > 0) {
            glDisable(GL_BLEND);
            clear_.program.Use();
            glUniform2f(clear_.uScreen, w, h);
            glDrawArrays(GL_TRIANGLES, 0, cleared);
            glEnable(GL_BLEND);
        }
        if (!pieces.empty()) {
            glBindVertexArray(pieceVao_);
            glBindBuffer(GL_ARRAY_BUFFER, pieceVbo_);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(pieces.size() * sizeof(HudLayerVertex)), pieces.data(),
                         GL_STREAM_DRAW);
            for (const HudRun& run : layer_.PieceRuns()) {
                const Shader& sh = shaders_[static_cast<int>(run.shader)];
                sh.program.Use();
                glUniform2f(sh.uScreen, w, h);
                glDrawArrays(GL_TRIANGLES, static_cast<GLint>(run.first), static_cast<GLsizei>(run.count));
            }
            glBindVertexArray(boxVao_);
        }
        if (upsideDown_) glClipControl(GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(window));
    }
    // The picture over the window, premultiplied: ONE, ONE_MINUS_SRC_ALPHA as the quads themselves blend.
    const GLsizei shown = static_cast<GLsizei>(boxes_.size() / 2) - cleared;
    if (shown > 0) {
        glBindTexture(GL_TEXTURE_2D, target_);
        composite_.program.Use();
        glUniform2f(composite_.uScreen, w, h);
        glDrawArrays(GL_TRIANGLES, cleared, shown);
        glBindTexture(GL_TEXTURE_2D, texture_);
    }
}
