// The hex outline table of a map: one tile per hex of the map and of the ring of hexes round it
// (rows and columns from one before the map to one past it), each with its centre and hill level,
// and the corner offsets every outline is drawn with. The fog and height overlays draw from it.
#pragma once

#include "base/Vec2.h"
#include "staticmodel/Forward.h"

#include <array>
#include <cstdint>
#include <vector>

namespace art {

struct OutlineTile {
    int32_t col = 0;       // -1 to the map's columns
    int32_t row = 0;       // -1 to the map's rows
    ax::Vec2 centre;       // map units
    int32_t hexIndex = -1; // the map's hex; -1 in the ring round the map
    int32_t hillLevel = 0; // the hex's height; 0 in the ring
};

class HexOutline {
public:
    // Corner k of every hex, from its centre, going anticlockwise from the top (map units: a row is
    // one unit high, the hexes pointy-topped).
    static const std::array<ax::Vec2, 6>& cornerOffsets();

    explicit HexOutline(const staticmodel::World& world);

    int32_t tileCols() const { return m_cols + 2; }
    int32_t tileRows() const { return m_rows + 2; }
    const std::vector<OutlineTile>& tiles() const { return m_tiles; }
    // The tile of (col, row), both from -1; null outside the table.
    const OutlineTile* tile(int32_t col, int32_t row) const;
    // The tile whose hex holds `point` (map units); null outside the table.
    const OutlineTile* tileAt(ax::Vec2 point) const;

private:
    int32_t m_cols;
    int32_t m_rows;
    std::vector<OutlineTile> m_tiles; // row by row from (-1, -1)
};

} // namespace art
