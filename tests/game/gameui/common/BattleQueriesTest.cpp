// The battle's read-only questions over a small store on the Napoleonic test mod's 6 x 5 map
// (hex = row * 6 + column, odd rows half a column to the left): where units stand, hexes apart,
// sides, deployment, plans and ranges, and what each answers without a map or a turn counter.
#include "gameui/common/BattleQueries.h"

#include "components/ObstructionComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/TurnCounterComponent.h"
#include "game/gameui/QueriesFixture.h"
#include "orders/OffMapEntities.h"
#include "staticmodel/Hex.h"
#include "staticmodel/WeaponSpec.h"
#include "staticmodel/World.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <vector>

namespace battle_queries_test {

struct Queries : gameui_test::QueriesFixture {
    Queries()
    {
        battle.unit(1, 14, 1, 4); // the centre, with a musket (1 to 2 hexes)
        battle.rangedWeapon(1, "musket");
        battle.unit(2, 0, 2, 4);
        battle.unit(3, 29, 2, 4);
        battle.unit(4, 5, 1, 4);
        // An enemy without hit points, and a unit of nobody's with them.
        battle.add<components::AllegianceComponent>(5).side = 2;
        battle.add<components::HitPointsComponent>(6);
        battle.add<components::DeploymentComponent>(2).deployed = false;
        battle.add<components::DeploymentComponent>(3).deployed = true;
        battle.add<components::PlanComponent>(4);
    }
};

TEST(BattleQueries, HexesAndTheirDistancesFollowTheGrid)
{
    Queries q;
    const struct {
        uint32_t unit;
        int32_t hex;
    } places[] = {{1, 14}, {2, 0}, {3, 29}, {5, -1}, {77, -1}};
    for (const auto& p : places)
        EXPECT_EQ(q.queries.hexOf(p.unit), p.hex) << "unit " << p.unit;

    const struct {
        int32_t from;
        int32_t to;
        int32_t distance;
    } distances[] = {
        {14, 14, 0}, {0, 5, 5}, {5, 0, 5}, {0, 6, 1}, {0, 7, 1}, {0, 12, 2}, {0, 29, 7}, {29, 0, 7}, {14, 3, 2},
    };
    for (const auto& d : distances)
        EXPECT_EQ(q.queries.hexDistance(d.from, d.to), d.distance) << d.from << " to " << d.to;
}

TEST(BattleQueries, UnitsSidesDeploymentAndPlans)
{
    Queries q;
    const struct {
        int32_t unit;
        bool exists;
        std::optional<uint32_t> side;
        bool awaitsDeployment;
        bool hasPlan;
    } cases[] = {
        {1, true, 1, false, false},
        {2, true, 2, true, false},
        {3, true, 2, false, false},
        {4, true, 1, false, true},
        {6, true, std::nullopt, false, false},
        {77, false, std::nullopt, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("unit " + std::to_string(c.unit));
        const auto unit = static_cast<uint32_t>(c.unit);
        EXPECT_EQ(q.queries.exists(unit), c.exists);
        EXPECT_EQ(q.queries.sideOf(c.unit), c.side);
        EXPECT_EQ(q.queries.awaitsDeployment(unit), c.awaitsDeployment);
        EXPECT_EQ(q.queries.hasPlan(c.unit), c.hasPlan);
    }
    EXPECT_EQ(q.queries.sideOf(-1), std::nullopt) << "no selection has no side";

    // Units with hit points of the other sides, in id order: not the enemy without hit points, and
    // not the one of nobody's.
    EXPECT_EQ(q.queries.unitsAgainst(1), (std::vector<uint32_t>{2, 3}));
    EXPECT_EQ(q.queries.unitsAgainst(2), (std::vector<uint32_t>{1, 4}));
    EXPECT_EQ(q.queries.unitsAgainst(9), (std::vector<uint32_t>{1, 2, 3, 4}));
}

TEST(BattleQueries, ThePhasingSideIsTheTurnCountersAndNoneWithoutOne)
{
    Queries q;
    EXPECT_EQ(q.queries.phasingSide(), std::nullopt);
    q.battle.turnCounter(false);
    q.battle.get<components::TurnCounterComponent>(9000)->phasingSide = 2;
    EXPECT_EQ(q.queries.phasingSide(), std::optional<uint32_t>(2));
}

TEST(BattleQueries, TheRangeIsTheBandTheWeaponsReachAndNothingWithoutAMap)
{
    Queries q;
    const std::set<int32_t> range = q.queries.rangeOf(1, nullptr);
    const struct {
        int32_t hex;
        bool inRange;
    } hexes[] = {{14, false}, {15, true}, {16, true}, {17, false}, {8, true}, {3, true}, {2, true}, {0, false},
        {26, true}, {29, false}};
    for (const auto& h : hexes)
        EXPECT_EQ(range.count(h.hex) != 0, h.inRange) << "hex " << h.hex;
    EXPECT_EQ(range.size(), 18u) << "the six around the unit and the twelve beyond them";
    EXPECT_EQ(q.queries.rangeOf(1, q.battle.weapons.get("musket")), range) << "the musket alone reaches as far";
    staticmodel::RangedWeaponSpec cannon;
    cannon.maximumRange = 5;
    EXPECT_TRUE(q.queries.rangeOf(1, &cannon).empty()) << "a weapon the unit lacks";
    EXPECT_TRUE(q.queries.rangeOf(2, nullptr).empty()) << "a unit without ranged weapons";

    EXPECT_TRUE(q.queries.hasMap());
    q.queries.setWorld(nullptr);
    EXPECT_FALSE(q.queries.hasMap());
    EXPECT_TRUE(q.queries.rangeOf(1, nullptr).empty());
    EXPECT_TRUE(q.queries.chargePath(1, 15).empty()) << "no charge path without a map";
    std::set<int32_t> around;
    q.queries.addNeighbours(14, around);
    EXPECT_TRUE(around.empty()) << "no neighbours without a map";
    EXPECT_EQ(q.queries.spanningUnitHex(14), -1);
    EXPECT_EQ(q.queries.hexAtPoint(q.battle.world->hexAt(14)->centre()), -1);
}

// A tap's point reaches the hex drawn there; a hex's sight needs a turn (the sight range is the
// turn's) and a hex of the map.
TEST(BattleQueries, TappedHexesAndTheirSight)
{
    Queries q;
    for (int32_t hex : {0, 14, 29})
        EXPECT_EQ(q.queries.hexAtPoint(q.battle.world->hexAt(hex)->centre()), hex);
    EXPECT_EQ(q.queries.hexAtPoint(ax::Vec2(-500.0f, -500.0f)), -1) << "off the hexes";

    EXPECT_TRUE(q.queries.sightHexes(14).empty()) << "no turn counter";
    q.battle.add<components::TurnCounterComponent>(99);
    const std::set<int32_t> seen = q.queries.sightHexes(14);
    EXPECT_TRUE(seen.count(14) != 0) << "a unit sees its own hex";
    EXPECT_TRUE(q.queries.sightHexes(300).empty()) << "a hex off the map";
}

// Where a tap reaches: the hexes around a hex (each one apart, fewer at the map's edge), the unit
// whose obstruction spans its neighbours, who stands in a hex and who is joined.
TEST(BattleQueries, NeighboursSpanningUnitsAndJoinedUnits)
{
    Queries q;
    const struct {
        int32_t hex;
        size_t count;
    } hexes[] = {{14, 6}, {0, 3}, {29, 2}, {6, 3}};
    for (const auto& h : hexes) {
        std::set<int32_t> around;
        q.queries.addNeighbours(h.hex, around);
        EXPECT_EQ(around.size(), h.count) << "around " << h.hex;
        for (int32_t next : around)
            EXPECT_EQ(q.queries.hexDistance(h.hex, next), 1) << next << " around " << h.hex;
    }

    q.battle.unit(7, 20, 2, 4);
    q.battle.add<components::ObstructionComponent>(7).occupiedSides = 1;
    q.battle.add<components::ObstructionComponent>(2); // occupies only its own hex
    q.battle.add<components::ParentLinkComponent>(4).parent = 1;
    q.battle.add<components::ParentLinkComponent>(3).parent = state::kNoEntity;
    q.battle.positions.markDirty();
    EXPECT_TRUE(q.queries.spansNeighbours(7));
    EXPECT_FALSE(q.queries.spansNeighbours(2));
    EXPECT_EQ(q.queries.spanningUnitHex(20), 20);
    EXPECT_EQ(q.queries.spanningUnitHex(0), -1) << "unit 2 spans nothing";
    EXPECT_EQ(q.queries.spanningUnitHex(14), -1) << "unit 1 has no obstruction";
    EXPECT_TRUE(q.queries.isUnitInHex(14, 1));
    EXPECT_FALSE(q.queries.isUnitInHex(15, 1));
    EXPECT_TRUE(q.queries.isJoined(4));
    EXPECT_FALSE(q.queries.isJoined(3)) << "a link to no entity joins nothing";
    EXPECT_FALSE(q.queries.isJoined(1));
    EXPECT_FALSE(q.queries.isWalking(1));
}

// The units off the map are the selectable ones the off-map entities name, in id order; a unit's
// position is its map point, and none without a position.
TEST(BattleQueries, OffMapUnitsAndPositions)
{
    struct OffMap final : orders::OffMapEntities {
        bool isOffMapEntity(uint32_t entity) const override { return entity == 12 || entity == 10 || entity == 11; }
    } offMap;
    Queries q;
    q.placeOffMap(12, 1);
    q.placeOffMap(10, 2);
    q.battle.add<components::HitPointsComponent>(11); // off the map but not selectable
    EXPECT_TRUE(q.queries.offMapUnits().empty()) << "nothing is off the map without the off-map entities";
    gameui::BattleQueries withOffMap{q.services, &offMap};
    EXPECT_EQ(withOffMap.offMapUnits(), (std::vector<uint32_t>{10, 12}));

    ax::Vec2 at;
    ASSERT_TRUE(q.queries.positionOf(1, at));
    const ax::Vec2 centre = q.battle.world->hexAt(14)->centre();
    EXPECT_FLOAT_EQ(at.x, centre.x);
    EXPECT_FLOAT_EQ(at.y, centre.y);
    EXPECT_FALSE(q.queries.positionOf(12, at)) << "an off-map unit without a position record";
}

TEST(BattleQueries, TheRangeBandRunsFromTheNearestMinimumToTheFarthestMaximum)
{
    vdl::test::Battle battle(9, 9);
    const staticmodel::Hex& origin = *battle.world->hexAt(40); // the middle hex
    staticmodel::RangedWeaponSpec musket;
    musket.minimumRange = 1;
    musket.maximumRange = 2;
    staticmodel::RangedWeaponSpec mortar;
    mortar.minimumRange = 3;
    mortar.maximumRange = 4;
    staticmodel::RangedWeaponSpec unarmed; // no range at all
    // The hexes at a distance from the origin in [low, high].
    const auto band = [&](int low, int high) {
        std::set<int32_t> hexes;
        for (int32_t i = 0; i < battle.world->hexCount(); ++i) {
            const int distance = origin.distanceTo(*battle.world->hexAt(i));
            if (distance >= low && distance <= high)
                hexes.insert(i);
        }
        return hexes;
    };
    const struct {
        std::vector<const staticmodel::RangedWeaponSpec*> weapons;
        const staticmodel::RangedWeaponSpec* only;
        std::set<int32_t> expected;
        const char* why;
    } cases[] = {
        {{&musket}, nullptr, band(1, 2), "one weapon: its band, the unit's own hex left out"},
        {{&mortar}, nullptr, band(3, 4), "the hexes nearer than the minimum range are left out"},
        {{&musket, &mortar}, nullptr, band(1, 4), "two weapons: from the nearer minimum to the farther maximum"},
        {{&musket, &mortar}, &mortar, band(3, 4), "only the chosen weapon"},
        {{&musket}, &mortar, {}, "a chosen weapon the unit lacks reaches nothing"},
        {{&unarmed, nullptr}, nullptr, {}, "no weapon with a range"},
        {{}, nullptr, {}, "no weapons"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gameui::hexesInRange(*battle.world, origin, c.weapons, c.only), c.expected) << c.why;
}

} // namespace battle_queries_test
