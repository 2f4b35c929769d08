// The HUD's pictures by sprite name. A PNG in content/sprites/<name>.png wins; otherwise the name
// picks one of our own drawn icons (coin, star, gift, hand, camera, gear, ...) or a drawn surface
// (panel, button, plain rectangle) whose colour the name may give ("button_green").
#pragma once
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Math.h"
#include "platform/sdl/TextureAtlas.h"

enum class SpriteKind {
    Plain,    // a rounded rectangle in the image's colour
    Panel,    // a framed, shadowed surface
    Button,   // a raised button face
    Icon,     // a drawn picture kept at its aspect
    Picture,  // a PNG from the content, stretched to the rectangle
};

struct Sprite {
    SpriteKind kind = SpriteKind::Plain;
    AtlasRect rect;         // Icon and Picture
    // The part of `rect` outside which every texel is clear, with a texel to spare for filtering: the
    // rest of the rectangle draws nothing, so it is left out of the quads.
    AtlasRect shown;
    // The part of `rect` where every texel is fully opaque (a picture's texels with some alpha, when all
    // of them are), so what it is drawn over does not show there; w is 0 when there is none.
    AtlasRect opaque;
    Color base{1, 1, 1, 1};  // surface colour before the image's tint
    float aspect = 1;       // width over height of the picture
};

class SpriteLibrary {
public:
    static constexpr int kIconSize = 96;
    SpriteLibrary(TextureAtlas& atlas, std::filesystem::path spriteFolder);
    const Sprite& Get(const std::string& name);
    // The drawn icon for a name, or "" when the name names no icon.
    static std::string IconFor(const std::string& lowerName);
    // Pixels of a drawn icon (kIconSize square, RGBA, rows top to bottom); empty for an unknown one.
    static std::vector<uint8_t> DrawIcon(const std::string& icon);

private:
    Sprite Make(const std::string& name);
    TextureAtlas& atlas_;
    std::filesystem::path folder_;
    std::unordered_map<std::string, Sprite> sprites_;
};
