/*
 * Computes a map's bounding rectangle in map units from its column and row counts, once, at
 * construction.
 */
#include "staticmodel/MapGrid.h"

#include "staticmodel/HexMetrics.h"

namespace staticmodel {

// Widening to 64 bits keeps 2 * cols from overflowing. With 3 columns the right edge is 4 + 1 = 5
// half hex widths.
MapGrid::MapGrid(int32_t cols, int32_t rows)
    : m_cols(cols), m_rows(rows), m_min(-kHexWidth, -kTwoThirds),
      m_max(static_cast<float>(2 * static_cast<int64_t>(cols) - 2) * kHalfHexWidth + kHalfHexWidth,
          static_cast<float>(rows - 1) + kTwoThirds)
{
}

} // namespace staticmodel
