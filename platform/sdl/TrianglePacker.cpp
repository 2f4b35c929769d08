// Triangle packing.
#include "platform/sdl/TrianglePacker.h"

#include <cstddef>
#include <cstring>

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
    for (int k = 0; k < count; ++k) {
        // Walks back from the newest entry; adding kRecent keeps the slot from going negative:
        // next 0 and k 0 give 5.
        const int slot = (next - 1 - k + kRecent) % kRecent;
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

void TrianglePacker::Pack(const std::vector<Vertex3D>& triangles) {
    flat_.vertices.clear();
    flat_.indices.clear();
    smooth_.vertices.clear();
    smooth_.indices.clear();
    Packing flat{&flat_}, smooth{&smooth_};
    // One or two leftover vertices at the end are ignored.
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        Packing& p = IsFlat(&triangles[i]) ? flat : smooth;
        p.Add(triangles[i]);
        p.Add(triangles[i + 1]);
        p.Add(triangles[i + 2]);
    }
}
