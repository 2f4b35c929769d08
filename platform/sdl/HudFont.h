// A TrueType font (DejaVu Sans Bold by default) whose glyphs are baked on first use as signed
// distance fields into the HUD atlas, so one bake draws sharp text at every size.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/sdl/TextureAtlas.h"

struct HudGlyph {
    AtlasRect rect;
    bool hasBitmap = false;
    float xoff = 0, yoff = 0;  // bitmap top-left from the pen on the baseline (y down), base pixels
    float w = 0, h = 0;        // bitmap size, base pixels
    float advance = 0;         // base pixels
};

class HudFont {
public:
    static constexpr float kBasePx = 48.0f;  // glyphs are baked at this pixel height
    static constexpr int kPadding = 6;       // distance field margin, base pixels
    // Outline widths are in distance-field units per base pixel.
    static constexpr float kFieldPerPixel = 0.5f / kPadding;

    HudFont();
    ~HudFont();
    HudFont(const HudFont&) = delete;
    HudFont& operator=(const HudFont&) = delete;

    // The font file to use: content/fonts/hud.ttf when present, else Debian's DejaVu.
    static std::filesystem::path DefaultFile(const std::filesystem::path& contentFolder);
    bool Load(const std::filesystem::path& file, TextureAtlas* atlas, std::string& error);
    bool Loaded() const { return impl_ != nullptr; }

    // The glyph of a code point (a box for characters the font lacks); bakes it on first use.
    const HudGlyph& Glyph(uint32_t codepoint);
    float Kerning(uint32_t a, uint32_t b) const;  // base pixels
    float Ascent() const { return ascent_; }      // base pixels above the baseline
    float Descent() const { return descent_; }    // base pixels below (positive)
    float LineHeight() const { return ascent_ + descent_ + lineGap_; }
    // Width of one line of text in base pixels.
    float Measure(std::string_view utf8);

    static std::vector<uint32_t> DecodeUtf8(std::string_view text);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    TextureAtlas* atlas_ = nullptr;
    std::unordered_map<uint32_t, HudGlyph> glyphs_;
    float ascent_ = 0, descent_ = 0, lineGap_ = 0;
};
