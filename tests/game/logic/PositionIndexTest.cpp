/*
 * Questions the position index of a sample battle: which hexes an entity covers, who stands in or
 * near a hex, how high an entity is, what a stack consists of and where a side would leave the
 * map. Each test builds its own battle, places entities and reads the answers from
 * battle.positions. Where a test alters an obstruction or facing after placing the unit, it marks
 * the index dirty before asking.
 */
#include "logic/PositionInfo.h"

#include "RulesFixture.h"
#include "components/BehaviourTreeComponent.h"
#include "components/FacingComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/QualityComponent.h"
#include "utils/Geometry.h"

#include <gtest/gtest.h>

#include <set>

using components::ComponentType;
using components::componentBit;

namespace {

// A mask with no bits requires no component, so it lets every entity through.
constexpr uint64_t kAll = 0;

TEST(PositionIndexTest, AnObstructionIsListedInTheHexesItCoversFromItsFacing)
{
    vdl::test::RulesBattle battle;
    // Mask 0b000011 with facing 2: its own hex and its neighbours on sides 2 and 3.
    battle.unitAt(100, 44, 1);
    // The bits count sides from the facing onwards: with facing 2, bit 0 means side 2 and bit 1
    // means side 3. The entity's own hex is covered without a bit.
    battle.entities.getComponent<components::ObstructionComponent>(100)->occupiedSides = 0b000011;
    battle.add<components::FacingComponent>(100).direction = vdl::utils::vectorFromFacing(2);
    battle.positions.markDirty();

    const staticmodel::Hex* hex = battle.world->hexAt(44);
    std::set<int32_t> covered;
    // Walks the whole map rather than the three expected hexes, so an entry in a wrong hex would
    // be noticed as well.
    for (int32_t index = 0; index < battle.world->hexCount(); ++index) {
        if (battle.positions.isEntityInHex(index, 100))
            covered.insert(index);
    }
    EXPECT_EQ(covered, (std::set<int32_t>{44, hex->neighbour(2)->index(), hex->neighbour(3)->index()}));
    std::set<int32_t> occupied;
    EXPECT_TRUE(battle.positions.getOccupiedHexes(100, occupied));
    EXPECT_EQ(occupied, covered);
    // The reverse question: from a hex that is merely covered back to the one the obstruction
    // stands in.
    EXPECT_EQ(battle.positions.getObstructionAnchorHex(hex->neighbour(3)), 44);

    // At the map edge a missing neighbour is skipped.
    battle.unitAt(101, 0, 1);
    battle.entities.getComponent<components::ObstructionComponent>(101)->occupiedSides = 0b111111;
    battle.positions.markDirty();
    std::set<int32_t> corner;
    EXPECT_TRUE(battle.positions.getOccupiedHexes(101, corner));
    EXPECT_EQ(corner, (std::set<int32_t>{0, 1, 10, 11}));
}

TEST(PositionIndexTest, OffTheMapAnEntityIsInNoListButKeepsItsHeight)
{
    vdl::test::RulesBattle battle;
    battle.add<components::PositionComponent>(100).position = ax::Vec3{-5.0f, 2.0f, 0.5f};
    std::set<int32_t> occupied;
    EXPECT_EQ(battle.positions.getHexIndex(100), -1);
    EXPECT_FALSE(battle.positions.getOccupiedHexes(100, occupied));
    EXPECT_TRUE(occupied.empty());
    // An odd starting value shows that the height is written even though the returned hex is null.
    int32_t level = -7;
    EXPECT_EQ(battle.positions.getHexAndHeight(100, level), nullptr);
    EXPECT_EQ(level, 2) << "0.5 over the sample mod's hill height of 0.25";
    for (int32_t hex : {-1, 80}) {
        std::vector<uint32_t> found;
        battle.positions.findEntitiesInHex(hex, kAll, found);
        EXPECT_TRUE(found.empty()) << hex;
    }
}

TEST(PositionIndexTest, AboveGroundFromTwoTenths)
{
    vdl::test::RulesBattle battle;
    struct Case {
        float lift;
        bool above;
    };
    for (const Case c : {Case{0.0f, false}, Case{0.19f, false}, Case{0.2f, true}, Case{1.0f, true}}) {
        battle.placeAt(100, 3, c.lift);
        EXPECT_EQ(battle.positions.isAboveGround(100), c.above) << c.lift;
        // Clears the Position for the next case; after the last round it also leaves the entity
        // without one, which the final check relies on.
        battle.entities.removeComponent(100, ComponentType::Position);
    }
    EXPECT_FALSE(battle.positions.isAboveGround(100)) << "no Position";
}

TEST(PositionIndexTest, NeighbourhoodQueries)
{
    vdl::test::RulesBattle battle;
    battle.unitAt(100, 44, 1);
    battle.unitAt(101, 45, 1);
    battle.unitAt(102, 64, 2); // two rows up
    battle.unitAt(103, 24, 2); // two rows down
    // The three queries differ in what they leave out: the first includes the hex itself, the
    // second has only its neighbours, and the third only the ring at distance two, without the
    // nearer units.
    const staticmodel::Hex* hex = battle.world->hexAt(44);
    std::vector<uint32_t> inAndAround;
    battle.positions.findEntitiesInAndAroundHex(hex, kAll, inAndAround);
    EXPECT_EQ(inAndAround, (std::vector<uint32_t>{100, 101}));
    std::set<uint32_t> around;
    battle.positions.collectEntitiesAroundHex(hex, kAll, around);
    EXPECT_EQ(around, (std::set<uint32_t>{101}));
    std::set<uint32_t> ring;
    battle.positions.collectEntitiesAtDistanceTwo(hex, kAll, ring);
    EXPECT_EQ(ring, (std::set<uint32_t>{102, 103}));
}

// Entity 100 counts as the leader and 103 as artillery, which leaves 101 and 102 as plain troops,
// and the higher identifier, 102, is reported. The unit list still holds all four in ascending
// order.
TEST(PositionIndexTest, StackSummaryKeepsTheHighestOfEachKind)
{
    vdl::test::RulesBattle battle;
    for (state::EntityID id : {100u, 101u, 102u, 103u}) {
        battle.unitAt(id, 44, 1, "");
        battle.add<components::BehaviourTreeComponent>(id);
        battle.add<components::NapoleonicDefenceComponent>(id);
    }
    battle.add<components::QualityComponent>(100).l = true;
    battle.entities.getComponent<components::NapoleonicDefenceComponent>(103)->tt = components::NapoleonicTroopType::Artillery;
    const logic::HexStackSummary summary = battle.positions.getStackSummary(44);
    EXPECT_EQ(summary.leaderId, 100u);
    EXPECT_EQ(summary.troopId, 102u);
    EXPECT_EQ(summary.artilleryId, 103u);
    EXPECT_EQ(summary.units, (std::vector<uint32_t>{100, 101, 102, 103}));
    EXPECT_TRUE(battle.positions.getStackSummary(45).isEmpty());
}

// Hexes 3 and 14 lie in the first two rows and west of the middle, so the exit is half a unit
// outside the low corner on both axes. An entity without a hex gets an x of -1.
TEST(PositionIndexTest, ExitPointLiesBeyondTheEdgeAwayFromTheSidesForces)
{
    vdl::test::RulesBattle battle;
    const auto [low, high] = std::pair{battle.world->grid().minCorner(), battle.world->grid().maxCorner()};
    // Side 1 stands in the south rows: it leaves across the south (first-row) edge.
    battle.unitAt(100, 3, 1);
    battle.unitAt(101, 14, 1);
    const ax::Vec2 exit = battle.positions.getExitPoint(100);
    EXPECT_FLOAT_EQ(exit.y, low.y - 0.5f);
    EXPECT_FLOAT_EQ(exit.x, low.x - 0.5f) << "and towards the west, where they stand west of the centre";
    (void)high;
    EXPECT_EQ(battle.positions.getExitPoint(999).x, -1.0f) << "no hex";
}

} // namespace
