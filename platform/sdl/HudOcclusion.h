// Plain fills cut away where a later quad paints opaque over them (a card on a panel, a button's face):
// the software rasteriser's cost is the pixels it fills, and those would be filled twice. What is drawn
// between the two does not matter, the opaque quad hides it all. Kept from the fill: a pixel's margin
// round each cover, so no pixel at its edge is left to chance.
#pragma once
#include <vector>

#include "platform/sdl/HudBatch.h"

class HudOcclusion {
public:
    // `quads` (six vertices each, as HudBatch makes them) with the covers of later quads among them; the
    // quads to draw instead, in the same order (`quads` itself when nothing lies hidden).
    const std::vector<HudVertex>& Cut(const std::vector<HudVertex>& quads, const std::vector<HudCover>& covers);

private:
    struct Box {
        float x0, y0, x1, y1;
    };
    // Quad `q` (a plain fill, upright) as the pieces of `box` within it.
    void Emit(const HudVertex* q, const Box& box);
    std::vector<HudVertex> vertices_;
    std::vector<Box> pieces_, next_;
};
