#include "staticmodel/MapGrid.h"

namespace staticmodel {

MapGrid::MapGrid(int32_t cols, int32_t rows)
    : cols_(cols), rows_(rows), min_(-1.1547005f, -0.6666667f),
      max_(static_cast<float>(2 * static_cast<int64_t>(cols) - 2) * (1.0f / 1.7320508f) + (1.0f / 1.7320508f),
          static_cast<float>(rows - 1) + 0.6666667f)
{
}

} // namespace staticmodel
