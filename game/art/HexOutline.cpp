// A point's hex is the one whose centre lies nearest (the hexes tile the plane as the cells of
// their centres), so tileAt tries the nearest column of the three rows about the point.
#include "art/HexOutline.h"

#include "staticmodel/Hex.h"
#include "staticmodel/World.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace art {

namespace hexoutline {

const float kSqrt3 = std::sqrt(3.0f);

ax::Vec2 centreOf(int32_t col, int32_t row)
{
    return {static_cast<float>(2 * col - (row & 1)) / kSqrt3, static_cast<float>(row)};
}

} // namespace hexoutline

const std::array<ax::Vec2, 6>& HexOutline::cornerOffsets()
{
    // Circumradius 2/3: rows one unit apart, columns 2/sqrt(3) apart.
    static const std::array<ax::Vec2, 6> corners{
        ax::Vec2(0.0f, 2.0f / 3.0f),
        ax::Vec2(-1.0f / hexoutline::kSqrt3, 1.0f / 3.0f),
        ax::Vec2(-1.0f / hexoutline::kSqrt3, -1.0f / 3.0f),
        ax::Vec2(0.0f, -2.0f / 3.0f),
        ax::Vec2(1.0f / hexoutline::kSqrt3, -1.0f / 3.0f),
        ax::Vec2(1.0f / hexoutline::kSqrt3, 1.0f / 3.0f),
    };
    return corners;
}

HexOutline::HexOutline(const staticmodel::World& world) : m_cols(world.cols()), m_rows(world.rows())
{
    m_tiles.reserve(static_cast<size_t>(tileCols()) * static_cast<size_t>(tileRows()));
    for (int32_t row = -1; row <= m_rows; ++row) {
        for (int32_t col = -1; col <= m_cols; ++col) {
            OutlineTile tile;
            tile.col = col;
            tile.row = row;
            tile.centre = hexoutline::centreOf(col, row);
            if (col >= 0 && col < m_cols && row >= 0 && row < m_rows) {
                tile.hexIndex = row * m_cols + col;
                if (const staticmodel::Hex* hex = world.hexAt(tile.hexIndex))
                    tile.hillLevel = hex->height();
            }
            m_tiles.push_back(tile);
        }
    }
}

const OutlineTile* HexOutline::tile(int32_t col, int32_t row) const
{
    if (col < -1 || col > m_cols || row < -1 || row > m_rows)
        return nullptr;
    return &m_tiles[static_cast<size_t>(row + 1) * static_cast<size_t>(tileCols()) + static_cast<size_t>(col + 1)];
}

const OutlineTile* HexOutline::tileAt(ax::Vec2 point) const
{
    // Far outside (or not a number): nowhere near the table, and the conversions would overflow.
    const float limit = static_cast<float>(std::max(m_cols, m_rows) + 4) * 2.0f;
    if (!(std::fabs(point.x) < limit) || !(std::fabs(point.y) < limit))
        return nullptr;
    const int32_t nearestRow = static_cast<int32_t>(std::lround(point.y));
    float best = std::numeric_limits<float>::max();
    int32_t bestCol = 0;
    int32_t bestRow = 0;
    for (int32_t row = nearestRow - 1; row <= nearestRow + 1; ++row) {
        const float colF = (point.x * hexoutline::kSqrt3 + static_cast<float>(row & 1)) / 2.0f;
        const int32_t col = static_cast<int32_t>(std::lround(colF));
        const ax::Vec2 d = point - hexoutline::centreOf(col, row);
        const float distance = d.x * d.x + d.y * d.y;
        if (distance < best) {
            best = distance;
            bestCol = col;
            bestRow = row;
        }
    }
    return tile(bestCol, bestRow);
}

} // namespace art
