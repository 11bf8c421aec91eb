// The geometry of the hex grid in map units: hex centres, corners, side midpoints, one-hex steps
// of a point and the map's bounds. Pure single-precision arithmetic over a World's grid record, so
// every device finds the same figures; the hex under a point is staticmodel::Hex::pointToHexIndex.
//
// One row is 1 unit in y; horizontal neighbours are 2/sqrt(3) apart in x; odd rows are shifted half
// a column left. Side k of a hex runs from corner k to corner (k + 1) mod 6: side 0 faces the next
// row on the right, side 1 the right, side 2 the previous row on the right, and so on.
#pragma once

#include "base/Vec2.h"
#include "base/Vec3.h"
#include "staticmodel/Forward.h"
#include "staticmodel/HexMetrics.h"

#include <cstdint>
#include <utility>

namespace gamerules {

using staticmodel::kHalfHexWidth;
using staticmodel::kHexWidth;
using staticmodel::kOneThird;
using staticmodel::kQuarterHexWidth;
using staticmodel::kTwoThirds;

// The hex index under the point after a one-hex step in direction k (the point itself for k outside 0..5).
int32_t hexIndexBeyond(const staticmodel::MapGrid& grid, int k, ax::Vec2 point);

// The centre of the hex at (column, row), and of the hex with `index` on `grid`.
inline ax::Vec2 hexCentre(int32_t column, int32_t row)
{
    return {static_cast<float>(2 * column - (row & 1)) * kHexWidth * 0.5f, static_cast<float>(row)};
}
ax::Vec2 hexCentre(const staticmodel::MapGrid& grid, int32_t index);
// Corner k (0..5) of the hex centred at `centre`; (0, 0) for any other k.
// (Inline: the sight walks ask for corners at every step.)
inline ax::Vec2 hexCorner(ax::Vec2 c, int k)
{
    switch (k) {
    case 0: return {c.x, c.y + kTwoThirds};
    case 1: return {c.x + kHalfHexWidth, c.y + kOneThird};
    case 2: return {c.x + kHalfHexWidth, c.y - kOneThird};
    case 3: return {c.x, c.y - kTwoThirds};
    case 4: return {c.x - kHalfHexWidth, c.y - kOneThird};
    case 5: return {c.x - kHalfHexWidth, c.y + kOneThird};
    default: return {0.0f, 0.0f};
    }
}
// The midpoint of side k (0..5) of the hex centred at `centre`; (0, 0) for any other k.
ax::Vec2 hexSideMidpoint(ax::Vec2 centre, int k);
ax::Vec3 hexSideMidpoint3D(ax::Vec2 centre, int k);
// Moves `point` one hex in direction k (0..5); other k leave it unchanged.
void stepPoint(ax::Vec2& point, int k);
// The map's bounding box: its minimum corner, then its maximum corner.
std::pair<ax::Vec2, ax::Vec2> gridBounds(const staticmodel::MapGrid& grid);

} // namespace gamerules
