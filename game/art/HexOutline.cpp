/*
 * Builds a flat table of the map's hexes and the ring round them, then finds tiles in it by column
 * and row or by point. The constructor fills it once, row by row, and the lookup arithmetic
 * depends on that order. A point is first turned into a column and row, so both lookups share one
 * bounds check.
 */
#include "art/HexOutline.h"

#include "staticmodel/Hex.h"
#include "staticmodel/HexMetrics.h"
#include "staticmodel/World.h"

namespace art {

const std::array<ax::Vec2, 6>& HexOutline::cornerOffsets()
{
    using namespace staticmodel;
    // Top to bottom a hex spans 4/3 while rows lie 1 apart, so neighbouring rows interlock by a
    // third.
    static const std::array<ax::Vec2, 6> corners{
        ax::Vec2(0.0f, kTwoThirds),
        ax::Vec2(-kHalfHexWidth, kOneThird),
        ax::Vec2(-kHalfHexWidth, -kOneThird),
        ax::Vec2(0.0f, -kTwoThirds),
        ax::Vec2(kHalfHexWidth, -kOneThird),
        ax::Vec2(kHalfHexWidth, kOneThird),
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
            tile.centre = staticmodel::Hex::pointForColRow(col, row);
            // Ring tiles skip this and keep the defaults, index -1 and level 0.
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
    // The ring shifts both coordinates by one: with 10 columns a row holds 12 tiles, so (0, 0) is
    // at 1 * 12 + 1 = 13.
    return &m_tiles[static_cast<size_t>(row + 1) * static_cast<size_t>(tileCols()) + static_cast<size_t>(col + 1)];
}

const OutlineTile* HexOutline::tileAt(ax::Vec2 point) const
{
    int32_t col = 0;
    int32_t row = 0;
    staticmodel::Hex::pointToColRow(point, col, row);
    return tile(col, row);
}

} // namespace art
