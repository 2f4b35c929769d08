// Packs a triangle list for drawing: flat faces apart from smoothly shaded ones, each with an index
// list that gives a vertex shared by neighbouring triangles (the two halves of a quad) only once.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/sdl/Mesh.h"

class TrianglePacker {
public:
    // Triangles of one kind: distinct vertices and three indices into them per triangle.
    struct Part {
        std::vector<Vertex3D> vertices;
        std::vector<uint32_t> indices;
    };

    // A triangle is flat when its three vertices carry one normal and one colour: it is lit the
    // same all over, so the renderer can light it once per vertex instead of once per pixel.
    static bool IsFlat(const Vertex3D* triangle);

    // Replaces what was packed with `triangles` (three vertices each); each kind keeps the
    // triangles' order.
    void Pack(const std::vector<Vertex3D>& triangles);
    void Clear();
    // Packs `triangles` after what is packed already.
    void Add(const std::vector<Vertex3D>& triangles);
    // Appends what `other` packed after what is packed already: the same triangles as adding
    // the ones `other` was given, without comparing their corners again.
    void Add(const TrianglePacker& other);
    const Part& Flat() const { return flat_; }
    const Part& Smooth() const { return smooth_; }
    size_t TriangleCount() const { return (flat_.indices.size() + smooth_.indices.size()) / 3; }
    bool Empty() const { return flat_.indices.empty() && smooth_.indices.empty(); }

private:
    // How many of the latest vertices a new one is compared with: enough for the quads and
    // strips the shapes are made of, few enough to keep packing cheap next to drawing.
    static constexpr int kRecent = 6;
    struct Packing {
        Part* part;
        // The latest distinct vertices as they stand in the input (reading back the copies just
        // written to the part stalls the processor) and their indices in the part.
        const Vertex3D* recent[kRecent] = {};
        uint32_t recentIndex[kRecent] = {};
        int count = 0, next = 0;
        void Add(const Vertex3D& v);
    };

    Part flat_, smooth_;
};
