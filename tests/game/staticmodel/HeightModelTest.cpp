#include "StaticModelFixtures.h"

#include "staticmodel/HeightModel.h"

#include <gtest/gtest.h>

using staticmodel::HeightScale;

namespace {

constexpr float kHalf = 0.57735026f;

// A 5 x 5 map, all hexes at `around`, with hex 12 (row 2, column 2) at `centre` and the given
// neighbours of hex 12 (side -> level) changed.
std::string ringWorld(int centre, int around, std::initializer_list<std::pair<int, int>> sides = {})
{
    int levels[25];
    for (int& level : levels)
        level = around;
    levels[12] = centre;
    // Neighbours of hex 12 (even row 2, column 2) on sides 0-5.
    const int neighbour[6] = {18, 13, 8, 7, 11, 17};
    for (auto [side, level] : sides)
        levels[neighbour[side]] = level;
    std::string hexes;
    for (int i = 0; i < 25; ++i)
        hexes += (i ? ",{\"e\":" : "{\"e\":") + std::to_string(levels[i]) + "}";
    return vdl::test::worldText(5, 5, hexes);
}

} // namespace

TEST(HeightModelTest, AHexWithoutLowerNeighboursIsFlat)
{
    vdl::test::WorldFixture fixture;
    auto world = fixture.build(ringWorld(2, 2, {{1, 3}, {4, 5}}));
    ASSERT_TRUE(world);
    const ax::Vec2 c = world->hexAt(12)->centre();
    const float hill = fixture.modFixture.mod.getHillHeight();
    for (ax::Vec2 offset : {ax::Vec2(0, 0), ax::Vec2(0.5f, 0.1f), ax::Vec2(-0.3f, -0.5f), ax::Vec2(0.0f, 0.6f)}) {
        EXPECT_FLOAT_EQ(world->heightModel().groundHeightAt(HeightScale::Levels, c.x + offset.x, c.y + offset.y), 2.0f);
        EXPECT_FLOAT_EQ(world->groundHeightAt(ax::Vec2(c.x + offset.x, c.y + offset.y), HeightScale::MapUnits), 2.0f * hill);
    }
    EXPECT_FLOAT_EQ(world->hexAt(12)->z(), 2.0f * hill);
}

TEST(HeightModelTest, AHillAboveLowerGroundFallsRadially)
{
    vdl::test::WorldFixture fixture;
    auto world = fixture.build(ringWorld(2, 1));
    ASSERT_TRUE(world);
    const ax::Vec2 c = world->hexAt(12)->centre();
    const auto& model = world->heightModel();
    EXPECT_FLOAT_EQ(model.groundHeightAt(HeightScale::Levels, c.x, c.y), 2.0f);
    // At 1/sqrt(3) from the centre and beyond, the ground has fallen a whole level.
    EXPECT_FLOAT_EQ(model.groundHeightAt(HeightScale::Levels, c.x + kHalf, c.y), 1.0f);
    EXPECT_FLOAT_EQ(model.groundHeightAt(HeightScale::Levels, c.x, c.y + 0.6f), 1.0f);
    const float halfway = model.groundHeightAt(HeightScale::Levels, c.x + kHalf / 2, c.y);
    EXPECT_GT(halfway, 1.0f);
    EXPECT_LT(halfway, 2.0f);
}

TEST(HeightModelTest, ARidgeKeepsTheGroundHighTowardsAHigherNeighbour)
{
    vdl::test::WorldFixture fixture;
    auto world = fixture.build(ringWorld(2, 2, {{0, 3}, {5, 1}}));
    ASSERT_TRUE(world);
    const ax::Vec2 c = world->hexAt(12)->centre();
    // On the line from the centre along side 0 the distance to the ridge is 0.
    for (float t : {0.1f, 0.3f, 0.45f})
        EXPECT_FLOAT_EQ(world->heightModel().groundHeightAt(HeightScale::Levels, c.x + kHalf * t, c.y + t), 2.0f) << t;
}

TEST(HeightModelTest, PointsOffTheMapHaveNoHeight)
{
    vdl::test::WorldFixture fixture;
    auto world = fixture.build(ringWorld(3, 3));
    ASSERT_TRUE(world);
    for (HeightScale scale : {HeightScale::Levels, HeightScale::MapUnits}) {
        EXPECT_EQ(world->heightModel().groundHeightAt(scale, -3.0f, 1.0f), 0.0f);
        EXPECT_EQ(world->heightModel().groundHeightAt(scale, 1.0f, 40.0f), 0.0f);
    }
}
