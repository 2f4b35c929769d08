// One RGBA picture that holds every glyph and sprite of the HUD, packed in shelves, so the HUD
// draws with a single texture. Tracks the part changed since the last upload.
#pragma once
#include <cstdint>
#include <vector>

struct AtlasRect {
    int x = 0, y = 0, w = 0, h = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // texture coordinates of the rectangle
};

class TextureAtlas {
public:
    explicit TextureAtlas(int size = 1024);
    int Size() const { return size_; }
    // Reserves w x h pixels (with a one-pixel gap); false when the atlas is full.
    bool Allocate(int w, int h, AtlasRect& out);
    // Copies RGBA pixels (w x h, rows top to bottom) into a reserved rectangle.
    void Write(const AtlasRect& r, const uint8_t* rgba);
    const std::vector<uint8_t>& Pixels() const { return pixels_; }
    // The rows changed since the last call to ClearDirty (empty when none).
    bool Dirty() const { return dirtyY1_ > dirtyY0_; }
    int DirtyY0() const { return dirtyY0_; }
    int DirtyY1() const { return dirtyY1_; }
    void ClearDirty() { dirtyY0_ = size_, dirtyY1_ = 0; }
    // A white pixel for solid fills.
    const AtlasRect& White() const { return white_; }

private:
    int size_;
    std::vector<uint8_t> pixels_;
    int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
    int dirtyY0_, dirtyY1_ = 0;
    AtlasRect white_;
};
