#include "gamerules/HexGeometry.h"

#include "staticmodel/MapGrid.h"

#include <cmath>

namespace gamerules {

namespace {

// Just below 2/3, so that a point on a row boundary falls into the lower band.
constexpr float kBandOffset = 0.6666666f;

// Points far off the map (or not numbers) would overflow the conversions; they stay far off it.
float clampFar(float value)
{
    if (std::isnan(value) || value < -1e6f)
        return -1e6f;
    return value > 1e6f ? 1e6f : value;
}

// Steps 1 to 5 of the point-to-hex rule.
void locate(ax::Vec2 point, int32_t& column, int32_t& row)
{
    const float ya = point.y + kBandOffset;
    row = static_cast<int32_t>(clampFar(std::floor(ya)));
    const bool odd = (row & 1) != 0 && row >= 0;
    // The fused multiply-add of 1 or 0 times the half width is exactly this sum (or x itself).
    const float c = (odd ? point.x + kHalfHexWidth : point.x) + kHalfHexWidth;
    const float clampedColumn = clampFar(std::floor(c / kHexWidth));
    column = static_cast<int32_t>(clampedColumn);
    const float u = (std::fmaf(-static_cast<float>(column), kHexWidth, c) - kHalfHexWidth) * kOneThird;
    const float v = (ya - static_cast<float>(row)) * kHalfHexWidth;
    if (u < -v) {
        row -= 1;
        if (odd)
            column -= 1;
    } else if (u > v) {
        row -= 1;
        if (!odd)
            column += 1;
    }
}

} // namespace

int32_t pointToHexIndex(const staticmodel::MapGrid& grid, ax::Vec2 point)
{
    int32_t column = 0;
    int32_t row = 0;
    locate(point, column, row);
    if (row < 0 || row >= grid.rows() || column < 0 || column >= grid.cols())
        return -1;
    return column + row * grid.cols();
}

void pointToColRow(const staticmodel::MapGrid&, ax::Vec2 point, int32_t& column, int32_t& row)
{
    locate(point, column, row);
}

int32_t hexIndexBeyond(const staticmodel::MapGrid& grid, int k, ax::Vec2 point)
{
    stepPoint(point, k);
    return pointToHexIndex(grid, point);
}

ax::Vec2 hexCentre(const staticmodel::MapGrid& grid, int32_t index)
{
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
