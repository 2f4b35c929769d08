// Glyph baking with stb_truetype.
#include "platform/sdl/HudFont.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

#include <fstream>
#include <iterator>

// Bakes glyphs from a TrueType font into distance field bitmaps in an atlas and measures text in
// base pixels. Load fills an Impl, whose info reads from bytes, so the buffer must live unchanged
// as long as info is used. Glyph then bakes each code point once and keeps the result in glyphs_,
// and Measure adds up those advances with kerning.
struct HudFont::Impl {
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
    float scale = 1;
};

// Defined here because unique_ptr can only destroy Impl where the type is complete.
HudFont::HudFont() = default;
HudFont::~HudFont() = default;

std::filesystem::path HudFont::DefaultFile(const std::filesystem::path& contentFolder) {
    const std::filesystem::path candidates[] = {contentFolder / "fonts" / "hud.ttf",
                                                "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                                "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
    for (const auto& c : candidates) {
        // The error_code overload reports a failed lookup as false instead of throwing, so the
        // search goes on.
        std::error_code ec;
        if (std::filesystem::is_regular_file(c, ec)) return c;
    }
    // With no file found, a path is still returned, so Load can name it in its error.
    return candidates[1];
}

bool HudFont::Load(const std::filesystem::path& file, TextureAtlas* atlas, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read the font " + file.string();
        return false;
    }
    // Built aside and moved in only after the font parses, so a failed Load leaves the previous
    // font working.
    auto impl = std::make_unique<Impl>();
    impl->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!stbtt_InitFont(&impl->info, impl->bytes.data(), stbtt_GetFontOffsetForIndex(impl->bytes.data(), 0))) {
        error = "not a TrueType font: " + file.string();
        return false;
    }
    impl->scale = stbtt_ScaleForPixelHeight(&impl->info, kBasePx);
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&impl->info, &asc, &desc, &gap);
    ascent_ = static_cast<float>(asc) * impl->scale;
    // The font's descent is negative below the baseline; the sign is flipped because Descent
    // promises a positive value.
    descent_ = static_cast<float>(-desc) * impl->scale;
    lineGap_ = static_cast<float>(gap) * impl->scale;
    impl_ = std::move(impl);
    atlas_ = atlas;
    // Cached glyphs belong to the previous font and atlas.
    glyphs_.clear();
    return true;
}

// The returned reference survives later insertions, as unordered_map never moves its elements, but
// not another Load.
const HudGlyph& HudFont::Glyph(uint32_t cp) {
    auto it = glyphs_.find(cp);
    if (it != glyphs_.end()) return it->second;
    HudGlyph g;
    if (impl_) {
        int index = stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(cp));
        // Index 0 means the font lacks the character. Codes up to 32 get no box.
        if (index == 0 && cp > 32) index = stbtt_FindGlyphIndex(&impl_->info, 0x25A1);  // white square
        int adv = 0, lsb = 0;
        stbtt_GetGlyphHMetrics(&impl_->info, index, &adv, &lsb);
        g.advance = static_cast<float>(adv) * impl_->scale;
        int w = 0, h = 0, xoff = 0, yoff = 0;
        // The outline lies at 128 and the field drops 128 / 6, about 21.3, per pixel, reaching 0
        // at the edge of the padding.
        unsigned char* sdf = stbtt_GetGlyphSDF(&impl_->info, impl_->scale, index, kPadding, 128,
                                               128.0f / static_cast<float>(kPadding), &w, &h, &xoff, &yoff);
        // A glyph without an outline, such as a space, has no field. If the atlas has no room, the
        // entry is cached with its advance only and is not baked again.
        if (sdf && atlas_ && atlas_->Allocate(w, h, g.rect)) {
            std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
            for (int i = 0; i < w * h; ++i) {
                rgba[static_cast<size_t>(i) * 4 + 0] = rgba[static_cast<size_t>(i) * 4 + 1] =
                    rgba[static_cast<size_t>(i) * 4 + 2] = 255;
                rgba[static_cast<size_t>(i) * 4 + 3] = sdf[i];
            }
            atlas_->Write(g.rect, rgba.data());
            g.hasBitmap = true;
            g.xoff = static_cast<float>(xoff);
            g.yoff = static_cast<float>(yoff);
            g.w = static_cast<float>(w);
            g.h = static_cast<float>(h);
        }
        if (sdf) stbtt_FreeSDF(sdf, nullptr);
    }
    return glyphs_.emplace(cp, g).first->second;
}

float HudFont::Kerning(uint32_t a, uint32_t b) const {
    if (!impl_) return 0;
    return static_cast<float>(stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(a), static_cast<int>(b))) *
           impl_->scale;
}

float HudFont::Measure(std::string_view utf8) {
    const std::vector<uint32_t> cps = DecodeUtf8(utf8);
    float w = 0;
    for (size_t i = 0; i < cps.size(); ++i) {
        w += Glyph(cps[i]).advance;
        if (i + 1 < cps.size()) w += Kerning(cps[i], cps[i + 1]);
    }
    return w;
}

std::vector<uint32_t> HudFont::DecodeUtf8(std::string_view s) {
    std::vector<uint32_t> out;
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The leading bits give the number of continuation bytes; -1 marks a byte that cannot
        // start a sequence.
        const int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        uint32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1Fu) : extra == 2 ? (c & 0x0Fu) : (c & 0x07u);
        // Checked before reading on, so a sequence cut off by the end of the text is rejected.
        bool ok = extra >= 0 && i + static_cast<size_t>(extra) < s.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const auto n = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            ok = (n & 0xC0) == 0x80;
            // Six bits per byte: E2 82 AC goes 0x2, 0x82, 0x20AC.
            cp = (cp << 6) | (n & 0x3Fu);
        }
        if (!ok) {
            out.push_back(0xFFFD);  // a stray byte: the replacement character, then resynchronise
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}
