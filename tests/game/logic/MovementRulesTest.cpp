/*
 * Checks which single steps the movement abilities allow and which hexes the path searches reach,
 * on the sample map of RulesBattle. The step tests describe a blue mover in a request and compare
 * the returned StepAccess with the expected one; land() marks the position index dirty before each
 * check, so entities placed or destroyed since the last one count. The path tests build on the
 * same fixture and hand the land ability to a search with an allowance. Hexes are plain indices in
 * rows of ten.
 */
#include "gamerules/AirMovementAbility.h"
#include "gamerules/HexPaths.h"
#include "gamerules/LandMovementAbility.h"
#include "gamerules/SeaMovementAbility.h"

#include "RulesFixture.h"
#include "components/ChildLinksComponent.h"
#include "components/MobilityComponent.h"
#include "gamerules/EnemyDistanceCache.h"
#include "staticmodel/HexSideTerrainList.h"
#include "support/Sides.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using gamerules::StepAccess;
using gamerules::StepAction;
namespace map = vdl::test::map;

using vdl::test::kBlue;
using vdl::test::kRed;

// Gives failure messages a word instead of a number. The table is indexed by the enumerator's
// value, so its order must follow StepAccess, and a new enumerator needs a word here too.
const char* name(StepAccess access)
{
    static const char* const names[] = {"Forbidden", "Free", "MustStop", "CannotStop"};
    return names[static_cast<int>(access)];
}

// GoogleTest builds a fresh fixture for each test, so identifiers can be reused between tests.
// Within one test the battle is shared, which is why the loops destroy what they placed before the
// next case.
struct MoveRulesTest : ::testing::Test {
    MoveRulesTest() { battle.makeSides({kBlue, kRed}); }

    // Describes a step without putting the mover on the map, so the mover itself never shows up in
    // the index. Fields not set here, such as zoneRule, keep their defaults until a test changes
    // them.
    gamerules::StepRequest step(int from, int to, const std::string& type = "infantry")
    {
        gamerules::StepRequest request;
        request.world = battle.world.get();
        request.visibility = battle.entities.getComponent<components::SideComponent>(kBlue);
        request.moverType = battle.type(type);
        request.fromHex = from;
        request.toHex = to;
        request.side = kBlue;
        request.moverCategory = 0;
        const staticmodel::Hex* a = battle.world->hexAt(from);
        const staticmodel::Hex* b = battle.world->hexAt(to);
        // The side of the start hex that faces the target, for example 1 from 34 to 35. If either
        // hex does not exist there is no such side, and 0 is passed.
        request.direction = a != nullptr && b != nullptr ? a->sideTowards(*b) : 0;
        return request;
    }
    StepAccess land(const gamerules::StepRequest& request)
    {
        battle.positions.markDirty();
        // Starts at a value no test expects, so finding None afterwards proves that checkStep
        // wrote the action and did not just leave it alone.
        StepAction action = StepAction::Merge;
        const StepAccess access = battle.land.checkStep(request, action);
        lastAction = action;
        return access;
    }
    void bridge(state::EntityID id, int hex, uint32_t axis)
    {
        battle.placeAt(id, hex);
        battle.add<components::BridgeComponent>(id).axis = axis;
    }

    vdl::test::RulesBattle battle;
    StepAction lastAction = StepAction::None;
};

// The test places no entity, so the terrain alone decides. Marsh is tried in both directions
// because leaving it ends the move just as entering it does.
TEST_F(MoveRulesTest, TerrainOfTheTestMap)
{
    struct Case {
        int from, to;
        StepAccess access;
        const char* why;
    };
    const Case cases[] = {
        {0, 1, StepAccess::Free, "open ground"},
        {24, map::kWaterNorth, StepAccess::Forbidden, "water without a bridge"},
        {11, map::kLightWoods, StepAccess::MustStop, "infantry moves into woods and stops there"},
        {map::kLightWoods, map::kDenseWoods, StepAccess::MustStop, "dense woods end movement on entering"},
        {61, map::kMarsh, StepAccess::MustStop, "marsh ends movement on entering"},
        {map::kMarsh, 63, StepAccess::MustStop, "and on leaving"},
        {71, map::kStream, StepAccess::MustStop, "a stream ends movement"},
        {-1, 3, StepAccess::Free, "placed without a start"},
    };
    for (const Case& c : cases) {
        const StepAccess access = land(step(c.from, c.to));
        EXPECT_EQ(access, c.access) << c.from << " -> " << c.to << " is " << name(access) << ": " << c.why;
        EXPECT_EQ(lastAction, StepAction::None);
    }
}

// Orientation 1 spans sides 1 and 4, and orientation 4 spans 4 and 7, which wraps round to 1, so
// both open the crossing. The other four span 0 and 3 or 2 and 5 and leave it closed.
TEST_F(MoveRulesTest, EveryBridgeOrientationSpansBothOfItsSides)
{
    // From 34 the step into the water hex 35 crosses side 1; a bridge spans sides o and o + 3.
    const std::map<uint32_t, StepAccess> expected = {{0, StepAccess::Forbidden}, {1, StepAccess::Free},
        {2, StepAccess::Forbidden}, {3, StepAccess::Forbidden}, {4, StepAccess::Free}, {5, StepAccess::Forbidden}};
    for (const auto& [axis, access] : expected) {
        bridge(900, map::kBridge, axis);
        EXPECT_EQ(land(step(34, map::kBridge)), access) << "bridge orientation " << axis;
        EXPECT_EQ(battle.land.checkHex(battle.type("infantry"), 34, map::kBridge, *battle.world, false, nullptr), access)
            << "bridge orientation " << axis;
        battle.entities.destroyEntity(900, 0);
    }
}

// The occupant's type matters only on the mover's own side: cavalry lets blue infantry through if
// it is blue, but blocks it if it is red.
TEST_F(MoveRulesTest, OtherUnitsInTheHex)
{
    struct Case {
        uint32_t side;
        const char* type;
        StepAccess access;
        const char* why;
    };
    const Case cases[] = {
        {kBlue, "infantry", StepAccess::MustStop, "a friendly unit one may stand with: the move ends there"},
        {kBlue, "cavalry", StepAccess::Free, "a friendly unit one passes through"},
        {kRed, "infantry", StepAccess::Forbidden, "an enemy"},
        {kRed, "cavalry", StepAccess::Forbidden, "an enemy even with free passage"},
    };
    for (const Case& c : cases) {
        battle.unitAt(300, 2, c.side, c.type);
        EXPECT_EQ(land(step(1, 2)), c.access) << c.why;
        battle.entities.destroyEntity(300, 0);
    }
}

TEST_F(MoveRulesTest, ZonesOfControlByRule)
{
    battle.soldierAt(400, 4, kRed);
    battle.moves.attachWorld(*battle.world);
    // Confirms that the soldier in hex 4 reaches hex 3. Without a zone there, the Free expected
    // under rule 0 would prove nothing.
    ASSERT_TRUE(battle.moves.otherEntityInZone(kBlue, 3));

    for (const auto& [rule, access] : std::map<int32_t, StepAccess>{
             {0, StepAccess::Free}, {1, StepAccess::MustStop}, {2, StepAccess::Forbidden}}) {
        auto request = step(2, 3);
        request.zoneRule = rule;
        EXPECT_EQ(land(request), access) << "zone rule " << rule;
    }
    // A charge must end next to the enemy: in the zone it stops; away from it, it may not stop.
    auto charge = step(2, 3);
    charge.mustEndInContact = 1;
    EXPECT_EQ(land(charge), StepAccess::MustStop);
    auto away = step(20, 21);
    away.mustEndInContact = 1;
    EXPECT_EQ(land(away), StepAccess::CannotStop);

    // A unit without hit points, in the air or carried exerts no zone.
    battle.entities.getComponent<components::HitPointsComponent>(400)->c = 0;
    // The hit points were changed directly in the component, so the zones are worked out again
    // before asking.
    battle.moves.rebuild();
    EXPECT_FALSE(battle.moves.otherEntityInZone(kBlue, 3));
}

// The two constructors take the position index and the entity store in opposite order. Neither
// ability goes through land(), so this test marks the index dirty itself after placing the
// obstruction.
TEST_F(MoveRulesTest, AirAndSea)
{
    gamerules::AirMovementAbility air(battle.positions, battle.entities);
    gamerules::SeaMovementAbility sea(battle.entities, battle.positions);
    StepAction action = StepAction::Merge;
    EXPECT_EQ(air.checkStep(step(24, 25, "general"), action), StepAccess::Free) << "aircraft fly over water";
    EXPECT_EQ(action, StepAction::None);
    battle.placeAt(500, 3);
    battle.add<components::ObstructionComponent>(500).interpenetration = battle.type("buildings");
    battle.positions.markDirty();
    EXPECT_EQ(air.checkStep(step(2, 3, "cavalry"), action), StepAccess::CannotStop)
        << "over a hex it may not share an aircraft may not stop";

    EXPECT_EQ(sea.checkStep(step(25, 35, "general"), action), StepAccess::Free);
    EXPECT_EQ(sea.checkStep(step(35, 36, "general"), action), StepAccess::Forbidden) << "ships keep to water";
    components::ChildLinksComponent transporter;
    transporter.transport = true;
    // The same step from 25 to 35 was free a moment ago; only the transporter's links, passed by
    // pointer, turn it into a forbidden one.
    auto carrying = step(25, 35, "general");
    carrying.childLinks = &transporter;
    EXPECT_EQ(sea.checkStep(carrying, action), StepAccess::Forbidden) << "a transporter keeps off the coast";
    EXPECT_EQ(sea.checkHex(nullptr, -1, 35, *battle.world, false, nullptr), StepAccess::Free);
    EXPECT_EQ(sea.checkHex(nullptr, -1, 36, *battle.world, false, nullptr), StepAccess::Forbidden);
}

// ---- Path searches --------------------------------------------------------------------------

struct PathTest : MoveRulesTest {
    // Builds an infantry search with the given allowance, using the mod's own slope costs and side
    // terrains. Paths receive the request as a bare pointer, so the caller keeps the returned
    // object alive while it uses the nodes.
    std::unique_ptr<gamerules::HexPathRequest> request(float limit)
    {
        auto made = std::make_unique<gamerules::HexPathRequest>(&battle.land, battle.world.get(),
            battle.entities.getComponent<components::SideComponent>(kBlue), &mobility, battle.type("infantry"), nullptr,
            kBlue, battle.mod().getUphillCost(), battle.mod().getDownhillCost(), 0, nullptr, 0, 4, nullptr, nullptr,
            true, sideTerrains(), nullptr);
        made->limit = limit;
        return made;
    }
    // Slot t holds the record of the side terrain whose enumerator has the value t, so the array
    // can be indexed by type.
    std::array<const staticmodel::HexSideTerrain*, 14> sideTerrains()
    {
        std::array<const staticmodel::HexSideTerrain*, 14> records{};
        for (int t = 0; t < 14; ++t)
            records[static_cast<size_t>(t)] = battle.mod().hexSideTerrains().get(static_cast<staticmodel::HexSideTerrainType>(t));
        return records;
    }
    components::MobilityComponent mobility;
};

// A road step costs 0.99, so three cost 2.97 and fit into the allowance of 3, while a fourth would
// make 3.96. build() and stepCount() both include the start hex, hence four entries for three
// steps.
TEST_F(PathTest, RoadsCapTheCostAndTheAllowanceLimitsTheReach)
{
    auto search = request(3.0f);
    const auto reached = gamerules::HexSearch::shortestPaths(gamerules::StandardHexPath::create(0, search.get()), *battle.world);
    ASSERT_TRUE(reached.count(3));
    EXPECT_FLOAT_EQ(reached.at(3)->cost(), 0.99f * 3.0f) << "three road steps";
    EXPECT_EQ(reached.at(3)->build(), (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(reached.at(3)->stepCount(), 4);
    EXPECT_FALSE(reached.count(4)) << "a fourth road step costs more than the allowance";
    EXPECT_FALSE(reached.count(0)) << "the start is not in the result";
    EXPECT_TRUE(reached.at(map::kLightWoods)->isStopped()) << "woods end the move";
}

// An allowance of 0.5 still buys one step of cost 3, but nothing after it: each node counts two
// hexes, the start and one neighbour. An allowance of exactly 0 does not get this favour and
// yields an empty result.
TEST_F(PathTest, TheFirstStepIsAlwaysAllowedAndAZeroAllowanceGoesNowhere)
{
    auto small = request(0.5f);
    const auto first = gamerules::HexSearch::shortestPaths(gamerules::StandardHexPath::create(61, small.get()), *battle.world);
    ASSERT_TRUE(first.count(map::kMarsh)) << "marsh costs 3, yet a unit with any allowance takes its first step";
    EXPECT_TRUE(first.at(map::kMarsh)->isStopped());
    for (const auto& [hex, node] : first)
        EXPECT_EQ(node->stepCount(), 2) << hex;

    auto none = request(0.0f);
    EXPECT_TRUE(gamerules::HexSearch::shortestPaths(gamerules::StandardHexPath::create(61, none.get()), *battle.world).empty());

    // A negative allowance is not treated like 0: from 42 the search returns its six neighbours,
    // each with the move ended.
    auto negative = request(-1.0f);
    const auto neighbours =
        gamerules::HexSearch::shortestPaths(gamerules::StandardHexPath::create(42, negative.get()), *battle.world);
    EXPECT_EQ(neighbours.size(), 6u);
    for (const auto& [hex, node] : neighbours)
        EXPECT_TRUE(node->isStopped()) << hex;
}

TEST_F(PathTest, FirstGoalFindsARouteAroundTheWater)
{
    // The direct way from 34 to 36 leads through the water hex 35, so the allowance has to be
    // large enough for a detour.
    auto search = request(20.0f);
    search->goalHexes = {36};
    const auto goal = gamerules::HexSearch::firstGoal(gamerules::StandardHexPath::create(34, search.get()), *battle.world);
    ASSERT_TRUE(goal);
    const std::vector<int32_t> route = goal->build();
    EXPECT_EQ(route.front(), 34);
    EXPECT_EQ(route.back(), 36);
    for (int32_t hex : route)
        EXPECT_NE(battle.world->hexAt(hex)->terrainType(), staticmodel::HexTerrainType::Water) << hex;
}

TEST_F(PathTest, RoutNeverEndsNextToTheThreat)
{
    battle.soldierAt(700, 22, kRed);
    // Created after the red soldier is on the map, so that the distances are taken with it in
    // place.
    ai::EnemyDistanceCache distances(battle.entities, *battle.world, kBlue, false);
    gamerules::RoutEvadeRequest rout(&battle.land, battle.world.get(),
        battle.entities.getComponent<components::SideComponent>(kBlue), battle.type("infantry"), &distances, kBlue, 2,
        nullptr, 0, 4, nullptr, nullptr, nullptr, &battle.positions, &battle.entities);
    rout.limit = 3.0f;
    rout.threatHex = 22;
    // The start, 23, already lies beside the soldier in 22. Rule 0 lets the unit move through the
    // enemy's zone without being stopped or barred.
    rout.zoneRule = 0;
    const auto safe = gamerules::HexSearch::firstGoal(gamerules::RoutEvadeHexPath::create(23, &rout), *battle.world);
    ASSERT_TRUE(safe);
    EXPECT_GT(battle.world->hexAt(safe->hex())->distanceTo(*battle.world->hexAt(22)), 1);
    const auto all = gamerules::HexSearch::shortestPaths(gamerules::RoutEvadeHexPath::create(23, &rout), *battle.world);
    // Hexes beside the threat may appear in the result, since a route can lead through them, but
    // such a node must not report itself as a safe place to end.
    for (const auto& [hex, node] : all) {
        if (battle.world->hexAt(hex)->distanceTo(*battle.world->hexAt(22)) <= 1)
            EXPECT_FALSE(node->isSafe()) << hex;
        EXPECT_LE(node->cost(), 3.0f);
    }
}

} // namespace
