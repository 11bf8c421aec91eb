// The running game's route search on the rule tests' map: the unit's own allowance, what its side
// sees against the true situation, an enemy's zone with the mod's switch that lets a move end in
// one and without it, the charge's need to end in contact, and the path-finding action carrying a
// Move or Charge order out with it.
#include "support/NodeServiceStandIns.h"
#include "support/SystemStandIns.h"
#include "game/logic/RulesFixture.h"

#include "behaviours/BehaviourContext.h"
#include "behaviours/NodeDataAccess.h"
#include "behaviours/PathMoveAction.h"
#include "behaviours/PathfindAction.h"
#include "behaviours/RequestTables.h"
#include "behaviours/StandardRouteSearch.h"
#include "components/BehaviourTreeComponent.h"
#include "components/MobilityComponent.h"
#include "orders/ChargeOrder.h"
#include "orders/MoveOrder.h"
#include "scripting/EventData.h"
#include "staticmodel/Hex.h"
#include "support/Sides.h"
#include "utils/Files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace behaviours {
namespace route_search_test {

using vdl::test::kBlue;
using vdl::test::kRed;
constexpr state::EntityID kUnit = 10, kEnemy = 20;
// Open ground in row 4: the unit stands on 41, the enemy (when there is one) two hexes east on 43,
// 44 is beyond it.
constexpr int32_t kStart = 41, kBetween = 42, kEnemyHex = 43, kBeyond = 44, kWest = 40;

// The sample mod with its switch "enemyZonesStopMoves" off: entering a seen enemy's zone is
// forbidden rather than ending the move.
struct ZonesClosedMod {
    static std::string text()
    {
        std::ifstream in(vdl::utils::getExecutableDirectory() + "data/mod.json");
        std::stringstream read;
        read << in.rdbuf();
        std::string text = read.str();
        const std::string on = "\"enemyZonesStopMoves\": true";
        const size_t at = text.find(on);
        EXPECT_NE(at, std::string::npos) << "the sample mod turns the switch on";
        if (at != std::string::npos)
            text.replace(at, on.size(), "\"enemyZonesStopMoves\": false");
        return text;
    }
    vdl::test::ModText file{text()};
};

class StandardRouteSearchTest : public ::testing::Test {
public:
    struct ReachCase {
        bool enemySeen;
        bool highlight;
        bool charging;
        int32_t hex;
        bool reached;
        bool mayEndHere;
        const char* why;
    };

protected:
    explicit StandardRouteSearchTest(const std::string& modFile = "data/mod.json")
        : battle(vdl::test::testDataText("rules-map/world.json"), modFile)
    {
        battle.makeSides({kBlue, kRed});
        battle.soldierAt(kUnit, kStart, kBlue);
        auto& mobility = battle.add<components::MobilityComponent>(kUnit);
        mobility.ability = &battle.land;
        mobility.movement = 2.0f;
        battle.moves.attachWorld(*battle.world);
    }
    void placeEnemy(bool seen)
    {
        battle.soldierAt(kEnemy, kEnemyHex, kRed);
        battle.entities.getComponent<components::SideComponent>(kBlue)->hexVisibility[kEnemyHex] = seen;
        battle.positions.markDirty();
        battle.moves.rebuild();
    }
    void removeEnemy()
    {
        battle.entities.destroyEntity(kEnemy, 0);
        battle.positions.markDirty();
        battle.moves.rebuild();
    }
    std::map<int32_t, RouteNode> search(bool highlight, bool charging)
    {
        return routes.shortestPaths(kUnit, kStart, highlight, charging);
    }
    // Each case with the enemy placed afresh, seen or not.
    void expectReached(const std::vector<ReachCase>& cases)
    {
        for (const ReachCase& c : cases) {
            placeEnemy(c.enemySeen);
            const auto reached = search(c.highlight, c.charging);
            const auto node = reached.find(c.hex);
            ASSERT_EQ(node != reached.end(), c.reached) << c.why;
            if (c.reached) {
                EXPECT_EQ(node->second.mayEndHere, c.mayEndHere) << c.why;
            }
            removeEnemy();
        }
    }

    vdl::test::RulesBattle battle;
    StandardRouteSearch routes{battle.entities, battle.positions, battle.entityInfo, battle.moves, battle.mod()};
};

class StandardRouteSearchZonesClosedTest : private ZonesClosedMod, public StandardRouteSearchTest {
protected:
    StandardRouteSearchZonesClosedTest() : StandardRouteSearchTest(file.path()) {}
};

TEST_F(StandardRouteSearchTest, TheUnitsAllowanceLimitsTheReach)
{
    struct Case {
        float movement;
        bool reached;
    };
    for (const Case c : {Case{1.0f, false}, Case{2.0f, true}}) {
        battle.entities.getComponent<components::MobilityComponent>(kUnit)->movement = c.movement;
        const auto reached = search(true, false);
        EXPECT_EQ(reached.count(kStart), 0u) << "the start is left out";
        ASSERT_EQ(reached.count(kBetween), 1u) << c.movement;
        EXPECT_FLOAT_EQ(reached.at(kBetween).cost, 1.0f);
        ASSERT_EQ(reached.count(kEnemyHex) == 1, c.reached) << "two open steps with an allowance of " << c.movement;
        if (c.reached) {
            EXPECT_FLOAT_EQ(reached.at(kEnemyHex).cost, 2.0f);
            EXPECT_EQ(reached.at(kEnemyHex).route, (std::vector<int32_t>{kStart, kBetween, kEnemyHex}));
            EXPECT_TRUE(reached.at(kEnemyHex).mayEndHere);
        }
    }
}

// What the zone rule does not change: the shown map against the true situation, and charges.
const std::vector<StandardRouteSearchTest::ReachCase> kWithEitherZoneRule = {
    {false, true, false, kBetween, true, true, "the shown map ignores an enemy the side cannot see"},
    {false, true, false, kEnemyHex, true, true, "on the shown map the hidden enemy's hex looks empty"},
    {true, true, false, kWest, true, true, "away from the enemy a move may end anywhere"},
    {true, true, true, kBetween, true, true, "a charge ends in contact with the enemy"},
    {true, true, true, kWest, true, false, "a charge may pass but not end away from the enemy"},
};

// The sample mod's rule: a plain move may step into an enemy's zone but halts there, so it never
// passes through one.
TEST_F(StandardRouteSearchTest, AMoveMayEnterAnEnemyZoneAndHaltsThere)
{
    ASSERT_TRUE(battle.mod().enemyZonesStopMoves());
    expectReached(kWithEitherZoneRule);
    expectReached({
        {true, true, false, kBetween, true, true, "a seen enemy's zone may be entered, ending the move"},
        {false, false, false, kBetween, true, true, "the true situation halts the move in the hidden enemy's zone"},
    });
    // Beyond the enemy, three hexes away: without it three open steps reach the hex, with it every
    // way there crosses its zone, where the move halts.
    battle.entities.getComponent<components::MobilityComponent>(kUnit)->movement = 3.0f;
    ASSERT_EQ(search(true, false).count(kBeyond), 1u) << "three open steps";
    placeEnemy(true);
    EXPECT_EQ(search(true, false).count(kBeyond), 0u) << "no move passes through the enemy's zone";
}

TEST_F(StandardRouteSearchZonesClosedTest, ShownMapTrueSituationAndCharges)
{
    ASSERT_FALSE(battle.mod().enemyZonesStopMoves());
    expectReached(kWithEitherZoneRule);
    expectReached({
        {true, true, false, kBetween, false, false, "a seen enemy's zone is closed to a move"},
        {false, false, false, kBetween, false, false, "the true situation knows the hidden enemy's zone"},
    });
}

TEST_F(StandardRouteSearchTest, NothingIsFoundWithoutWhatTheSearchNeeds)
{
    auto& mobility = *battle.entities.getComponent<components::MobilityComponent>(kUnit);
    mobility.ability = nullptr;
    EXPECT_TRUE(search(true, false).empty()) << "no movement ability";
    mobility.ability = &battle.land;
    EXPECT_TRUE(routes.shortestPaths(kUnit, -1, true, false).empty()) << "no start hex";
    EXPECT_TRUE(routes.shortestPaths(99, kStart, true, false).empty()) << "an entity without Mobility";
    battle.entities.removeComponent(kUnit, components::ComponentType::Allegiance);
    EXPECT_TRUE(search(true, false).empty()) << "no side";
}

// The path-finding action with this search: a Move order becomes the route to its hex, a Charge
// order the route to the hex it attacks from, announced.
TEST_F(StandardRouteSearchTest, PathfindingCarriesOrdersOutWithIt)
{
    struct Case {
        bool charge;
        int32_t destination;
        std::vector<int32_t> route;
    };
    RequestTables requests;
    gamerules::Die die;
    const vdl::test::NodeServiceStandIns standIns{battle.mod(), die, battle.blueprints, battle.entities, battle.events, battle.rules};
    vdl::test::AbsentSystems absent;
    absent.routeSearch.use(routes);
    BehaviourContext context = absent.contextOver(battle.entities, battle.positions, battle.entityInfo, battle.combat,
        battle.moves, battle.events, requests);
    context.world = battle.world.get();
    std::vector<scripting::EventTypeId> fired;
    battle.events.addGlobalListener([&](const scripting::EventData& event) { fired.push_back(event.id()); });
    auto& tree = battle.add<components::BehaviourTreeComponent>(kUnit);

    for (const Case& c : {Case{false, kEnemyHex, {kStart, kBetween, kEnemyHex}}, Case{true, kBetween, {kStart, kBetween}}}) {
        if (c.charge) {
            placeEnemy(true);
            tree.currentOrder = std::make_shared<orders::ChargeOrder>(kUnit, c.destination, kEnemyHex, kEnemy);
        } else {
            tree.currentOrder = std::make_shared<orders::MoveOrder>(kUnit, c.destination);
        }
        fired.clear();
        EXPECT_EQ(PathfindAction(0, standIns.services()).tick(tree, context, kUnit, 1.0f / 6.0f), NodeResult::Succeeded);
        const auto& data = dataByType<PathMoveActionData>(tree, NodeType::PathMove);
        ASSERT_NE(data.route, nullptr);
        EXPECT_EQ(*data.route, c.route);
        EXPECT_FALSE(data.overAllowance);
        EXPECT_EQ(data.currentHex, kStart);
        const bool announced = std::find(fired.begin(), fired.end(), scripting::EventTypeId::AttackOrdered) != fired.end();
        EXPECT_EQ(announced, c.charge);
    }
}

} // namespace route_search_test
} // namespace behaviours
