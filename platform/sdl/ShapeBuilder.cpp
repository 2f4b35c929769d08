// Shape geometry.
#include "platform/sdl/ShapeBuilder.h"

#include <algorithm>
#include <cmath>

#include "platform/sdl/HorseRig.h"

namespace {
// Doubles as the mark for "no colour chosen": Tint swaps a model colour equal to this for the
// shape's default, so an exactly white model never comes out white, while a slightly off-white one
// keeps its colour.
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kRail{0.97f, 0.97f, 0.95f, 1};
constexpr Color kWood{0.45f, 0.3f, 0.18f, 1};

// Rounding down rather than towards zero keeps the result positive for negative input: -0.25 gives
// 0.75, so offsets that scroll backwards still give a usable shift.
float Fract(float v) { return v - std::floor(v); }

// The curve runs from p1 at t = 0 to p2 at t = 1 and passes through both; p0 and p3 only bend it.
// At t = 0 just the p1 * 2 term is left, and the final half turns it back into p1.
Vector3 CatmullRom(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
    const float t2 = t * t, t3 = t2 * t;
    return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 + (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
           0.5f;
}

// Right-hand side direction of a path heading along `d` on the ground (x right, z forward).
Vector3 SideOf(Vector3 d) {
    // A heading of (0, 0, 1) gives (1, 0, 0). The height of `d` is dropped, so the side stays
    // level even where the path climbs.
    Vector3 s{d.z, 0, -d.x};
    return s.Normalized();
}

void BuildGround(const Model& m, Mesh& out) {
    const Color c = ShapeBuilder::Tint(m);
    const float w = m.size.x, d = m.size.z;
    // Mowing stripes across z; the texture offset scrolls them.
    const float stripe = 2.0f;
    // The cap bounds the mesh for a huge ground: the loop below stops after n + 2 strips, so at
    // most 402 are made.
    const int n = std::clamp(static_cast<int>(std::ceil(d / stripe)), 1, 400);
    // With offsets adding up to 0.25 the shift is 0.5. A ground 10 deep then splits into strips of
    // 0.5, 2, 2, 2, 2 and 1.5, six where n is 5, which is why the loop allows a few more than n.
    const float shift = Fract(m.textureOffset.y + m.textureOffset.x) * stripe;
    float z = -d * 0.5f;
    int k = 0;
    // The first partial stripe carries the scroll offset.
    float next = z + (shift > 0 ? shift : stripe);
    // The small tolerance keeps rounding error from adding a hair-thin strip at the far edge.
    while (z < d * 0.5f - 1e-4f && k < n + 2) {
        const float z1 = std::min(next, d * 0.5f);
        const Color sc = (k % 2 == 0) ? c : Shade(c, 0.9f);
        out.AddQuad({-w * 0.5f, 0, z}, {-w * 0.5f, 0, z1}, {w * 0.5f, 0, z1}, {w * 0.5f, 0, z}, sc);
        z = z1;
        next = z + stripe;
        ++k;
    }
}

// Smooths the control points, finds a sideways direction at each sample, then sweeps the surface
// and rails along them. Neighbouring pieces share the same side vectors, so their edges meet
// without gaps in bends.
void BuildTrackLoop(const Model& m, Mesh& out) {
    if (m.points.size() < 2) return;
    // Two points make an open straight; three or more are joined back to the first.
    const bool closed = m.points.size() >= 3;
    // Spreads about 96 samples over the whole loop: 4 points get 24 steps each. With 60 points the
    // division gives 1, and the minimum of 2 matters because SmoothPath returns the raw points for
    // a single step.
    const std::vector<Vector3> path = ShapeBuilder::SmoothPath(m.points, std::max(2, 96 / static_cast<int>(m.points.size())), closed);
    const size_t n = path.size();
    const float half = std::max(0.2f, m.width * 0.5f);
    const Color dirt = ShapeBuilder::Tint(m);
    const Color dirtDark = Shade(dirt, 0.88f);
    std::vector<Vector3> side(n);
    for (size_t i = 0; i < n; ++i) {
        // Adding n before subtracting 1 keeps the unsigned index from wrapping below zero at i =
        // 0. An open path has no neighbour beyond its ends, so the end point stands in for it.
        const Vector3 prev = path[closed ? (i + n - 1) % n : (i == 0 ? 0 : i - 1)];
        const Vector3 next = path[closed ? (i + 1) % n : std::min(i + 1, n - 1)];
        side[i] = SideOf(next - prev);
    }
    // A closed path needs one more segment, from the last sample back to the first; the modulo on
    // j below makes that link.
    const size_t segs = closed ? n : n - 1;
    // Keeps the dirt just above a ground plane at height 0, so the two surfaces don't flicker
    // through each other. The lane line uses one and a half times this to lie above the dirt.
    const Vector3 lift{0, 0.02f, 0};
    for (size_t i = 0; i < segs; ++i) {
        const size_t j = (i + 1) % n;
        const Vector3 l0 = path[i] - side[i] * half + lift, r0 = path[i] + side[i] * half + lift;
        const Vector3 l1 = path[j] - side[j] * half + lift, r1 = path[j] + side[j] * half + lift;
        // Two shades in alternating blocks show the ground moving under the horses.
        out.AddQuad(l0, l1, r1, r0, ((i / 3) % 2 == 0) ? dirt : dirtDark);
        // A white lane line along the inside.
        const Vector3 a0 = path[i] - side[i] * (half * 0.55f) + lift * 1.5f, a1 = path[j] - side[j] * (half * 0.55f) + lift * 1.5f;
        // Drawing on every other segment makes the line dashed.
        if (i % 2 == 0) {
            const Vector3 s0 = side[i] * 0.04f, s1 = side[j] * 0.04f;
            out.AddQuad(a0 - s0, a1 - s1, a1 + s1, a0 + s0, Mix(dirt, kWhite, 0.55f));
        }
    }
    // Rails on both edges: a bar on posts, along a coarser path (rails are thin; fewer pieces
    // keep the triangle count low on software renderers).
    const float railH = 0.7f, gap = 0.12f, bar = 0.08f;
    // An accent with zero alpha counts as not set.
    const Color rail = m.accent.a > 0 ? m.accent : kRail;
    // Style 2 is a track without rails, style 1 has two bars, and other values have one. The
    // surface is already in the mesh by this point.
    if (m.style == 2) return;
    for (float sign : {-1.0f, 1.0f}) {
        // Starts beyond the 2.2 spacing so that the first piece of each rail gets a post.
        float sinceLastPost = 10.0f;
        for (size_t i = 0; i < segs; i += 2) {
            // The limit handles an odd segment count: with 5 segments the piece at i = 4 ends at 5
            // rather than 6. On a closed path that wraps to sample 0 and closes the rail; on an
            // open one it is the last sample.
            const size_t j = std::min(i + 2, segs) % n;
            const Vector3 p0 = path[i] + side[i] * (sign * (half + gap));
            const Vector3 p1 = path[j] + side[j] * (sign * (half + gap));
            const Vector3 s0 = side[i] * (bar * 0.5f), s1 = side[j] * (bar * 0.5f);
            // Top, outer and inner faces of the bar; a second, lower bar in the two-bar style.
            for (int b = 0; b < (m.style == 1 ? 2 : 1); ++b) {
                // `t` and `l` are the top and bottom heights of the bar. The first bar's top is at
                // 0.7 and the second's at 0.38.
                const Vector3 t{0, railH - 0.32f * static_cast<float>(b), 0}, l{0, railH - 0.32f * static_cast<float>(b) - bar * 1.4f, 0};
                out.AddQuad(p0 - s0 + t, p1 - s1 + t, p1 + s1 + t, p0 + s0 + t, rail);
                out.AddQuad(p0 + s0 + t, p1 + s1 + t, p1 + s1 + l, p0 + s0 + l, rail);
                out.AddQuad(p0 - s0 + l, p1 - s1 + l, p1 - s1 + t, p0 - s0 + t, rail);
            }
            // Posts stand only at the start of a piece, so the spacing follows the piece length:
            // pieces 1.0 long reach 3.0 before passing 2.2 and get a post every third piece.
            sinceLastPost += (p1 - p0).Magnitude();
            if (sinceLastPost >= 2.2f) {
                sinceLastPost = 0;
                out.AddBox(Mat4::TRS(p0 + Vector3{0, railH * 0.5f, 0}, {}, {0.09f, railH, 0.09f}), rail);
            }
        }
    }
}

void BuildFinishLine(const Model& m, Mesh& out) {
    const float w = std::max(m.size.x, 0.5f), h = std::max(m.size.y, 1.0f), d = std::max(m.size.z, 0.3f);
    // A chequered strip across the track, two rows deep.
    const int cols = std::max(2, static_cast<int>(std::round(w / (d * 0.5f))));
    // Dividing the width by a whole number of columns fills it exactly, with cells close to
    // square. A strip 10 wide and 1.5 deep gets 13 columns of about 0.77 against rows of 0.75.
    const float cw = w / static_cast<float>(cols), rh = d * 0.5f;
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < cols; ++col) {
            const float x0 = -w * 0.5f + cw * static_cast<float>(col), z0 = -d * 0.5f + rh * static_cast<float>(row);
            const Color c = ((row + col) % 2 == 0) ? Color{0.05f, 0.05f, 0.05f, 1} : kWhite;
            out.AddQuad({x0, 0.035f, z0}, {x0, 0.035f, z0 + rh}, {x0 + cw, 0.035f, z0 + rh}, {x0 + cw, 0.035f, z0}, c);
        }
    // Posts and a chequered banner across the top.
    const Color post = ShapeBuilder::Tint(m);
    // The posts stand 0.2 outside the strip, which is why the banner below is 0.4 wider than the
    // track: it reaches from post centre to post centre.
    for (float s : {-1.0f, 1.0f})
        out.AddBox(Mat4::TRS({s * (w * 0.5f + 0.2f), h * 0.5f, 0}, {}, {0.14f, h, 0.14f}), post);
    const int bc = std::max(4, cols);
    const float bw = (w + 0.4f) / static_cast<float>(bc);
    for (int i = 0; i < bc; ++i)
        for (int row = 0; row < 2; ++row) {
            const Color c = ((i + row) % 2 == 0) ? kWhite : Color{0.08f, 0.08f, 0.08f, 1};
            const float x = -(w + 0.4f) * 0.5f + bw * (static_cast<float>(i) + 0.5f);
            // The two rows touch, filling the space from 0.03 to 0.39 below the top of the posts.
            out.AddBox(Mat4::TRS({x, h - 0.12f - 0.18f * static_cast<float>(row), 0}, {}, {bw, 0.18f, 0.06f}), c);
        }
}

// The arrow points along the model's own +z, so turning the model turns the start direction with
// it.
void BuildSpawnMarker(const Model& m, Mesh& out) {
    const Color c = ShapeBuilder::Tint(m);
    const float r = std::max(0.4f, std::max(m.size.x, m.size.z) * 0.5f);
    // Ring and arrow sit at 0.03 and 0.04, above the 0.02 of the track surface, so the marker
    // stays visible when placed on a track at the same base height. The arrow tip at 0.6 r stays
    // inside the ring's inner edge at 0.78 r.
    out.AddRing(Mat4::Translation({0, 0.03f, 0}), r * 0.78f, r, 28, c);
    // An arrow on the ground pointing the way the horses leave.
    const float y = 0.04f;
    out.AddQuad({-r * 0.12f, y, -r * 0.45f}, {-r * 0.12f, y, r * 0.15f}, {r * 0.12f, y, r * 0.15f}, {r * 0.12f, y, -r * 0.45f}, c);
    out.AddTriangle({-r * 0.35f, y, r * 0.15f}, {0, y, r * 0.6f}, {r * 0.35f, y, r * 0.15f}, c);
    // A starting gate arch over it.
    const float h = std::max(1.6f, m.size.y * 2.0f);
    for (float s : {-1.0f, 1.0f}) out.AddBox(Mat4::TRS({s * r, h * 0.5f, 0}, {}, {0.12f, h, 0.12f}), kRail);
    out.AddBox(Mat4::TRS({0, h, 0}, {}, {2 * r + 0.3f, 0.22f, 0.16f}), c);
}

void BuildTree(const Model& m, Mesh& out) {
    const Color leaf = ShapeBuilder::Tint(m);
    const float w = std::max(m.size.x, 0.3f), h = std::max(m.size.y, 0.5f);
    const float trunkH = h * 0.35f;
    out.AddCylinder(Mat4::TRS({0, trunkH * 0.5f, 0}, {}, {w * 0.16f, trunkH, w * 0.16f}), 6, kWood);
    // Proportions alone choose the kind of tree: at a width of 2, anything taller than 3.2 is a
    // pine.
    if (h > 1.6f * w) {
        // A pine: stacked cones.
        for (int i = 0; i < 3; ++i) {
            const float fi = static_cast<float>(i);
            const float ch = (h - trunkH) * 0.5f;
            // Each cone is half the crown high but rises only 0.45 of its own height above the one
            // below, so they overlap and hide the trunk between them. Higher ones are narrower and
            // lighter.
            const float cy = trunkH + ch * 0.5f + fi * ch * 0.45f;
            out.AddCone(Mat4::TRS({0, cy, 0}, {}, {w * (1.0f - 0.22f * fi), ch, w * (1.0f - 0.22f * fi)}), 8, Shade(leaf, 0.85f + 0.1f * fi));
        }
    } else {
        // A broadleaf: a cluster of round crowns.
        const float cr = h - trunkH;
        out.AddSphere(Mat4::TRS({0, trunkH + cr * 0.5f, 0}, {}, {w, cr, w}), 8, 5, leaf);
        out.AddSphere(Mat4::TRS({w * 0.25f, trunkH + cr * 0.62f, -w * 0.15f}, {}, {w * 0.6f, cr * 0.6f, w * 0.6f}), 7, 4, Shade(leaf, 1.12f));
    }
}

void BuildFence(const Model& m, Mesh& out) {
    const Color c = ShapeBuilder::Tint(m);
    const float len = std::max(m.size.x, 0.5f), h = std::max(m.size.y, 0.3f), t = std::max(std::min(m.size.z, 0.2f), 0.05f);
    // Counts the gaps of at most 1.2 and adds one for the closing post: a length of 3 gives 3 gaps
    // and 4 posts, 1.0 apart. Having at least 2 posts also keeps the division by posts - 1 below
    // from dividing by zero.
    const int posts = std::max(2, static_cast<int>(std::ceil(len / 1.2f)) + 1);
    for (int i = 0; i < posts; ++i) {
        const float x = -len * 0.5f + len * static_cast<float>(i) / static_cast<float>(posts - 1);
        out.AddBox(Mat4::TRS({x, h * 0.5f, 0}, {}, {t * 1.4f, h, t * 1.4f}), Shade(c, 0.9f));
    }
    for (float fy : {0.45f, 0.85f}) out.AddBox(Mat4::TRS({0, h * fy, 0}, {}, {len, h * 0.12f, t}), c);
}

void BuildFlag(const Model& m, float time, Mesh& out) {
    const Color c = ShapeBuilder::Tint(m);
    // The pole is twice the model's height, while the cloth takes its size from the width alone.
    const float h = std::max(m.size.y, 0.5f) * 2.0f, fw = std::max(m.size.x, 0.3f), fh = fw * 0.62f;
    out.AddCylinder(Mat4::TRS({0, h * 0.5f, 0}, {}, {0.07f, h, 0.07f}), 6, {0.75f, 0.75f, 0.78f, 1});
    out.AddSphere(Mat4::TRS({0, h + 0.04f, 0}, {}, {0.13f, 0.13f, 0.13f}), 6, 4, {1.0f, 0.8f, 0.2f, 1});
    // A waving cloth: a grid whose columns ripple more away from the pole.
    const int cols = 8, rows = 3;
    auto at = [&](int i, int j) {
        const float u = static_cast<float>(i) / cols, v = static_cast<float>(j) / rows;
        // The factor u is zero at the pole, so the cloth stays attached there and swings up to 12%
        // of its width at the free end. Subtracting u * 5 delays the outer columns, which makes
        // the ripple run away from the pole.
        const float wave = std::sin(time * 5.0f - u * 5.0f) * 0.12f * u * fw;
        return Vector3{u * fw, h - 0.05f - v * fh, wave};
    };
    for (int i = 0; i < cols; ++i)
        for (int j = 0; j < rows; ++j)
            out.AddTwoSidedQuad(at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1), (j == 1) ? Shade(c, 1.25f) : c);
}

void BuildCoinBag(const Model& m, Mesh& out) {
    const Color c = ShapeBuilder::Tint(m);
    const Vector3 s{std::max(m.size.x, 0.2f), std::max(m.size.y, 0.2f), std::max(m.size.z, 0.2f)};
    out.AddSphere(Mat4::TRS({0, s.y * 0.38f, 0}, {}, {s.x, s.y * 0.76f, s.z}), 8, 5, c);
    out.AddCylinder(Mat4::TRS({0, s.y * 0.8f, 0}, {}, {s.x * 0.3f, s.y * 0.16f, s.z * 0.3f}), 6, Shade(c, 0.8f));
    out.AddSphere(Mat4::TRS({0, s.y * 0.92f, 0}, {}, {s.x * 0.42f, s.y * 0.16f, s.z * 0.42f}), 6, 3, c);
    // The gold badge is on the -z side only, so the bag has a front.
    out.AddBox(Mat4::TRS({0, s.y * 0.4f, -s.z * 0.5f}, {}, {s.x * 0.35f, s.y * 0.3f, 0.02f}), {1.0f, 0.82f, 0.15f, 1});
}

void BuildRock(const Model& m, Mesh& out) {
    const Color c = ShapeBuilder::Tint(m);
    const Vector3 s{std::max(m.size.x, 0.2f), std::max(m.size.y, 0.2f), std::max(m.size.z, 0.2f)};
    // A few faceted lumps, coarse on purpose.
    out.AddSphere(Mat4::TRS({0, s.y * 0.35f, 0}, {}, {s.x, s.y * 0.8f, s.z}), 6, 3, c);
    out.AddSphere(Mat4::TRS({s.x * 0.38f, s.y * 0.22f, s.z * 0.2f}, {}, {s.x * 0.55f, s.y * 0.5f, s.z * 0.55f}), 5, 3, Shade(c, 0.86f));
}

void BuildBush(const Model& m, Mesh& out) {
    const Color c = ShapeBuilder::Tint(m);
    const Vector3 s{std::max(m.size.x, 0.2f), std::max(m.size.y, 0.2f), std::max(m.size.z, 0.2f)};
    out.AddSphere(Mat4::TRS({0, s.y * 0.45f, 0}, {}, {s.x * 0.7f, s.y * 0.9f, s.z * 0.7f}), 7, 4, c);
    out.AddSphere(Mat4::TRS({-s.x * 0.3f, s.y * 0.3f, 0}, {}, {s.x * 0.5f, s.y * 0.6f, s.z * 0.5f}), 6, 3, Shade(c, 1.1f));
    out.AddSphere(Mat4::TRS({s.x * 0.32f, s.y * 0.3f, s.z * 0.1f}, {}, {s.x * 0.5f, s.y * 0.55f, s.z * 0.5f}), 6, 3, Shade(c, 0.9f));
}

// A grandstand along x: stepped rows, a back wall and a roof on posts in the accent colour.
void BuildStand(const Model& m, Mesh& out) {
    const Color c = ShapeBuilder::Tint(m);
    const Color roof = m.accent.a > 0 ? m.accent : Color{0.85f, 0.15f, 0.15f, 1};
    const float w = std::max(m.size.x, 1.0f), h = std::max(m.size.y, 1.0f), d = std::max(m.size.z, 1.0f);
    const int rows = 4;
    for (int i = 0; i < rows; ++i) {
        const float fi = static_cast<float>(i);
        // Each row is a solid block from the ground up, so no gap shows beneath it. With h = 4 the
        // tops are at 0.55, 1.1, 1.65 and 2.2, climbing from the front at -z towards the back
        // wall.
        const float rh = h * 0.55f * (fi + 1) / rows, rz = -d * 0.5f + d * 0.8f * (fi + 0.5f) / rows;
        out.AddBox(Mat4::TRS({0, rh * 0.5f, rz}, {}, {w, rh, d * 0.8f / rows}), i % 2 ? Shade(c, 0.9f) : c);
    }
    out.AddBox(Mat4::TRS({0, h * 0.5f, d * 0.45f}, {}, {w, h, d * 0.1f}), Shade(c, 0.8f));
    for (float s : {-1.0f, 1.0f}) out.AddBox(Mat4::TRS({s * w * 0.48f, h * 0.5f, -d * 0.45f}, {}, {0.12f, h, 0.12f}), kRail);
    out.AddBox(Mat4::TRS({0, h, 0}, {}, {w * 1.04f, 0.14f, d * 1.05f}), roof);
}

// A pond: a flat disc of size x by z with a paler rim.
void BuildWater(const Model& m, Mesh& out) {
    const Color c = ShapeBuilder::Tint(m);
    const float rx = std::max(m.size.x, 0.5f) * 0.5f, rz = std::max(m.size.z, 0.5f) * 0.5f;
    const int n = 28;
    for (int i = 0; i < n; ++i) {
        // The last slice ends at a full turn, which closes the disc.
        const float a0 = 2 * kPi * static_cast<float>(i) / n, a1 = 2 * kPi * static_cast<float>(i + 1) / n;
        const Vector3 o0{std::cos(a0) * rx, 0.025f, std::sin(a0) * rz}, o1{std::cos(a1) * rx, 0.025f, std::sin(a1) * rz};
        // Scaling by 0.86 shrinks the height as well as the radius, so 0.005 is added back to keep
        // the water slightly above the rim's inner edge.
        out.AddTriangle({0, 0.03f, 0}, o1 * 0.86f + Vector3{0, 0.005f, 0}, o0 * 0.86f + Vector3{0, 0.005f, 0}, c);
        out.AddQuad(o0 * 0.86f, o1 * 0.86f, o1, o0, Mix(c, kWhite, 0.35f));
    }
}

void BuildBox(const Model& m, Mesh& out) {
    const Color c = ShapeBuilder::Tint(m);
    // The box is centred on the model's origin, unlike the shapes that stand on height 0, so its
    // top face is at half its height.
    out.AddBox(Mat4::Scale(m.size), c);
    if (m.textureOffset.x != 0 || m.textureOffset.y != 0) {
        // A picture on the top face whose stripes scroll with the texture offset.
        const float w = m.size.x, d = m.size.z, y = m.size.y * 0.5f + 0.01f;
        const int n = 8;
        const float shift = Fract(m.textureOffset.x + m.textureOffset.y);
        for (int i = 0; i < n; i += 2) {
            // Positions are fractions of the width, and a full shift moves a stripe by two of the
            // eight slots. The clamp trims a stripe that slides over the edge: at shift 0.75 the
            // last one spans 7.5/8 to 8.5/8 and is cut at 1.
            const float a = std::clamp((static_cast<float>(i) + shift * 2) / n, 0.0f, 1.0f);
            const float b = std::clamp((static_cast<float>(i) + 1 + shift * 2) / n, 0.0f, 1.0f);
            const float x0 = -w * 0.5f + w * a, x1 = -w * 0.5f + w * b;
            out.AddQuad({x0, y, -d * 0.5f}, {x0, y, d * 0.5f}, {x1, y, d * 0.5f}, {x1, y, -d * 0.5f}, Shade(c, 1.2f));
        }
    }
}
}  // namespace

// The model's own colour wins; the table by shape name applies only when that colour is pure
// white.
Color ShapeBuilder::Tint(const Model& m) {
    if (!(m.color == kWhite)) return m.color;
    const std::string& s = m.shape;
    if (s == "ground") return {0.36f, 0.64f, 0.3f, 1};
    if (s == "track_loop") return {0.78f, 0.6f, 0.42f, 1};
    if (s == "tree") return {0.2f, 0.55f, 0.25f, 1};
    // Build has no branch for this shape, so a horse passed there becomes a plain box in this
    // tint.
    if (s == "horse") return {0.55f, 0.33f, 0.18f, 1};
    if (s == "spawn_marker") return {0.2f, 0.55f, 0.95f, 1};
    if (s == "flag") return {0.9f, 0.2f, 0.2f, 1};
    if (s == "coin_bag") return {0.72f, 0.56f, 0.34f, 1};
    if (s == "finish_line") return {0.9f, 0.15f, 0.15f, 1};
    if (s == "fence") return {0.96f, 0.96f, 0.94f, 1};
    if (s == "rock") return {0.55f, 0.53f, 0.5f, 1};
    if (s == "bush") return {0.22f, 0.5f, 0.2f, 1};
    if (s == "stand") return {0.8f, 0.8f, 0.82f, 1};
    if (s == "water") return {0.2f, 0.5f, 0.85f, 1};
    return {0.85f, 0.85f, 0.87f, 1};
}

// Tells which models change shape or pattern over time. It has to keep up with the builders: the
// flag is the only one that reads the time, and the ground and the box read the texture offset. An
// offset counts for every shape, even where its builder ignores it.
bool ShapeBuilder::Animated(const Model& m) {
    return m.shape == "flag" || m.textureOffset.x != 0 || m.textureOffset.y != 0;
}

// Leaves out the shapes that lie on the ground. The spawn marker is among them, so its arch casts
// no shadow either.
bool ShapeBuilder::CastsShadow(const std::string& shape) {
    return shape != "ground" && shape != "track_loop" && shape != "spawn_marker" && shape != "water";
}

// A closed path gives n * steps points and doesn't repeat the first at the end, so callers must
// wrap the index themselves. An open one gives (n - 1) * steps + 1.
std::vector<Vector3> ShapeBuilder::SmoothPath(const std::vector<Vector3>& pts, int steps, bool closed) {
    std::vector<Vector3> out;
    const size_t n = pts.size();
    // Fewer than three points have no bend to smooth, so they come back unchanged, even when a
    // closed path was asked for.
    if (n < 3 || steps <= 1) return pts;
    auto at = [&](long i) {
        // The remainder of a negative number is negative in C++, so n is added and the remainder
        // taken again: with 4 points, index -1 becomes 3.
        if (closed) return pts[static_cast<size_t>((i % static_cast<long>(n) + static_cast<long>(n)) % static_cast<long>(n))];
        // An open path repeats its end points where the curve needs a neighbour beyond them.
        return pts[static_cast<size_t>(std::clamp(i, 0L, static_cast<long>(n) - 1))];
    };
    const long segs = closed ? static_cast<long>(n) : static_cast<long>(n) - 1;
    for (long i = 0; i < segs; ++i)
        for (int s = 0; s < steps; ++s)
            out.push_back(CatmullRom(at(i - 1), at(i), at(i + 1), at(i + 2), static_cast<float>(s) / static_cast<float>(steps)));
    // Each segment stops one step short of its end, which the next segment supplies as its start.
    // The last segment of an open path has no successor, so its end is added here.
    if (!closed) out.push_back(pts.back());
    return out;
}

// Picks the builder by exact shape name, and a name it doesn't know gives a box rather than
// nothing. The builders only add to `out` and never clear it, so a caller that reuses a mesh must
// empty it first.
void ShapeBuilder::Build(const Model& m, float time, Mesh& out) {
    const std::string& s = m.shape;
    if (s == "ground") BuildGround(m, out);
    else if (s == "track_loop") BuildTrackLoop(m, out);
    else if (s == "finish_line") BuildFinishLine(m, out);
    else if (s == "spawn_marker") BuildSpawnMarker(m, out);
    else if (s == "tree") BuildTree(m, out);
    else if (s == "fence") BuildFence(m, out);
    else if (s == "flag") BuildFlag(m, time, out);
    else if (s == "coin_bag") BuildCoinBag(m, out);
    else if (s == "rock") BuildRock(m, out);
    else if (s == "bush") BuildBush(m, out);
    else if (s == "stand") BuildStand(m, out);
    else if (s == "water") BuildWater(m, out);
    else BuildBox(m, out);
}
