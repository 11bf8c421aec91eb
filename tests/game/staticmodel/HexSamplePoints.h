// Points over a map of `cols` x `rows` hexes and the ring round it, for tests that every reader of
// a point's hex agrees: a dense grid, and points along every side of every hex, where rounding
// decides between two hexes.
#pragma once

#include "base/Vec2.h"

#include <vector>

namespace vdl::test {

inline std::vector<ax::Vec2> hexSamplePoints(int cols, int rows)
{
    // Written out rather than taken from the code under test: corner k of a hex, from its centre.
    const float h = 0.57735026f;
    const ax::Vec2 corners[6] = {{0.0f, 0.6666667f}, {h, 0.33333334f}, {h, -0.33333334f}, {0.0f, -0.6666667f},
        {-h, -0.33333334f}, {-h, 0.33333334f}};
    std::vector<ax::Vec2> points;
    for (int row = -1; row <= rows; ++row) {
        for (int col = -1; col <= cols; ++col) {
            const ax::Vec2 centre(static_cast<float>(2 * col - (row & 1)) * h, static_cast<float>(row));
            for (int k = 0; k < 6; ++k) {
                const ax::Vec2 a = centre + corners[k];
                const ax::Vec2 b = centre + corners[(k + 1) % 6];
                for (int i = 0; i <= 32; ++i) {
                    const float t = static_cast<float>(i) / 32.0f;
                    points.emplace_back(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
                }
            }
        }
    }
    const float step = 1.0f / 64.0f;
    for (float y = -1.5f; y <= static_cast<float>(rows) + 0.5f; y += step)
        for (float x = -2.0f; x <= static_cast<float>(cols) * 2.0f * h + 1.0f; x += step)
            points.emplace_back(x, y);
    return points;
}

} // namespace vdl::test
