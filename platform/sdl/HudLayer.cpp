// Planning the HUD picture's redraw.
#include "platform/sdl/HudLayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// A tile's signature starts here and takes in the hash of each of its quads in turn: the same quads in
// the same order give the same signature. Two different lists giving the same one is as likely as two
// random 64-bit numbers being equal.
constexpr uint64_t kNoQuads = 0x243F6A8885A308D3ull;
uint64_t Then(uint64_t signature, uint64_t quad) {
    const uint64_t m = (signature ^ quad) * 0x9E3779B97F4A7C15ull;
    return m ^ (m >> 29);
}

bool SameBytes(const void* a, const void* b, size_t n) { return std::memcmp(a, b, n) == 0; }

// A quad's vertices hashed 8 bytes at a time, each word folded in with a multiply by an odd constant
// (as FNV does byte by byte), then the result's bits mixed down once more: about three instructions
// per word, a tenth of what the standard library's byte hash takes over the same vertices.
uint64_t HashOf(const HudVertex* v, size_t vertices) {
    static_assert(sizeof(HudVertex) % 4 == 0);
    const size_t words = vertices * sizeof(HudVertex) / 8;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(v);
    uint64_t h = 0xCBF29CE484222325ull;
    for (size_t i = 0; i < words; ++i) {
        uint64_t w;
        std::memcpy(&w, bytes + i * 8, 8);
        h = (h ^ w) * 0x9E3779B97F4A7C15ull;
    }
    h ^= h >> 32;
    h *= 0xD6E8FEB86659FD93ull;
    return h ^ (h >> 32);
}

// A quad as HudBatch makes it upright: corners a (top left), b (top right), c (bottom right), d (bottom
// left) drawn as triangles a b c and a c d; u the same down each side, v and the colour the same along
// the top and along the bottom, the shape parameters the same at every corner. Its attributes are then
// one affine function of the pixel over the whole quad, so a piece of it cut along pixel lines shows
// the pixels the quad shows there. Anything else (a turned quad) is drawn whole or not at all.
bool Upright(const HudVertex* q) {
    const HudVertex &a = q[0], &b = q[1], &c = q[2], &d = q[5];
    if (!SameBytes(&q[3], &a, sizeof(HudVertex)) || !SameBytes(&q[4], &c, sizeof(HudVertex))) return false;
    if (a.y != b.y || d.y != c.y || a.x != d.x || b.x != c.x || a.x == b.x || a.y == d.y) return false;
    if (a.u != d.u || b.u != c.u || a.v != b.v || d.v != c.v) return false;
    constexpr size_t colour = offsetof(HudVertex, r), shape = offsetof(HudVertex, mode);
    if (!SameBytes(&a.r, &b.r, 4) || !SameBytes(&d.r, &c.r, 4)) return false;
    for (const HudVertex* v : {&b, &c, &d})
        if (!SameBytes(reinterpret_cast<const char*>(v) + shape, reinterpret_cast<const char*>(&a) + shape,
                       sizeof(HudVertex) - shape))
            return false;
    static_assert(shape == colour + 4);
    return true;
}

HudLayerVertex Widen(const HudVertex& v) {
    return {v.x,          v.y,          v.u,  v.v,  v.r / 255.0f, v.g / 255.0f, v.b / 255.0f, v.a / 255.0f,
            v.mode,       v.p0,         v.p1, v.p2, v.p3,         v.drop,       v.softness,   v.shadowAlpha};
}
}  // namespace

bool HudLayer::TileRange(const Extent& e, int& c0, int& r0, int& c1, int& r1) const {
    if (!(e.x1 > e.x0 && e.y1 > e.y0)) return false;
    // A box ending on a tile's edge has no pixel in the next tile.
    c0 = static_cast<int>(e.x0) / tile_, r0 = static_cast<int>(e.y0) / tile_;
    c1 = std::min(cols_ - 1, (static_cast<int>(std::ceil(e.x1)) - 1) / tile_);
    r1 = std::min(rows_ - 1, (static_cast<int>(std::ceil(e.y1)) - 1) / tile_);
    return c1 >= c0 && r1 >= r0;
}

HudPixelBox HudLayer::TileBox(int c, int r) const {
    return {c * tile_, r * tile_, std::min(width_, (c + 1) * tile_), std::min(height_, (r + 1) * tile_)};
}

void HudLayer::Plan(const std::vector<HudVertex>& quads, const std::vector<HudRun>& runs, int width, int height) {
    if (width != width_ || height != height_) {
        width_ = width, height_ = height;
        cols_ = std::max(1, (width + tile_ - 1) / tile_), rows_ = std::max(1, (height + tile_ - 1) / tile_);
        valid_ = false;
    }
    const size_t tiles = static_cast<size_t>(cols_) * rows_, count = quads.size() / 6;
    sig_.assign(tiles, kNoQuads);
    content_.assign(tiles, Extent{0, 0, 0, 0});
    quads_.resize(count);
    turned_.clear();
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    for (size_t q = 0; q < count; ++q) {
        const HudVertex* v = &quads[q * 6];
        Extent e{v[0].x, v[0].y, v[0].x, v[0].y};
        for (int i = 1; i < 6; ++i)
            e.x0 = std::min(e.x0, v[i].x), e.x1 = std::max(e.x1, v[i].x), e.y0 = std::min(e.y0, v[i].y), e.y1 = std::max(e.y1, v[i].y);
        Quad& info = quads_[q];
        info.box = {std::max(e.x0, 0.0f), std::max(e.y0, 0.0f), std::min(e.x1, w), std::min(e.y1, h)};
        info.upright = Upright(v);
        info.shown = TileRange(info.box, info.c0, info.r0, info.c1, info.r1);
        if (!info.shown) continue;
        if (!info.upright) turned_.push_back(static_cast<uint32_t>(q));
        // An upright quad's fourth and sixth vertices repeat its first and third, and its second follows
        // from them: its first three vertices are all of it.
        const uint64_t hash = HashOf(v, info.upright ? 3 : 6);
        for (int r = info.r0; r <= info.r1; ++r)
            for (int c = info.c0; c <= info.c1; ++c) {
                const size_t t = static_cast<size_t>(r) * cols_ + c;
                sig_[t] = Then(sig_[t], hash);
                Extent& box = content_[t];
                box = box.x1 <= box.x0 ? info.box
                                       : Extent{std::min(box.x0, info.box.x0), std::min(box.y0, info.box.y0),
                                                std::max(box.x1, info.box.x1), std::max(box.y1, info.box.y1)};
            }
    }

    // The tiles that changed; a quad that cannot be cut and lies over one is drawn whole, so every tile
    // it touches is redrawn, which may take in more such quads.
    whole_ = !valid_ || lastSig_.size() != tiles;
    dirty_.resize(tiles);
    for (size_t t = 0; t < tiles; ++t) dirty_[t] = whole_ || sig_[t] != lastSig_[t];
    for (bool grew = !whole_; grew;) {
        grew = false;
        for (uint32_t q : turned_) {
            const int c0 = quads_[q].c0, r0 = quads_[q].r0, c1 = quads_[q].c1, r1 = quads_[q].r1;
            bool any = false, all = true;
            for (int r = r0; r <= r1; ++r)
                for (int c = c0; c <= c1; ++c) {
                    const bool d = dirty_[static_cast<size_t>(r) * cols_ + c];
                    any = any || d, all = all && d;
                }
            if (!any || all) continue;
            for (int r = r0; r <= r1; ++r)
                for (int c = c0; c <= c1; ++c) dirty_[static_cast<size_t>(r) * cols_ + c] = 1;
            grew = true;
        }
    }
    redrawn_ = static_cast<size_t>(std::count(dirty_.begin(), dirty_.end(), 1));
    boxes_.assign(tiles, HudPixelBox{0, 0, 0, 0});
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < cols_; ++c)
            if (dirty_[static_cast<size_t>(r) * cols_ + c]) boxes_[static_cast<size_t>(r) * cols_ + c] = TileBox(c, r);
    Join(boxes_, cols_, redraw_);
    clears_.clear();
    if (!whole_) clears_ = redraw_;

    // The quads over the redrawn tiles, cut to them, run by run.
    pieces_.clear();
    pieceRuns_.clear();
    for (const HudRun& run : runs) {
        const size_t before = pieces_.size();
        for (size_t q = run.first / 6; q < (run.first + run.count) / 6; ++q) {
            const Quad& info = quads_[q];
            if (!info.shown) continue;
            const int c0 = info.c0, r0 = info.r0, c1 = info.c1, r1 = info.r1;
            bool any = false;
            for (int r = r0; r <= r1 && !any; ++r)
                for (int c = c0; c <= c1 && !any; ++c) any = dirty_[static_cast<size_t>(r) * cols_ + c];
            if (!any) continue;
            if (!info.upright) {
                Whole(&quads[q * 6]);
                continue;
            }
            const Extent& e = info.box;
            for (const HudPixelBox& b : redraw_) {
                const Extent cut{std::max(e.x0, static_cast<float>(b.x0)), std::max(e.y0, static_cast<float>(b.y0)),
                                 std::min(e.x1, static_cast<float>(b.x1)), std::min(e.y1, static_cast<float>(b.y1))};
                if (cut.x1 > cut.x0 && cut.y1 > cut.y0) Piece(&quads[q * 6], cut);
            }
        }
        if (pieces_.size() == before) continue;
        // Runs left empty in between draw nothing: neighbours of one shader become one draw call.
        if (!pieceRuns_.empty() && pieceRuns_.back().shader == run.shader)
            pieceRuns_.back().count += pieces_.size() - before;
        else
            pieceRuns_.push_back({run.shader, before, pieces_.size() - before});
    }

    // What the picture shows: in each tile the box round its quads, to whole pixels.
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < cols_; ++c) {
            const size_t t = static_cast<size_t>(r) * cols_ + c;
            const Extent& e = content_[t];
            const HudPixelBox tile = TileBox(c, r);
            boxes_[t] = e.x1 <= e.x0 ? HudPixelBox{0, 0, 0, 0}
                                     : HudPixelBox{std::max(tile.x0, static_cast<int>(std::floor(e.x0))),
                                                   std::max(tile.y0, static_cast<int>(std::floor(e.y0))),
                                                   std::min(tile.x1, static_cast<int>(std::ceil(e.x1))),
                                                   std::min(tile.y1, static_cast<int>(std::ceil(e.y1)))};
        }
    Join(boxes_, cols_, shown_);
    lastSig_.swap(sig_);
    valid_ = true;
}

void HudLayer::Piece(const HudVertex* q, const Extent& box) {
    const HudVertex &a = q[0], &b = q[1], &d = q[5];
    // Across, u runs from a's to b's; up, v and the colour from d's to a's. std::lerp gives either end
    // exactly, so a side left where it was keeps the quad's own values.
    auto across = [&](float x) { return (x - a.x) / (b.x - a.x); };
    auto up = [&](float y) { return (y - d.y) / (a.y - d.y); };
    auto at = [&](float x, float y) {
        const float tx = x == a.x ? 0.0f : x == b.x ? 1.0f : across(x);
        const float ty = y == d.y ? 0.0f : y == a.y ? 1.0f : up(y);
        HudLayerVertex out = Widen(a);
        out.x = x, out.y = y;
        out.u = std::lerp(a.u, b.u, tx);
        out.v = std::lerp(d.v, a.v, ty);
        out.r = std::lerp(d.r / 255.0f, a.r / 255.0f, ty);
        out.g = std::lerp(d.g / 255.0f, a.g / 255.0f, ty);
        out.b = std::lerp(d.b / 255.0f, a.b / 255.0f, ty);
        out.a = std::lerp(d.a / 255.0f, a.a / 255.0f, ty);
        return out;
    };
    const HudLayerVertex ta = at(box.x0, box.y1), tb = at(box.x1, box.y1), tc = at(box.x1, box.y0), td = at(box.x0, box.y0);
    pieces_.insert(pieces_.end(), {ta, tb, tc, ta, tc, td});
}

void HudLayer::Whole(const HudVertex* q) {
    for (int i = 0; i < 6; ++i) pieces_.push_back(Widen(q[i]));
}

void HudLayer::Join(const std::vector<HudPixelBox>& boxes, int cols, std::vector<HudPixelBox>& out) {
    out.clear();
    // Boxes side by side in a row, of the same height, become one; such a row of boxes then grows up into
    // the next row's of the same width that starts where it ends. `open` holds the boxes that reach the top
    // of the last row.
    open_.clear();
    const int rows = cols > 0 ? static_cast<int>(boxes.size()) / cols : 0;
    for (int r = 0; r < rows; ++r) {
        row_.clear();
        for (int c = 0; c < cols; ++c) {
            const HudPixelBox& b = boxes[static_cast<size_t>(r) * cols + c];
            if (b.x1 <= b.x0 || b.y1 <= b.y0) continue;
            if (!row_.empty() && row_.back().x1 == b.x0 && row_.back().y0 == b.y0 && row_.back().y1 == b.y1)
                row_.back().x1 = b.x1;
            else
                row_.push_back(b);
        }
        nextOpen_.clear();
        for (const HudPixelBox& b : row_) {
            size_t i = 0;
            while (i < open_.size() && !(out[open_[i]].x0 == b.x0 && out[open_[i]].x1 == b.x1 && out[open_[i]].y1 == b.y0)) ++i;
            if (i < open_.size()) {
                out[open_[i]].y1 = b.y1;
                nextOpen_.push_back(open_[i]);
            } else {
                out.push_back(b);
                nextOpen_.push_back(out.size() - 1);
            }
        }
        open_.swap(nextOpen_);
    }
}
