// ax::PolygonInfo: a textured triangle mesh a sprite can draw instead of its quad: vertices in
// the renderer's format (position, 4-byte colour, texture coordinates), 16-bit indices (three a
// triangle) and the rectangle of the texture the mesh was cut from, in points.
#pragma once

#include <cstdint>
#include <vector>

#include "base/Rect.h"
#include "renderer/TrianglesCommand.h"

namespace ax {

struct PolygonInfo {
    std::vector<V3F_C4B_T2F> vertices;
    std::vector<uint16_t> indices;
    Rect rect;

    size_t getVertCount() const { return vertices.size(); }
    size_t getTrianglesCount() const { return indices.size() / 3; }
    // The renderer's view of the mesh (valid while the vectors keep their storage).
    TrianglesCommand::Triangles triangles() {
        return TrianglesCommand::Triangles{vertices.data(), indices.data(), static_cast<unsigned int>(vertices.size()),
                                           static_cast<unsigned int>(indices.size())};
    }
    // Whether every index names a vertex and the indices form whole triangles.
    bool isValid() const {
        if (indices.size() % 3 != 0 || vertices.size() > 65536) {
            return false;
        }
        for (uint16_t index : indices) {
            if (index >= vertices.size()) {
                return false;
            }
        }
        return true;
    }
};

}  // namespace ax
