#include "gamerules/HexGeometry.h"

#include "staticmodel/Hex.h"
#include "staticmodel/MapGrid.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace gamerules;

namespace {

TEST(HexGeometryTest, PointsFindTheirHexOrNone)
{
    const staticmodel::MapGrid grid(10, 8);
    struct Case {
        ax::Vec2 point;
        int32_t hex;
    };
    const Case cases[] = {
        {{0.0f, 0.0f}, 0},
        {{0.0f, -0.7f}, -1},               // below the first row
        {{10.0f * kHexWidth, 0.0f}, -1},   // right of the last column
        {{-0.6f, 0.0f}, -1},               // left of the first column
        {{hexCentre(3, 1).x, 1.0f}, 13},   // an odd row's centre
        {{0.0f, 7.9f}, -1},                // above the top row's hexes at the left edge: odd row 7 shifts left
        {{0.2f, 0.5f}, 0},                 // below the upper right side of hex 0
        {{0.2f, 0.6f}, 11},                // above it: row 1 is shifted half a column left
    };
    for (const Case& c : cases)
        EXPECT_EQ(staticmodel::Hex::pointToHexIndex(grid, c.point), c.hex) << c.point.x << ", " << c.point.y;
}

TEST(HexGeometryTest, EveryCentreMapsBackToItsHex)
{
    const staticmodel::MapGrid grid(13, 11);
    for (int32_t index = 0; index < 13 * 11; ++index)
        EXPECT_EQ(staticmodel::Hex::pointToHexIndex(grid, hexCentre(grid, index)), index);
}

TEST(HexGeometryTest, CornersBoundTheSidesAndMidpointsHalveThem)
{
    const ax::Vec2 centre = hexCentre(4, 3);
    for (int k = 0; k < 6; ++k) {
        const ax::Vec2 a = hexCorner(centre, k);
        const ax::Vec2 b = hexCorner(centre, (k + 1) % 6);
        const ax::Vec2 mid = hexSideMidpoint(centre, k);
        EXPECT_NEAR(mid.x, (a.x + b.x) / 2.0f, 1e-6f) << k;
        EXPECT_NEAR(mid.y, (a.y + b.y) / 2.0f, 1e-6f) << k;
        EXPECT_NEAR(std::hypot(a.x - centre.x, a.y - centre.y), kTwoThirds, 1e-6f) << k;
        // A step across side k lands on the neighbour's centre, twice the midpoint's offset away.
        ax::Vec2 stepped = centre;
        stepPoint(stepped, k);
        EXPECT_NEAR(stepped.x - centre.x, 2.0f * (mid.x - centre.x), 1e-6f) << k;
        EXPECT_NEAR(stepped.y - centre.y, 2.0f * (mid.y - centre.y), 1e-6f) << k;
    }
    EXPECT_EQ(hexCorner(centre, 6).x, 0.0f);
    EXPECT_EQ(hexSideMidpoint(centre, -1).y, 0.0f);
}

TEST(HexGeometryTest, StepsGoToTheNeighbourOnThatSide)
{
    const staticmodel::MapGrid grid(10, 8);
    // Hex 34 (column 4, row 3, an odd row): its neighbours by side.
    const ax::Vec2 centre = hexCentre(grid, 34);
    const int32_t expected[6] = {44, 35, 24, 23, 33, 43};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(hexIndexBeyond(grid, k, centre), expected[k]) << k;
    EXPECT_EQ(hexIndexBeyond(grid, 7, centre), 34);
}

TEST(HexGeometryTest, BoundsOfTheGrid)
{
    const staticmodel::MapGrid grid(10, 8);
    const auto [low, high] = gridBounds(grid);
    EXPECT_FLOAT_EQ(low.x, -1.1547005f);
    EXPECT_FLOAT_EQ(low.y, -0.6666667f);
    EXPECT_NEAR(high.x, 18.0f / 1.7320508f + 1.0f / 1.7320508f, 1e-5f);
    EXPECT_FLOAT_EQ(high.y, 7.6666667f);
}

} // namespace
