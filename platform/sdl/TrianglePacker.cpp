// Triangle packing.
#include "platform/sdl/TrianglePacker.h"

#include <cstddef>
#include <cstring>
#include <utility>

namespace {
// Splits a triangle list into flat and smooth parts and indexes each, reusing a vertex only if it
// equals, bit for bit, one of the last six distinct ones in its part. Pack starts both parts
// afresh, and its pointers into the input last only for that call.
bool Same(const Vertex3D& a, const Vertex3D& b) { return std::memcmp(&a, &b, sizeof(Vertex3D)) == 0; }
}  // namespace

bool TrianglePacker::IsFlat(const Vertex3D* t) {
    // Normal and colour compared bit for bit: the shapes give every corner of a face the very
    // same ones.
    constexpr size_t kShading = sizeof(Vertex3D) - offsetof(Vertex3D, nx);
    return std::memcmp(&t[0].nx, &t[1].nx, kShading) == 0 && std::memcmp(&t[0].nx, &t[2].nx, kShading) == 0;
}

void TrianglePacker::Packing::Add(const Vertex3D& v) {
    // The latest vertices are all different from one another, so the order they are looked
    // through in does not matter.
    for (int slot = 0; slot < count; ++slot) {
        if (Same(*recent[slot], v)) {
            part->indices.push_back(recentIndex[slot]);
            return;
        }
    }
    const auto i = static_cast<uint32_t>(part->vertices.size());
    part->vertices.push_back(v);
    part->indices.push_back(i);
    recent[next] = &v;
    recentIndex[next] = i;
    next = (next + 1) % kRecent;
    if (count < kRecent) ++count;
}

void TrianglePacker::Clear() {
    flat_.vertices.clear();
    flat_.indices.clear();
    smooth_.vertices.clear();
    smooth_.indices.clear();
}

void TrianglePacker::Pack(const std::vector<Vertex3D>& triangles) {
    Clear();
    Add(triangles);
}

void TrianglePacker::Add(const TrianglePacker& other) {
    for (auto [to, from] : {std::pair{&flat_, &other.flat_}, std::pair{&smooth_, &other.smooth_}}) {
        const auto first = static_cast<uint32_t>(to->vertices.size());
        to->vertices.insert(to->vertices.end(), from->vertices.begin(), from->vertices.end());
        to->indices.reserve(to->indices.size() + from->indices.size());
        for (uint32_t i : from->indices) to->indices.push_back(first + i);
    }
}

void TrianglePacker::Add(const std::vector<Vertex3D>& triangles) {
    Packing flat{&flat_}, smooth{&smooth_};
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        Packing& p = IsFlat(&triangles[i]) ? flat : smooth;
        p.Add(triangles[i]);
        p.Add(triangles[i + 1]);
        p.Add(triangles[i + 2]);
    }
}
