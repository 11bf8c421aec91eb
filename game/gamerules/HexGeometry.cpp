/*
 * Derives hex centres, side midpoints and neighbouring points from fixed offsets per direction.
 * The offsets in stepPoint are twice those in hexSideMidpoint, because a side's midpoint lies
 * halfway to the next hex's centre, so the two tables must change together.
 */
#include "gamerules/HexGeometry.h"

#include "staticmodel/Hex.h"
#include "staticmodel/MapGrid.h"

namespace gamerules {

int32_t hexIndexBeyond(const staticmodel::MapGrid& grid, int k, ax::Vec2 point)
{
    stepPoint(point, k);
    return staticmodel::Hex::pointToHexIndex(grid, point);
}

ax::Vec2 hexCentre(const staticmodel::MapGrid& grid, int32_t index)
{
    // A grid without columns would divide by zero below. With 10 columns, index 13 is column 3 of
    // row 1, centred at x = 2.5 hex widths, y = 1.
    const int32_t cols = grid.cols() > 0 ? grid.cols() : 1;
    return hexCentre(index % cols, index / cols);
}

ax::Vec2 hexSideMidpoint(ax::Vec2 c, int k)
{
    switch (k) {
    case 0: return {c.x + kQuarterHexWidth, c.y + 0.5f};
    case 1: return {c.x + kHalfHexWidth, c.y};
    case 2: return {c.x + kQuarterHexWidth, c.y - 0.5f};
    case 3: return {c.x - kQuarterHexWidth, c.y - 0.5f};
    case 4: return {c.x - kHalfHexWidth, c.y};
    case 5: return {c.x - kQuarterHexWidth, c.y + 0.5f};
    default: return {0.0f, 0.0f};
    }
}

ax::Vec3 hexSideMidpoint3D(ax::Vec2 centre, int k)
{
    const ax::Vec2 p = hexSideMidpoint(centre, k);
    return {p.x, p.y, 0.0f};
}

void stepPoint(ax::Vec2& p, int k)
{
    // Directions three apart are opposites: a step in 0 and then in 3 leads back to the start,
    // apart from rounding.
    switch (k) {
    case 0: p.x += kHalfHexWidth; p.y += 1.0f; break;
    case 1: p.x += kHexWidth; break;
    case 2: p.x += kHalfHexWidth; p.y -= 1.0f; break;
    case 3: p.x -= kHalfHexWidth; p.y -= 1.0f; break;
    case 4: p.x -= kHexWidth; break;
    case 5: p.x -= kHalfHexWidth; p.y += 1.0f; break;
    default: break;
    }
}

std::pair<ax::Vec2, ax::Vec2> gridBounds(const staticmodel::MapGrid& grid)
{
    return {grid.minCorner(), grid.maxCorner()};
}

} // namespace gamerules
