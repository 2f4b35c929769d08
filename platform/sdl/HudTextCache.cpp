// The HUD's kept labels.
#include "platform/sdl/HudTextCache.h"

#include <iterator>

namespace {
constexpr uint64_t kForgetAfterFrames = 300;
}

// A hit also marks the label as used in this frame, which keeps EndFrame from dropping it.
const std::vector<HudVertex>* HudTextCache::Find(uint64_t objectId, const Key& key) {
    auto it = labels_.find(objectId);
    if (it == labels_.end() || !(it->second.key == key)) return nullptr;
    it->second.lastFrame = frame_;
    return &it->second.quads;
}

void HudTextCache::Store(uint64_t objectId, Key key, std::vector<HudVertex> quads) {
    Label& label = labels_[objectId];
    label.key = std::move(key);
    label.quads = std::move(quads);
    label.lastFrame = frame_;
}

void HudTextCache::EndFrame() {
    ++frame_;
    if (frame_ % kForgetAfterFrames != 0) return;
    // The sweep runs every 300 frames, so a label last drawn in frame 10 survives frame 300 (290
    // old) and goes at 600.
    std::erase_if(labels_, [&](const auto& entry) { return frame_ - entry.second.lastFrame > kForgetAfterFrames; });
}
