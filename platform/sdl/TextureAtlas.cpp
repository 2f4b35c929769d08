// Shelf packing.
#include "platform/sdl/TextureAtlas.h"

#include <algorithm>
#include <cstring>

// Packs rectangles left to right on shelves, each as high as its tallest entry, and opens a new
// shelf below when a row is full; space is never given back. Allocate reserves, Write then copies
// pixels in and widens the range of dirty rows. The constructor takes a white block first.
TextureAtlas::TextureAtlas(int size) : size_(size), pixels_(static_cast<size_t>(size) * size * 4, 0), dirtyY0_(size) {
    Allocate(4, 4, white_);
    std::vector<uint8_t> w(4 * 4 * 4, 255);
    Write(white_, w.data());
    // Sample the middle of the white block so filtering never reaches its neighbours.
    const float c0 = (static_cast<float>(white_.x) + 1.5f) / static_cast<float>(size_);
    const float c1 = (static_cast<float>(white_.x) + 2.5f) / static_cast<float>(size_);
    white_.u0 = white_.v0 = c0;
    white_.u1 = white_.v1 = c1;
}

bool TextureAtlas::Allocate(int w, int h, AtlasRect& out) {
    if (w <= 0 || h <= 0 || w > size_ - 2 || h > size_ - 2) return false;
    // Each entry uses its width plus one column. At size 1024 the white block and ten 96 wide
    // icons bring shelfX_ to 975, so an eleventh starts a new shelf.
    if (shelfX_ + w + 1 > size_) {
        shelfY_ += shelfH_ + 1;
        shelfX_ = 0;
        shelfH_ = 0;
    }
    if (shelfY_ + h + 1 > size_) return false;
    out.x = shelfX_ + 1;
    out.y = shelfY_ + 1;
    out.w = w;
    out.h = h;
    const float s = static_cast<float>(size_);
    out.u0 = static_cast<float>(out.x) / s;
    out.v0 = static_cast<float>(out.y) / s;
    out.u1 = static_cast<float>(out.x + w) / s;
    out.v1 = static_cast<float>(out.y + h) / s;
    shelfX_ += w + 1;
    shelfH_ = std::max(shelfH_, h);
    return true;
}

void TextureAtlas::Write(const AtlasRect& r, const uint8_t* rgba) {
    for (int row = 0; row < r.h; ++row)
        std::memcpy(&pixels_[(static_cast<size_t>(r.y + row) * size_ + r.x) * 4], rgba + static_cast<size_t>(row) * r.w * 4,
                    static_cast<size_t>(r.w) * 4);
    dirtyY0_ = std::min(dirtyY0_, r.y);
    dirtyY1_ = std::max(dirtyY1_, r.y + r.h);
}
