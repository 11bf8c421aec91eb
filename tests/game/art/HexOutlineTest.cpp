// The hex outline table: tiles of the map and of the ring round it, and the tile under a point.
#include "art/HexOutline.h"
#include "game/staticmodel/HexSamplePoints.h"
#include "game/staticmodel/StaticModelFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace arttest {
namespace {

TEST(HexOutlineTest, TileAtFindsTheHexUnderAPointOnAndOffTheMap)
{
    vdl::test::WorldFixture fixture;
    // 4 x 3 hexes; hex 5 (column 1, row 1) stands two levels up.
    std::string hexes;
    for (int i = 0; i < 12; ++i)
        hexes += std::string(i ? "," : "") + (i == 5 ? "{\"e\":2}" : "{}");
    const auto world = fixture.build(vdl::test::worldText(4, 3, hexes));
    ASSERT_NE(world, nullptr);
    const art::HexOutline outline(*world);
    EXPECT_EQ(outline.tileCols(), 6);
    EXPECT_EQ(outline.tileRows(), 5);
    EXPECT_EQ(outline.tiles().size(), 30u);

    const float column = 2.0f / std::sqrt(3.0f);
    struct Case {
        float x, y;
        int col, row, hexIndex, hill; // col == -9: no tile
    };
    const Case cases[] = {
        {0.0f, 0.0f, 0, 0, 0, 0},                        // a centre
        {column * 0.5f, 1.0f, 1, 1, 5, 2},               // the raised hex (odd row: shifted left)
        {column * 0.5f + 0.2f, 1.1f, 1, 1, 5, 2},
        {column * 0.75f, 0.3f, 1, 0, 1, 0},              // between rows
        {3.0f * column, 2.0f, 3, 2, 11, 0},              // the last hex
        {-column, 0.0f, -1, 0, -1, 0},                   // the ring: left of the map
        {column * 0.5f, -1.0f, 1, -1, -1, 0},            // above it (odd row -1)
        {4.0f * column, 2.0f, 4, 2, -1, 0},              // right of it
        {3.5f * column, 3.0f, 4, 3, -1, 0},              // below it
        {-3.0f * column, 0.0f, -9, 0, 0, 0},             // beyond the ring
        {0.0f, 6.0f, -9, 0, 0, 0},
        {1e30f, 0.0f, -9, 0, 0, 0},
        {NAN, 0.0f, -9, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const art::OutlineTile* tile = outline.tileAt({c.x, c.y});
        if (c.col == -9) {
            EXPECT_EQ(tile, nullptr) << c.x << ", " << c.y;
            continue;
        }
        ASSERT_NE(tile, nullptr) << c.x << ", " << c.y;
        EXPECT_EQ(tile->col, c.col) << c.x << ", " << c.y;
        EXPECT_EQ(tile->row, c.row) << c.x << ", " << c.y;
        EXPECT_EQ(tile->hexIndex, c.hexIndex) << c.x << ", " << c.y;
        EXPECT_EQ(tile->hillLevel, c.hill) << c.x << ", " << c.y;
        if (tile->hexIndex >= 0)
            EXPECT_EQ(staticmodel::Hex::pointToHexIndex(world->grid(), {c.x, c.y}), tile->hexIndex);
    }
}

TEST(HexOutlineTest, TheTileUnderAPointIsTheHexTheWorldFinds)
{
    // The plan view outlines the hex under the selected unit with this table; the rules and taps
    // find that hex through the World. On the sides of hexes too, they must agree.
    vdl::test::WorldFixture fixture;
    const auto world = fixture.build(vdl::test::worldText(9, 7));
    ASSERT_NE(world, nullptr);
    const art::HexOutline outline(*world);
    for (const ax::Vec2 p : vdl::test::hexSamplePoints(9, 7)) {
        const art::OutlineTile* tile = outline.tileAt(p);
        const int32_t hex = staticmodel::Hex::pointToHexIndex(world->grid(), p);
        ASSERT_EQ(tile != nullptr ? tile->hexIndex : -1, hex) << p.x << ", " << p.y;
        if (tile != nullptr) {
            int32_t col = 0;
            int32_t row = 0;
            staticmodel::Hex::pointToColRow(p, col, row);
            ASSERT_EQ(tile->col, col) << p.x << ", " << p.y;
            ASSERT_EQ(tile->row, row) << p.x << ", " << p.y;
        }
    }
}

TEST(HexOutlineTest, CornersLieOnTheCommonEdgesOfNeighbours)
{
    // Each corner is as far from its own centre as from the two neighbours' that share it.
    const float column = 2.0f / std::sqrt(3.0f);
    const ax::Vec2 neighbours[6] = {{column * 0.5f, 1.0f}, {column, 0.0f}, {column * 0.5f, -1.0f},
        {-column * 0.5f, -1.0f}, {-column, 0.0f}, {-column * 0.5f, 1.0f}};
    for (const ax::Vec2& corner : art::HexOutline::cornerOffsets()) {
        EXPECT_NEAR(corner.length(), 2.0f / 3.0f, 1e-5f);
        int sharing = 0;
        for (const ax::Vec2& centre : neighbours)
            sharing += std::fabs(corner.distance(centre) - 2.0f / 3.0f) < 1e-5f;
        EXPECT_EQ(sharing, 2);
    }
}

} // namespace
} // namespace arttest
