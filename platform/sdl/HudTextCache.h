// Laid-out labels kept as glyph quads: a label whose text, size, place and colour are those of the
// last time it was drawn is not wrapped, measured or kerned again, only its quads are copied.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Math.h"
#include "platform/sdl/HudBatch.h"

class HudTextCache {
public:
    // Everything the quads of a label depend on (the glyphs' places in the atlas never move).
    struct Key {
        std::string text;
        float x0 = 0, y0 = 0, w = 0, h = 0, scale = 1, fontSize = 0;
        Color color;
        int alignment = 0;
        bool operator==(const Key&) const = default;
    };

    // The label's quads when it was laid out before with exactly this key, else null.
    const std::vector<HudVertex>* Find(uint64_t objectId, const Key& key);
    void Store(uint64_t objectId, Key key, std::vector<HudVertex> quads);
    // Ends a frame: labels not drawn for a while are forgotten.
    void EndFrame();
    size_t Size() const { return labels_.size(); }

private:
    struct Label {
        Key key;
        std::vector<HudVertex> quads;
        uint64_t lastFrame = 0;
    };
    std::unordered_map<uint64_t, Label> labels_;
    uint64_t frame_ = 0;
};
