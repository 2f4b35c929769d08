// The HUD's pictures, rounded rectangles, shadows (alone or under a rectangle) and plain fills as the
// fragment shaders draw them, blended in order at a pixel's centre: the yardstick for pieces that must look
// as the shapes they replace.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/sdl/HudBatch.h"
#include "platform/sdl/TextureAtlas.h"

struct HudPixel {
    float r = 0.3f, g = 0.6f, b = 0.2f;  // what lies below (grass)
    const TextureAtlas* atlas = nullptr;  // what pictures (mode 0) sample
    // The atlas read with linear filtering at texture coordinate u, v (clamped to its edge), one channel.
    float Sample(float u, float v, int channel) const {
        const int size = atlas->Size();
        const float px = u * static_cast<float>(size) - 0.5f, py = v * static_cast<float>(size) - 0.5f;
        const float fx = std::floor(px), fy = std::floor(py), tx = px - fx, ty = py - fy;
        auto texel = [&](float x, float y) {
            const int ix = std::clamp(static_cast<int>(x), 0, size - 1), iy = std::clamp(static_cast<int>(y), 0, size - 1);
            return atlas->Pixels()[(static_cast<size_t>(iy) * size + ix) * 4 + channel] / 255.0f;
        };
        const float top = texel(fx, fy) + (texel(fx + 1, fy) - texel(fx, fy)) * tx;
        const float bottom = texel(fx, fy + 1) + (texel(fx + 1, fy + 1) - texel(fx, fy + 1)) * tx;
        return top + (bottom - top) * ty;
    }
    static float RoundBox(float px, float py, float bx, float by, float rad) {
        const float qx = std::fabs(px) - bx + rad, qy = std::fabs(py) - by + rad;
        return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - rad;
    }
    static float Smooth(float e0, float e1, float x) {
        const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
        return t * t * (3 - 2 * t);
    }
    void Blend(const std::vector<HudVertex>& v, float x, float y) {
        for (size_t q = 0; q + 5 < v.size(); q += 6) {
            const HudVertex &top = v[q], &topRight = v[q + 1], &bottom = v[q + 2];
            if (x < top.x || x >= topRight.x || y < bottom.y || y >= top.y) continue;
            const float ty = (y - bottom.y) / (top.y - bottom.y), tx = (x - top.x) / (topRight.x - top.x);
            const float u = top.u + (topRight.u - top.u) * tx, w = bottom.v + (top.v - bottom.v) * ty;
            auto channel = [&](uint8_t t, uint8_t b) { return (b + (t - b) * ty) / 255.0f; };
            float cr = channel(top.r, bottom.r), cg = channel(top.g, bottom.g), cb = channel(top.b, bottom.b);
            float a = channel(top.a, bottom.a);
            const float d = RoundBox(u, w, top.p0, top.p1, top.p2);
            if (top.mode == 0) {
                cr *= Sample(u, w, 0), cg *= Sample(u, w, 1), cb *= Sample(u, w, 2), a *= Sample(u, w, 3);
            } else if (top.mode == 2) {
                if (top.p3 > 0) {
                    const float k = std::clamp(0.5f - (d + top.p3), 0.0f, 1.0f);
                    cr *= 0.6f + 0.4f * k, cg *= 0.6f + 0.4f * k, cb *= 0.6f + 0.4f * k;
                }
                a *= std::clamp(0.5f - d, 0.0f, 1.0f);
            } else if (top.mode == 3) {
                a *= 1 - Smooth(-top.p3, top.p3, d);
            } else if (top.mode == 5) {
                // The rounded rectangle as in mode 2 over its black shadow, blended into one colour.
                if (top.p3 > 0) {
                    const float k = std::clamp(0.5f - (d + top.p3), 0.0f, 1.0f);
                    cr *= 0.6f + 0.4f * k, cg *= 0.6f + 0.4f * k, cb *= 0.6f + 0.4f * k;
                }
                a *= std::clamp(0.5f - d, 0.0f, 1.0f);
                const float shadow =
                    top.shadowAlpha * (1 - Smooth(-top.softness, top.softness, RoundBox(u, w + top.drop, top.p0, top.p1, top.p2)));
                const float both = a + shadow * (1 - a);
                const float k = both > 0 ? a / both : 0;
                cr *= k, cg *= k, cb *= k, a = both;
            }  // 4: the colour as it is
            r = cr * a + r * (1 - a), g = cg * a + g * (1 - a), b = cb * a + b * (1 - a);
        }
    }
};

// A rounded rectangle as one quad the shader measures all over (what HudBatch::Rounded's pieces replace).
inline std::vector<HudVertex> OneQuadRounded(float x0, float y0, float x1, float y1, float radius, float border, Color top,
                                             Color bottom) {
    auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    const float hw = (x1 - x0) * 0.5f, hh = (y1 - y0) * 0.5f;
    radius = std::clamp(radius, 0.0f, std::min(hw, hh));
    auto vertex = [&](float x, float y, float u, float v, Color c) {
        return HudVertex{x, y, u, v, byte(c.r), byte(c.g), byte(c.b), byte(c.a), 2, hw, hh, radius, border};
    };
    const HudVertex a = vertex(x0, y1, -hw, hh, top), b = vertex(x1, y1, hw, hh, top), c = vertex(x1, y0, hw, -hh, bottom),
                    d = vertex(x0, y0, -hw, -hh, bottom);
    return {a, b, c, a, c, d};
}
