/*
 * Checks the hex geometry of the map and what each hex knows about its surroundings: centres, the
 * hex under a point, neighbours, step distances, joining masks and side terrain. Rows lie one unit
 * apart with odd rows shifted half a hex to the left, and sides run clockwise from 0 at the upper
 * right to 5 at the upper left. Off the map means index -1 or a null neighbour. Pure point and
 * index tests need only a MapGrid; those on neighbours, masks and terrain build a small world from
 * text through WorldFixture.
 */
#include "HexSamplePoints.h"
#include "StaticModelFixtures.h"

#include "staticmodel/Hex.h"
#include "base/Base64.h"
#include "staticmodel/MapGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

using staticmodel::Hex;
using staticmodel::HexSideTerrainType;
using staticmodel::MapGrid;

namespace {

// 1/sqrt(3). Rows are 1 apart, and with this half width all six neighbours' centres lie equally
// far away: sqrt(1/3 + 1) = 2/sqrt(3), the width of a hex.
constexpr float kHalfWidth = 0.57735026f;

std::vector<int> neighbourIndices(const Hex& hex)
{
    std::vector<int> result;
    for (int side = 0; side < 6; ++side)
        result.push_back(hex.neighbour(side) ? hex.neighbour(side)->index() : -1);
    return result;
}

} // namespace

TEST(HexTest, CentreOfAnIndexFollowsTheShiftedRows)
{
    MapGrid grid(3, 3);
    // In a grid 3 wide, index 4 is row 1, column 1: x = (2 * 1 - 1) * kHalfWidth. Index 8 is in
    // the unshifted row 2, column 2, so x = 4 * kHalfWidth.
    const struct {
        int index;
        float x, y;
    } cases[] = {{0, 0.0f, 0.0f}, {1, 2 * kHalfWidth, 0.0f}, {3, -kHalfWidth, 1.0f}, {4, kHalfWidth, 1.0f}, {8, 4 * kHalfWidth, 2.0f}};
    for (const auto& c : cases) {
        const ax::Vec2 centre = Hex::pointForIndex(grid, c.index);
        EXPECT_NEAR(centre.x, c.x, 1e-5f) << c.index;
        EXPECT_FLOAT_EQ(centre.y, c.y) << c.index;
    }
}

TEST(HexTest, PointsNearACentreFindTheirHexAndPointsPastASideFindTheNeighbour)
{
    vdl::test::WorldFixture fixture;
    auto world = fixture.build(vdl::test::worldText(7, 5));
    ASSERT_TRUE(world);
    // Vectors from a centre to the six neighbours' centres, by side. The shared side crosses each
    // at 0.5, so 0.45 stays inside the hex and 0.55 is just over the side.
    const ax::Vec2 directions[6] = {{kHalfWidth, 1}, {2 * kHalfWidth, 0}, {kHalfWidth, -1}, {-kHalfWidth, -1}, {-2 * kHalfWidth, 0}, {-kHalfWidth, 1}};
    for (int index = 0; index < world->hexCount(); ++index) {
        const Hex& hex = *world->hexAt(index);
        const ax::Vec2 c = hex.centre();
        EXPECT_EQ(Hex::pointToHexIndex(world->grid(), c), index);
        for (int side = 0; side < 6; ++side) {
            const ax::Vec2 inside(c.x + directions[side].x * 0.45f, c.y + directions[side].y * 0.45f);
            EXPECT_EQ(Hex::pointToHexIndex(world->grid(), inside), index) << index << " side " << side;
            const ax::Vec2 beyond(c.x + directions[side].x * 0.55f, c.y + directions[side].y * 0.55f);
            const Hex* neighbour = hex.neighbour(side);
            EXPECT_EQ(Hex::pointToHexIndex(world->grid(), beyond), neighbour ? neighbour->index() : -1)
                << index << " side " << side;
        }
    }
}

TEST(HexTest, PointsOffTheMapHaveNoHex)
{
    MapGrid grid(4, 3);
    // The first four lie just past an outline; for example the top corner of row 2 is at 2.667,
    // below 2.7. Each of the others has a coordinate that no int can hold, so it must be sorted
    // out before a conversion.
    for (ax::Vec2 point : {ax::Vec2(-1.0f, 0.0f), ax::Vec2(0.0f, -0.7f), ax::Vec2(0.0f, 2.7f), ax::Vec2(4.2f, 0.0f),
             ax::Vec2(1e30f, 1e30f), ax::Vec2(-1e30f, 1.0f), ax::Vec2(NAN, 1.0f), ax::Vec2(1.0f, NAN)})
        EXPECT_EQ(Hex::pointToHexIndex(grid, point), -1) << point.x << "," << point.y;
}

TEST(HexTest, EveryPointFindsTheHexWithTheNearestCentre)
{
    // The hexes are the cells of their centres, so the hex found is the one whose centre lies
    // nearest, up to rounding on the sides; the index is the column and row's wherever they lie
    // on the map.
    const int cols = 9;
    const int rows = 7;
    const MapGrid grid(cols, rows);
    for (const ax::Vec2 p : vdl::test::hexSamplePoints(cols, rows)) {
        int32_t col = 0;
        int32_t row = 0;
        Hex::pointToColRow(p, col, row);
        const ax::Vec2 found = Hex::pointForColRow(col, row);
        float nearest = 1e9f;
        // Four rows by four columns round the point are enough: no point is farther than 2/3 from
        // its nearest centre, and the extra column covers the half-hex shift of odd rows.
        for (int r = static_cast<int>(std::floor(p.y)) - 1; r <= static_cast<int>(std::floor(p.y)) + 2; ++r) {
            const int c0 = static_cast<int>(std::floor(p.x / (2 * kHalfWidth)));
            for (int c = c0 - 1; c <= c0 + 2; ++c)
                nearest = std::min(nearest, p.distance(Hex::pointForColRow(c, r)));
        }
        ASSERT_LE(p.distance(found), nearest + 1e-5f) << p.x << ", " << p.y << " found " << col << ", " << row;
        const bool onMap = col >= 0 && col < cols && row >= 0 && row < rows;
        ASSERT_EQ(Hex::pointToHexIndex(grid, p), onMap ? row * cols + col : -1) << p.x << ", " << p.y;
    }
}

TEST(HexTest, PointsOnSidesFallAsTheSinglePrecisionRuleDecides)
{
    // On a side both hexes are nearest; the rule's single-precision steps, taken one by one,
    // decide, the same on every machine.
    const MapGrid grid(9, 7);
    struct Case {
        ax::Vec2 point;
        int32_t hex;
    };
    // Nine significant digits name one float exactly. The second point is about 0.638 from the
    // centres of both hex 5 (5.774, 0) and hex 14 (5.196, 1), and must go to 5.
    const Case cases[] = {
        {{-0.559308052f, -0.34374997f}, 0}, // the lower left side of the first hex
        {{5.25027895f, 0.364583343f}, 5},
        {{3.53627062f, 0.625f}, 13},
        {{7.63184881f, 1.59375012f}, 16},
        {{7.92052412f, 2.57291675f}, 34},
        {{6.69365454f, 4.53125f}, 51},
        {{5.05181456f, 6.41666698f}, -1}, // the upper side of the top row
    };
    for (const Case& c : cases)
        EXPECT_EQ(Hex::pointToHexIndex(grid, c.point), c.hex) << c.point.x << ", " << c.point.y;
}

TEST(HexTest, NeighboursFollowTheSideTable)
{
    vdl::test::WorldFixture fixture;
    auto world = fixture.build(vdl::test::worldText(3, 3));
    ASSERT_TRUE(world);
    // Rows differ in which column lies above. From hex 4 in the shifted row 1 the upper right
    // neighbour has the same column (4 + 3 = 7); from hex 1 in row 0 it has the next one (1 + 3 +
    // 1 = 5).
    EXPECT_EQ(neighbourIndices(*world->hexAt(4)), (std::vector<int>{7, 5, 1, 0, 3, 6}));
    EXPECT_EQ(neighbourIndices(*world->hexAt(1)), (std::vector<int>{5, 2, -1, -1, 0, 4}));
    EXPECT_EQ(neighbourIndices(*world->hexAt(0)), (std::vector<int>{4, 1, -1, -1, -1, 3}));
    EXPECT_EQ(neighbourIndices(*world->hexAt(3)), (std::vector<int>{6, 4, 0, -1, -1, -1}));
}

TEST(HexTest, SidesOppositeDirectionsAndMaskWeightsAgree)
{
    vdl::test::WorldFixture fixture;
    auto world = fixture.build(vdl::test::worldText(6, 5));
    ASSERT_TRUE(world);
    // The weight is 1 << ((side + 2) % 6), so bit 0 belongs to side 4, not to side 0.
    const int weights[6] = {4, 8, 16, 32, 1, 2};
    for (int side = 0; side < 6; ++side) {
        EXPECT_EQ(Hex::sideMaskBit(side), weights[side]);
        EXPECT_EQ(Hex::oppositeSide(side), (side + 3) % 6);
    }
    for (int index = 0; index < world->hexCount(); ++index) {
        const Hex& hex = *world->hexAt(index);
        EXPECT_EQ(hex.directionTo(nullptr), -1);
        EXPECT_EQ(hex.sideTowards(hex), -1);
        for (int side = 0; side < 6; ++side) {
            const Hex* other = hex.neighbour(side);
            if (!other)
                continue;
            EXPECT_EQ(other->neighbour(Hex::oppositeSide(side)), &hex);
            EXPECT_EQ(hex.sideTowards(*other), side);
            EXPECT_EQ(hex.directionTo(other), side);
            EXPECT_EQ(hex.distanceTo(*other), 1);
        }
    }
}

TEST(HexTest, DistanceIsTheNumberOfStepsBetweenHexes)
{
    vdl::test::WorldFixture fixture;
    auto world = fixture.build(vdl::test::worldText(6, 5));
    ASSERT_TRUE(world);
    EXPECT_EQ(world->hexAt(0)->distanceTo(*world->hexAt(12)), 2); // (0,0) to (row 2, col 0)
    EXPECT_EQ(world->hexAt(0)->distanceTo(*world->hexAt(6)), 1);  // (0,0) to (row 1, col 0)
    // Every distance equals the breadth-first step count through the neighbour links.
    for (int from = 0; from < world->hexCount(); ++from) {
        // -1 marks a hex not yet reached. The queue hands out hexes in order of distance, so the
        // first count given to a hex is the smallest and is never replaced.
        std::vector<int> steps(static_cast<std::size_t>(world->hexCount()), -1);
        std::deque<const Hex*> queue{world->hexAt(from)};
        steps[static_cast<std::size_t>(from)] = 0;
        while (!queue.empty()) {
            const Hex* hex = queue.front();
            queue.pop_front();
            for (int side = 0; side < 6; ++side) {
                const Hex* next = hex->neighbour(side);
                if (next && steps[static_cast<std::size_t>(next->index())] < 0) {
                    steps[static_cast<std::size_t>(next->index())] = steps[static_cast<std::size_t>(hex->index())] + 1;
                    queue.push_back(next);
                }
            }
        }
        for (int to = 0; to < world->hexCount(); ++to)
            EXPECT_EQ(world->hexAt(from)->distanceTo(*world->hexAt(to)), steps[static_cast<std::size_t>(to)]) << from << "->" << to;
    }
}

TEST(HexTest, ALoneHexJoinsEverythingOnEverySide)
{
    vdl::test::WorldFixture fixture;
    auto world = fixture.build(vdl::test::worldText(1, 1, R"({"t":2,"t2":1,"e":3})"));
    ASSERT_TRUE(world);
    const Hex& hex = *world->hexAt(0);
    EXPECT_EQ(neighbourIndices(hex), (std::vector<int>{-1, -1, -1, -1, -1, -1}));
    // 63 sets all six side bits: a side on the map's edge counts as joined, whatever the terrain
    // or height.
    EXPECT_EQ(hex.sameTerrainMask(), 63);
    EXPECT_EQ(hex.sameSecondaryMask(), 63);
    EXPECT_EQ(hex.sameHeightMask(), 63);
    EXPECT_FALSE(hex.hasLowerNeighbour());
}

TEST(HexTest, MasksCompareWithEachNeighbour)
{
    vdl::test::WorldFixture fixture;
    // Row 0: Water, Blocked, Open; row 1: Water (lower), Water, Open.
    auto world = fixture.build(vdl::test::worldText(3, 2, R"({"t":2,"e":1},{"t":4,"e":1,"t2":3},{"e":1},{"t":2},{"t":2,"e":2},{"e":1})"));
    ASSERT_TRUE(world);
    const Hex& water = *world->hexAt(0);
    // Sides: 0 -> hex 4 (Water), 1 -> hex 1 (Blocked joins Water), 5 -> hex 3 (Water), others off the map.
    EXPECT_EQ(water.sameTerrainMask(), 63);
    // Joining is not symmetric: the water hex has its bit towards this one set, while this one
    // lacks the bit back.
    const Hex& blocked = *world->hexAt(1);
    EXPECT_EQ(blocked.sameTerrainMask() & Hex::sideMaskBit(4), 0); // Water next to Blocked does not join Blocked
    EXPECT_EQ(water.sameSecondaryMask() & Hex::sideMaskBit(1), 0);
    EXPECT_EQ(water.sameHeightMask() & Hex::sideMaskBit(5), 0); // hex 3 lies lower
    // Hex 4 lies higher (2 against 1) and its bit is still set; only the lower hex 3 clears one.
    EXPECT_NE(water.sameHeightMask() & Hex::sideMaskBit(0), 0);
    EXPECT_TRUE(water.hasLowerNeighbour());
    EXPECT_FALSE(world->hexAt(5)->hasLowerNeighbour());
}

TEST(HexTest, SideTerrainBitsAreReadSideBySide)
{
    vdl::test::WorldFixture fixture;
    {
        vdl::test::LogCapture log;
        // One byte 0x01 holds 8 bits: too few for 6 sides of 14 types.
        auto world = fixture.build(vdl::test::worldText(1, 1, R"({"s":"AQ=="})"));
        ASSERT_TRUE(world);
        // Six sides of 14 types need 84 bits, thus 11 bytes. The hex is still built, but it shows
        // no road, not even from the bit that is set.
        EXPECT_TRUE(log.contains("Hex: Not enough bytes of hex side terrain type data were provided for the stated "
                                 "number of hex side terrain types."));
        EXPECT_FALSE(world->hexAt(0)->hasHexSideTerrainAnySide(HexSideTerrainType::Road));
    }
    {
        // With one type stated, six bits are enough and bit 0 is road on side 0. A type past the
        // stated count reads as absent.
        auto world = fixture.build(vdl::test::worldText(1, 1, R"({"s":"AQ=="})", "", 1));
        ASSERT_TRUE(world);
        const Hex& hex = *world->hexAt(0);
        EXPECT_TRUE(hex.hasHexSideTerrain(0, HexSideTerrainType::Road));
        EXPECT_EQ(hex.hexSideTerrainMask(HexSideTerrainType::Road), Hex::sideMaskBit(0));
        EXPECT_FALSE(hex.hasHexSideTerrain(0, HexSideTerrainType::DefensiveWall));
    }
    {
        // Bit side * 14 + type: road (0) on side 1 is bit 14, hedge (11) on side 5 is bit 81.
        unsigned char bits[11] = {};
        // Lowest bit first: 14 is bit 6 of byte 1, 81 is bit 1 of byte 10.
        bits[14 / 8] |= 1 << (14 % 8);
        bits[81 / 8] |= 1 << (81 % 8);
        char text[17] = {};
        ax::utils::base64Encode(bits, sizeof bits, text);
        auto world = fixture.build(vdl::test::worldText(2, 1, std::string("{\"s\":\"") + text + "\"},{}"));
        ASSERT_TRUE(world);
        const Hex& hex = *world->hexAt(0);
        EXPECT_TRUE(hex.hasHexSideTerrain(1, HexSideTerrainType::Road));
        EXPECT_TRUE(hex.hasHexSideTerrain(5, HexSideTerrainType::Hedge));
        EXPECT_EQ(hex.hexSideTerrainMask(HexSideTerrainType::Road), Hex::sideMaskBit(1));
        // Side and type each need their own range check: side 1 with type 14 would give bit 28,
        // which belongs to road on side 2.
        EXPECT_FALSE(hex.hasHexSideTerrain(6, HexSideTerrainType::Road));
        EXPECT_FALSE(hex.hasHexSideTerrain(1, static_cast<HexSideTerrainType>(14)));
        // The neighbour sees the road on its own opposite side.
        EXPECT_TRUE(world->hexAt(1)->hasHexSideTerrainEitherSide(HexSideTerrainType::Road, 4));
        // Only hex 0 stores the road; asking for either side is what finds it from here.
        EXPECT_FALSE(world->hexAt(1)->hasHexSideTerrain(4, HexSideTerrainType::Road));
        EXPECT_FALSE(world->hexAt(1)->hasHexSideTerrainEitherSide(HexSideTerrainType::Road, -1));
    }
}
