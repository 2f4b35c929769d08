// Cutting hidden plain fills.
#include "platform/sdl/HudOcclusion.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kMargin = 1;  // pixels of a fill kept under the edge of a cover

// A plain fill as HudBatch makes it: upright, its top pair of vertices (at y1) of one colour and its
// bottom pair (at y0) of another.
bool UprightPlain(const HudVertex* v) {
    auto same = [](const HudVertex& a, const HudVertex& b) {
        return a.x == b.x && a.y == b.y && a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
    };
    return static_cast<int>(v[0].mode + 0.5f) == 4 && same(v[0], v[3]) && same(v[2], v[4]) && v[0].x == v[5].x &&
           v[1].x == v[2].x && v[0].y == v[1].y && v[2].y == v[5].y && v[0].x < v[1].x && v[5].y < v[0].y &&
           v[0].r == v[1].r && v[0].g == v[1].g && v[0].b == v[1].b && v[0].a == v[1].a && v[2].r == v[5].r &&
           v[2].g == v[5].g && v[2].b == v[5].b && v[2].a == v[5].a;
}
}  // namespace

const std::vector<HudVertex>& HudOcclusion::Cut(const std::vector<HudVertex>& quads, const std::vector<HudCover>& covers) {
    if (covers.empty()) return quads;
    vertices_.clear();
    const size_t count = quads.size() / 6;
    for (size_t q = 0; q < count; ++q) {
        const HudVertex* v = &quads[q * 6];
        // Covers are in the order of their quads: those of quads drawn later start here.
        auto later = std::upper_bound(covers.begin(), covers.end(), q, [](size_t i, const HudCover& c) { return i < c.quad; });
        const Box whole{v[0].x, v[5].y, v[1].x, v[0].y};
        bool hidden = false;
        if (later != covers.end() && UprightPlain(v))
            for (auto c = later; c != covers.end() && !hidden; ++c)
                hidden = c->x0 + kMargin < whole.x1 && whole.x0 < c->x1 - kMargin && c->y0 + kMargin < whole.y1 &&
                         whole.y0 < c->y1 - kMargin;
        if (!hidden) {
            vertices_.insert(vertices_.end(), v, v + 6);
            continue;
        }
        pieces_.assign(1, whole);
        for (auto c = later; c != covers.end(); ++c) {
            const Box hole{c->x0 + kMargin, c->y0 + kMargin, c->x1 - kMargin, c->y1 - kMargin};
            if (hole.x1 <= hole.x0 || hole.y1 <= hole.y0) continue;
            next_.clear();
            for (const Box& p : pieces_) {
                if (!(hole.x0 < p.x1 && p.x0 < hole.x1 && hole.y0 < p.y1 && p.y0 < hole.y1)) {
                    next_.push_back(p);
                    continue;
                }
                // Below and above the hole all across, beside it at its height.
                const Box in{std::max(p.x0, hole.x0), std::max(p.y0, hole.y0), std::min(p.x1, hole.x1), std::min(p.y1, hole.y1)};
                const Box around[] = {{p.x0, p.y0, p.x1, in.y0}, {p.x0, in.y1, p.x1, p.y1}, {p.x0, in.y0, in.x0, in.y1},
                                      {in.x1, in.y0, p.x1, in.y1}};
                for (const Box& a : around)
                    if (a.x1 > a.x0 && a.y1 > a.y0) next_.push_back(a);
            }
            pieces_.swap(next_);
        }
        for (const Box& p : pieces_) Emit(v, p);
    }
    return vertices_;
}

void HudOcclusion::Emit(const HudVertex* q, const Box& box) {
    const HudVertex &top = q[0], &topRight = q[1], &bottom = q[5];
    // The fill's colour runs from its bottom to its top; its texture coordinates run across and up.
    auto at = [&](float x, float y) {
        const float tx = (x - top.x) / (topRight.x - top.x), ty = (y - bottom.y) / (top.y - bottom.y);
        auto mix = [&](uint8_t b, uint8_t t) {
            return static_cast<uint8_t>(std::lround(static_cast<float>(b) + (static_cast<float>(t) - static_cast<float>(b)) * ty));
        };
        HudVertex out = top;
        out.x = x, out.y = y;
        out.u = top.u + (topRight.u - top.u) * tx;
        out.v = bottom.v + (top.v - bottom.v) * ty;
        out.r = mix(bottom.r, top.r), out.g = mix(bottom.g, top.g), out.b = mix(bottom.b, top.b), out.a = mix(bottom.a, top.a);
        return out;
    };
    const HudVertex a = at(box.x0, box.y1), b = at(box.x1, box.y1), c = at(box.x1, box.y0), d = at(box.x0, box.y0);
    vertices_.insert(vertices_.end(), {a, b, c, a, c, d});
}
