// Regrouping the HUD's quads by shader.
#include "platform/sdl/HudDrawOrder.h"

#include <algorithm>

// Regroups a frame's HUD quads into runs of one shader while keeping overlapping quads in their
// painted order. Plan gets each quad's shader from its first vertex through HudShaderOf, finds the
// earlier quads it overlaps through grid cells holding linked lists, picks a group, then writes
// the groups out as vertices and runs. The mode is a float, so 0.5 is added before truncation:
// 2.9999 still gives 3. An unlisted mode such as 2 becomes Shape.
HudShader HudShaderOf(const HudVertex& v) {
    switch (static_cast<int>(v.mode + 0.5f)) {
        case 0:
            return HudShader::Picture;
        case 1:
            return HudShader::Glyph;
        case 4:
            return HudShader::Plain;
        case 3:
            return HudShader::Shadow;
        case 5:
            return HudShader::ShapeOverShadow;
        default:
            return HudShader::Shape;
    }
}

void HudDrawOrder::Plan(const std::vector<HudVertex>& quads, int width, int height) {
    // Rounds up so a partial cell at the edge counts: 1000 pixels give 8 columns. At least one
    // cell exists even for an empty window.
    const int cols = std::max(1, (width + kCell - 1) / kCell), rows = std::max(1, (height + kCell - 1) / kCell);
    cells_.assign(static_cast<size_t>(cols) * rows, -1);
    links_.clear();
    placed_.clear();
    // UINT32_MAX equals no quad index, so no quad starts out as already tested.
    seen_.assign(quads.size() / 6, UINT32_MAX);
    for (size_t g = 0; g < used_; ++g) groups_[g].quads.clear();
    used_ = 0;
    const size_t count = quads.size() / 6;
    for (size_t q = 0; q < count; ++q) {
        const HudVertex* v = &quads[q * 6];
        Placed p{v[0].x, v[0].y, v[0].x, v[0].y, 0, HudShaderOf(v[0])};
        for (int i = 1; i < 6; ++i)
            p.x0 = std::min(p.x0, v[i].x), p.x1 = std::max(p.x1, v[i].x), p.y0 = std::min(p.y0, v[i].y), p.y1 = std::max(p.y1, v[i].y);
        // Bounds outside the window fall into the edge cells, so quads there still meet each
        // other.
        auto cell = [](float at, int n) { return at <= 0 ? 0 : std::min(static_cast<int>(at) / kCell, n - 1); };
        const int c0 = cell(p.x0, cols), c1 = cell(p.x1, cols), r0 = cell(p.y0, rows), r1 = cell(p.y1, rows);
        // The earliest group it may join: not before a group of its own shader holding a quad it overlaps,
        // after one of another shader. Quads that only touch along an edge share no pixel.
        int earliest = 0;
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                for (int32_t l = cells_[static_cast<size_t>(r) * cols + c]; l >= 0; l = links_[l].next) {
                    // A quad met in an earlier cell is not tested again.
                    if (seen_[links_[l].quad] == q) continue;
                    seen_[links_[l].quad] = static_cast<uint32_t>(q);
                    const Placed& o = placed_[links_[l].quad];
                    if (o.x0 < p.x1 && p.x0 < o.x1 && o.y0 < p.y1 && p.y0 < o.y1)
                        earliest = std::max(earliest, o.group + (o.shader != p.shader ? 1 : 0));
                }
        // Any later group also paints after everything overlapped, so the first match wins.
        // Picture A, glyph B over A and picture C over B take groups 0, 1 and 2.
        size_t g = static_cast<size_t>(earliest);
        while (g < used_ && groups_[g].shader != p.shader) ++g;
        if (g == used_) {
            if (used_ == groups_.size()) groups_.push_back({});
            groups_[used_++].shader = p.shader;
        }
        groups_[g].quads.push_back(static_cast<uint32_t>(q));
        p.group = static_cast<int16_t>(g);
        placed_.push_back(p);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) {
                // Linked only after the search, so a quad never meets itself.
                int32_t& head = cells_[static_cast<size_t>(r) * cols + c];
                links_.push_back({static_cast<uint32_t>(q), head});
                head = static_cast<int32_t>(links_.size() - 1);
            }
    }
    vertices_.clear();
    runs_.clear();
    for (size_t g = 0; g < used_; ++g) {
        runs_.push_back({groups_[g].shader, vertices_.size(), groups_[g].quads.size() * 6});
        for (uint32_t q : groups_[g].quads) vertices_.insert(vertices_.end(), &quads[q * 6], &quads[q * 6 + 6]);
    }
}
