#include "staticmodel/MapGrid.h"

#include "staticmodel/HexMetrics.h"

namespace staticmodel {

MapGrid::MapGrid(int32_t cols, int32_t rows)
    : cols_(cols), rows_(rows), min_(-kHexWidth, -kTwoThirds),
      max_(static_cast<float>(2 * static_cast<int64_t>(cols) - 2) * kHalfHexWidth + kHalfHexWidth,
          static_cast<float>(rows - 1) + kTwoThirds)
{
}

} // namespace staticmodel
