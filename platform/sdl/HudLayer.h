// The HUD kept from frame to frame as a picture of its own, so that a frame redraws only the parts of it
// that changed. The software rasteriser's cost is the pixels it fills, and from one frame to the next
// the HUD mostly stays as it was: the coin counter counts, a coin label flies, a button glows, and the
// panels, cards and buttons around them do not move.
//
// The picture is the window's size, split into square tiles, and holds the HUD drawn premultiplied over
// transparent black. Each frame the quads (in draw order) are compared with the last frame's tile by tile:
// a tile whose quads are the same, in the same order, holds the same pixels and is kept. The tiles that
// changed are cleared and the quads over them drawn again, cut to those tiles, so that no pixel outside
// them is painted a second time (stacked translucent quads would blend twice). Then the whole picture is
// laid over the window in one draw call, blending ONE, ONE_MINUS_SRC_ALPHA: premultiplied "over" is
// associative, so that gives the window the colour and alpha the quads drawn on it one by one would,
// up to 8-bit rounding.
//
// This class plans it on the processor; HudRenderer does the drawing.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/sdl/HudBatch.h"
#include "platform/sdl/HudDrawOrder.h"

// A HUD vertex with its colour as floats: a piece of a quad cut part-way down its gradient takes the
// colour between its top's and bottom's exactly, which a byte could not hold.
using HudLayerVertex = HudVertexOf<float>;

// A rectangle of whole pixels (bottom-left origin), x0 <= x < x1, y0 <= y < y1.
struct HudPixelBox {
    int x0, y0, x1, y1;
    bool operator==(const HudPixelBox&) const = default;
};

class HudLayer {
public:
    explicit HudLayer(int tile = 64) : tile_(tile) {}

    // The picture no longer holds what the last plan left in it (a new atlas, a lost or new texture): the
    // next plan redraws it all.
    void Forget() { valid_ = false; }
    // Compares `quads` (six vertices each, in draw order, drawn in `runs`) on a `width` x `height` window
    // with the last frame's and plans the redraw.
    void Plan(const std::vector<HudVertex>& quads, const std::vector<HudRun>& runs, int width, int height);

    // The whole picture is redrawn: clear it all instead of Clears().
    bool Whole() const { return whole_; }
    // Where to clear the picture to transparent black before drawing the pieces (not when Whole()).
    const std::vector<HudPixelBox>& Clears() const { return clears_; }
    // The parts of the quads over the tiles that changed, in draw order, drawn in PieceRuns().
    const std::vector<HudLayerVertex>& Pieces() const { return pieces_; }
    const std::vector<HudRun>& PieceRuns() const { return pieceRuns_; }
    // Where the picture holds anything: what to lay over the window.
    const std::vector<HudPixelBox>& Shown() const { return shown_; }

    int Tile() const { return tile_; }
    size_t Tiles() const { return static_cast<size_t>(cols_) * rows_; }
    // The tiles redrawn by the last plan.
    size_t Redrawn() const { return redrawn_; }

private:
    struct Extent {
        float x0, y0, x1, y1;
    };
    // The tiles a box of the window touches (none when it is empty or outside).
    bool TileRange(const Extent& e, int& c0, int& r0, int& c1, int& r1) const;
    HudPixelBox TileBox(int c, int r) const;
    // Emits the part of quad `q` inside `box` (the quad must be upright).
    void Piece(const HudVertex* q, const Extent& box);
    // Emits quad `q` as it is.
    void Whole(const HudVertex* q);
    // `boxes` (one per tile, row by row, empty where x1 <= x0) joined where neighbours meet edge to edge.
    void Join(const std::vector<HudPixelBox>& boxes, int cols, std::vector<HudPixelBox>& out);

    int tile_;
    int width_ = 0, height_ = 0, cols_ = 0, rows_ = 0;
    bool valid_ = false, whole_ = true;
    std::vector<uint64_t> sig_, lastSig_;  // per tile: its quads in order, hashed
    struct Quad {
        Extent box;                // within the window
        int c0, r0, c1, r1;        // the tiles it touches
        bool shown, upright;       // touches any; can be cut into pieces
    };
    std::vector<Extent> content_;          // per tile: the box round the quads over it
    std::vector<uint8_t> dirty_;           // per tile: redrawn this frame
    std::vector<Quad> quads_;
    std::vector<uint32_t> turned_;         // the quads that cannot be cut
    std::vector<HudPixelBox> boxes_, redraw_, clears_, shown_;
    std::vector<HudPixelBox> row_;                // Join's boxes of one row
    std::vector<size_t> open_, nextOpen_;         // Join's boxes that may grow up
    std::vector<HudLayerVertex> pieces_;
    std::vector<HudRun> pieceRuns_;
    size_t redrawn_ = 0;
};
