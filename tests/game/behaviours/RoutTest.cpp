// Routs: a defender that lost a melee by enough flees from the attacker along a route the rules'
// rout search finds; one that must flee and cannot is destroyed; a leader left alone flees to
// friends. The route goes to the path-move data, and the node runs four ticks.
#include "support/NodeServiceStandIns.h"
#include "support/SystemStandIns.h"
#include "MeleeAftermathFixture.h"
#include "game/logic/RulesFixture.h"
#include "support/LogCapture.h"

#include "behaviours/NodeDataAccess.h"
#include "components/ParentLinkComponent.h"
#include "behaviours/PathMoveAction.h"
#include "behaviours/RoutAction.h"
#include "scripting/EventData.h"
#include "staticmodel/Hex.h"

#include <gtest/gtest.h>

namespace behaviours {
namespace rout_test {

using scripting::EventData;
using scripting::EventTypeId;
using vdl::test::MeleeAftermath;

// Hands CloseCombat, LeaderSurvived and CollisionWarning events straight to a RoutAction, then
// reads what the node left behind. A flight shows up as a route in the PathMove data of the
// fleeing unit's tree, and for a lost melee also as a change in its mobility component.
// Destructions and follow-up events are collected in melee.deferred rather than carried out. The
// tree data, mobility state and deferred lists outlive a single event, so loops that reuse the
// defender reset what they check, while the evasion test builds a new battle for each case.
constexpr auto kAttacker = MeleeAftermath::kAttacker;
constexpr auto kDefender = MeleeAftermath::kDefender;
constexpr int32_t kChargeHex = MeleeAftermath::kChargeHex, kCombatHex = MeleeAftermath::kCombatHex;

struct RoutTest : ::testing::Test {
    // Dereferences the component unchecked, so neither this nor the helpers built on it may be
    // used once the defender has been destroyed.
    components::BehaviourTreeComponent& defenderTree()
    {
        return *melee.battle.entities.getComponent<components::BehaviourTreeComponent>(kDefender);
    }
    // The two counts are the losses each side took, so closeCombat(1, 3) means the defender lost
    // by 2. The event goes directly to the node with the defender as the listening unit, and no
    // tree decides whether it is delivered.
    void closeCombat(int32_t attackerHits, int32_t defenderHits)
    {
        node.onEvent(EventData::make(EventTypeId::CloseCombat, kCombatHex, kAttacker, kDefender, attackerHits,
                         defenderHits, int32_t{0}),
            defenderTree(), melee.battle.context, kDefender);
    }
    // Null means either no PathMove data or data without a route. The vector still belongs to the
    // tree's data, so the pointer must not be kept across a reset of that data.
    const std::vector<int32_t>* route()
    {
        const auto* move = findDataByType<PathMoveActionData>(defenderTree(), NodeType::PathMove);
        return move != nullptr && move->route ? move->route.get() : nullptr;
    }
    int distance(int32_t a, int32_t b) const
    {
        return melee.battle.world->hexAt(a)->distanceTo(*melee.battle.world->hexAt(b));
    }

    MeleeAftermath melee;
    // Must stay declared after melee: members are initialised in declaration order, and the node
    // takes its services from the battle inside melee.
    RoutAction node{0, melee.battle.services()};
};

TEST_F(RoutTest, TheLossDifferenceAgainstQualityDecides)
{
    struct Case {
        components::TroopQuality quality;
        int32_t attackerHits;
        int32_t defenderHits;
        bool routs;
        const char* line;
    };
    // The difference is the defender's losses minus the attacker's, and meeting the threshold is
    // enough. Average needs 2, so 3 - 1 = 2 routs and 3 - 2 = 1 does not; Elite needs 4, so 3 is
    // too few; Levy needs 0, so even an equal 1 - 1 routs.
    const Case cases[] = {
        {components::TroopQuality::Average, 0, 3, true, " Loss difference=3; loss difference for rout=2; D. will rout."},
        {components::TroopQuality::Average, 1, 3, true, " Loss difference=2; loss difference for rout=2; D. will rout."},
        {components::TroopQuality::Average, 2, 3, false,
            " Loss difference=1; loss difference for rout=2; D. will not rout."},
        {components::TroopQuality::Elite, 0, 3, false, " Loss difference=3; loss difference for rout=4; D. will not rout."},
        {components::TroopQuality::Levy, 1, 1, true, " Loss difference=0; loss difference for rout=0; D. will rout."},
    };
    for (const Case& c : cases) {
        melee.battle.add<components::QualityComponent>(kDefender).q = c.quality;
        // The same defender serves every case. Without this reset and the next, the route and the
        // InProgress state left by the second case would still be there when the third expects no
        // rout.
        defenderTree().nodeDataByType.clear();
        melee.battle.entities.getComponent<components::MobilityComponent>(kDefender)->routedOrEvaded =
            components::RoutedOrEvaded::No;
        vdl::test::LogCapture log;
        closeCombat(c.attackerHits, c.defenderHits);
        EXPECT_TRUE(log.contains(c.line)) << c.line;
        EXPECT_EQ(route() != nullptr, c.routs) << c.line;
        // The event alone takes the state only as far as InProgress, since the route has been
        // stored but the node has not ticked yet.
        EXPECT_EQ(melee.battle.entities.getComponent<components::MobilityComponent>(kDefender)->routedOrEvaded,
            c.routs ? components::RoutedOrEvaded::InProgress : components::RoutedOrEvaded::No)
            << c.line;
    }
}

TEST_F(RoutTest, TheRouteLeavesTheAttackerBehindAndTheNodeRunsFourTicks)
{
    closeCombat(0, 3);
    ASSERT_NE(route(), nullptr);
    const std::vector<int32_t> fled = *route();
    EXPECT_EQ(fled.front(), kCombatHex);
    // The route includes the hex the unit starts from, so an allowance of 2 gives at most 1 + 2 =
    // 3 entries.
    EXPECT_LE(fled.size(), 3u) << "no further than the allowance of 2";
    // A unit with an allowance of 2 keeps out of the attacker's reach: it neither passes next to
    // it nor stops two hexes from it; it never enters the charge path.
    for (size_t i = 1; i < fled.size(); ++i) {
        // Index 0 is skipped because it is the combat hex, where the unit already stands. Each
        // later hex must be at least 2 away from the attacker's.
        EXPECT_GT(distance(fled[i], kChargeHex), 1) << fled[i];
        for (int32_t charged : melee.records.lastChargePath)
            EXPECT_NE(fled[i], charged);
    }
    EXPECT_GE(distance(fled.back(), kChargeHex), 3);
    const auto* move = findDataByType<PathMoveActionData>(defenderTree(), NodeType::PathMove);
    EXPECT_EQ(move->threatEntity, static_cast<int32_t>(kAttacker));
    EXPECT_FALSE(move->overAllowance);

    // The fourth tick reports success and uses up the rout. A fifth answers Failed, just as the
    // node does when no rout was ever started.
    const NodeResult expected[] = {NodeResult::Running, NodeResult::Running, NodeResult::Running,
        NodeResult::Succeeded, NodeResult::Failed};
    for (NodeResult result : expected)
        EXPECT_EQ(node.tick(defenderTree(), melee.battle.context, kDefender, 1.0f / 6.0f), result);
}

TEST_F(RoutTest, ACompulsoryRoutWithNowhereToGoDestroysTheUnit)
{
    struct Case {
        components::RoutedOrEvaded before;
        bool destroyed;
        const char* line;
    };
    // What the unit did before decides its fate: with No the rout is compulsory and failing to
    // find a path destroys it, with Completed the failure is only logged. The texts spell out the
    // defender's id, so they hold only while kDefender is 20.
    const Case cases[] = {
        {components::RoutedOrEvaded::No, true,
            "Destroying entity 20 because no path could be found for its compulsory rout move."},
        {components::RoutedOrEvaded::Completed, false, "Could not find a rout path for entity 20"},
    };
    // Putting every hex index of the map in the refused set leaves the search no step to take,
    // whatever the direction.
    for (int32_t hex = 0; hex < melee.battle.world->hexCount(); ++hex)
        melee.movement.refused.insert(hex);
    for (const Case& c : cases) {
        // The first case leaves one entry in each list, which would break the second case's check
        // that both are empty. The destruction is only recorded, so the defender still has its
        // components when the second case uses it again.
        melee.deferred.destroyed.clear();
        melee.deferred.events.clear();
        melee.battle.entities.getComponent<components::MobilityComponent>(kDefender)->routedOrEvaded = c.before;
        vdl::test::LogCapture log;
        closeCombat(0, 4);
        EXPECT_TRUE(log.contains(c.line)) << c.line;
        EXPECT_EQ(route(), nullptr);
        EXPECT_EQ(node.tick(defenderTree(), melee.battle.context, kDefender, 1.0f / 6.0f), NodeResult::Failed);
        // The surviving case has to leave here, because the checks below read the first entry of
        // both lists.
        if (!c.destroyed) {
            EXPECT_TRUE(melee.deferred.destroyed.empty());
            EXPECT_TRUE(melee.deferred.events.empty());
            continue;
        }
        // The destruction and the AutoRout event both wait for the end of the step.
        ASSERT_EQ(melee.deferred.destroyed.size(), 1u);
        // The pair holds the destroyed unit first and the one that caused it second. The event
        // below has them the other way round: attacker, defender, then the combat hex.
        EXPECT_EQ(melee.deferred.destroyed[0], std::make_pair(uint32_t{kDefender}, uint32_t{kAttacker}));
        ASSERT_EQ(melee.deferred.events.size(), 1u);
        const EventData& event = melee.deferred.events[0];
        EXPECT_EQ(event.id(), EventTypeId::AutoRout);
        EXPECT_EQ(event.unsignedAt(0), kAttacker);
        EXPECT_EQ(event.unsignedAt(1), kDefender);
        EXPECT_EQ(event.signedAt(2), kCombatHex);
    }
}

TEST_F(RoutTest, OnlyTheDefenderRoutsAndNotFromItsOwnHex)
{
    // Built by hand because closeCombat always names kDefender. The loss of 5 would be more than
    // enough for a rout, so only the different defender id can keep this unit in place.
    node.onEvent(EventData::make(EventTypeId::CloseCombat, kCombatHex, kAttacker, uint32_t{99}, int32_t{0},
                     int32_t{5}, int32_t{0}),
        defenderTree(), melee.battle.context, kDefender);
    EXPECT_EQ(route(), nullptr) << "another unit's combat";

    // An attacker in the defender's own hex leaves no direction to flee in.
    melee.battle.placeAt(kAttacker, kCombatHex);
    melee.battle.positions.markDirty();
    closeCombat(0, 5);
    EXPECT_EQ(route(), nullptr);
    // Having no direction to flee in is not treated like a failed path search: the unit stays
    // where it is and no destruction is recorded.
    EXPECT_TRUE(melee.deferred.destroyed.empty());
}

TEST_F(RoutTest, ASurvivingLeaderFleesToFriends)
{
    constexpr state::EntityID kLeader = 30;
    constexpr int32_t kLeaderHex = 36, kFriendHex = 62;
    melee.battle.entities.destroyEntity(kDefender, 0); // the only friend is far away
    melee.leader(kLeader, kLeaderHex, MeleeAftermath::kRed);
    melee.unit(31, kFriendHex, MeleeAftermath::kRed);
    auto& tree = melee.battle.treeFor(kLeader, nullptr);
    // This event names the fleeing unit first and the attacker second, the reverse of CloseCombat,
    // and carries no hex. The start of the route therefore has to come from where the leader
    // stands.
    node.onEvent(EventData::make(EventTypeId::LeaderSurvived, kLeader, kAttacker), tree, melee.battle.context, kLeader);
    const auto* move = findDataByType<PathMoveActionData>(tree, NodeType::PathMove);
    ASSERT_NE(move, nullptr);
    ASSERT_TRUE(move->hasRoute());
    EXPECT_EQ(move->route->front(), kLeaderHex);
    EXPECT_LE(distance(move->route->back(), kFriendHex), 1) << "a leader is safe only with friends";
    EXPECT_GT(distance(move->route->back(), kChargeHex), 1) << "and not next to the attacker";
    EXPECT_EQ(node.tick(tree, melee.battle.context, kLeader, 1.0f / 6.0f), NodeResult::Running);
}


// A unit about to be charged gets away when the close-combat rules let it evade: a leader always,
// a unit in open order in the open only while it has not routed or evaded this turn. Its flight
// keeps off the charger's route and the two hexes beside the charger's way in.
TEST(RoutEvasionTest, EvadingACharge)
{
    constexpr uint32_t kBlue = 1, kRed = 2;
    constexpr state::EntityID kUnit = 10, kCharger = 20, kFriend = 30;
    constexpr int32_t kUnitHex = 42, kChargerHex = 40, kChargeEnd = 41, kFriendHex = 45;
    struct Case {
        const char* why;
        bool leader;
        components::NapoleonicFormation formation;
        components::RoutedOrEvaded before;
        bool evades;
        bool moving = false;
        bool carried = false;
    };
    using F = components::NapoleonicFormation;
    using R = components::RoutedOrEvaded;
    // Formation and an earlier evasion do not hold a leader back, but being on the move or being
    // carried does. For the other units both matter: open order evades with No and stays with
    // Completed, and a line stays even with No.
    const Case cases[] = {
        {"a leader", true, F::Line, R::No, true},
        {"a leader that evaded before this turn", true, F::Line, R::Completed, true},
        {"a unit in open order in the open", false, F::OpenOrder, R::No, true},
        {"a unit in open order that already evaded", false, F::OpenOrder, R::Completed, false},
        {"a unit in line", false, F::Line, R::No, false},
        {"a leader already on the move", true, F::Line, R::No, false, true},
        {"a carried leader", true, F::Line, R::No, false, false, true},
    };
    for (const Case& c : cases) {
        vdl::test::RulesBattle battle;
        battle.makeSides({kBlue, kRed});
        battle.soldierAt(kUnit, kUnitHex, kBlue);
        battle.add<components::NapoleonicDefenceComponent>(kUnit).f = c.formation;
        battle.add<components::QualityComponent>(kUnit).l = c.leader;
        auto& mobility = battle.add<components::MobilityComponent>(kUnit);
        mobility.ability = &battle.land;
        mobility.movement = 3.0f;
        mobility.routedOrEvaded = c.before;
        // The link stores only the parent's id, so it can be set before the friend is placed on
        // the map.
        if (c.carried)
            battle.add<components::ParentLinkComponent>(kUnit).parent = kFriend;
        battle.soldierAt(kFriend, kFriendHex, kBlue);
        battle.soldierAt(kCharger, kChargerHex, kRed);
        battle.add<components::NapoleonicDefenceComponent>(kCharger).f = F::Cavalry;
        battle.moves.attachWorld(*battle.world);

        RequestTables requests;
        gamerules::Die die;
        const vdl::test::NodeServiceStandIns standIns{battle.mod(), die, battle.blueprints, battle.entities, battle.events, battle.rules};
        vdl::test::AbsentSystems absent;
        BehaviourContext context = absent.contextOver(battle.entities, battle.positions, battle.entityInfo, battle.combat,
            battle.moves, battle.events, requests);
        context.world = battle.world.get();
        auto& chargerTree = battle.add<components::BehaviourTreeComponent>(kCharger);
        // The warning event names only the two units, so the charger's way in, from 40 to 41, has
        // to be in its own tree's PathMove data before the event is sent.
        dataByType<PathMoveActionData>(chargerTree, NodeType::PathMove).route =
            std::make_unique<std::vector<int32_t>>(std::vector<int32_t>{kChargerHex, kChargeEnd});
        auto& tree = battle.add<components::BehaviourTreeComponent>(kUnit);
        // Gives the unit a move of its own, from 42 to 43, which is no flight from the charger.
        if (c.moving)
            dataByType<PathMoveActionData>(tree, NodeType::PathMove).route =
                std::make_unique<std::vector<int32_t>>(std::vector<int32_t>{kUnitHex, kUnitHex + 1});

        const RoutAction node(0, standIns.services());
        node.onEvent(EventData::make(EventTypeId::CollisionWarning, kCharger, kUnit), tree, context, kUnit);
        const auto* move = findDataByType<PathMoveActionData>(tree, NodeType::PathMove);
        // A route alone does not prove a flight, since the unit already on the move has one from
        // the start. Only a route whose threat is the charger counts.
        const bool fled = move != nullptr && move->hasRoute() && move->threatEntity == static_cast<int32_t>(kCharger);
        // A fatal check, because the code below dereferences the route whenever the case expects
        // an evasion.
        ASSERT_EQ(fled, c.evades) << c.why;
        if (!c.evades)
            continue;
        const std::vector<int32_t>& route = *move->route;
        EXPECT_EQ(route.front(), kUnitHex) << c.why;
        const staticmodel::Hex* unitHex = battle.world->hexAt(kUnitHex);
        const staticmodel::Hex* end = battle.world->hexAt(kChargeEnd);
        for (size_t i = 1; i < route.size(); ++i) {
            const staticmodel::Hex* step = battle.world->hexAt(route[i]);
            EXPECT_NE(route[i], kChargeEnd) << c.why;
            // A hex at distance 1 from both the unit's hex and the charge's last hex flanks the
            // way in. Being next to just one of them is allowed for a hex passed on the way.
            EXPECT_FALSE(step->distanceTo(*unitHex) == 1 && step->distanceTo(*end) == 1)
                << c.why << ": " << route[i] << " lies beside the charger's way in";
        }
        // Stricter than for the hexes in between: the flight must end at least 2 hexes from where
        // the charge ends.
        EXPECT_GT(battle.world->hexAt(route.back())->distanceTo(*end), 1) << c.why;
        EXPECT_EQ(node.tick(tree, context, kUnit, 1.0f / 6.0f), NodeResult::Running) << c.why;
    }
}

} // namespace rout_test
} // namespace behaviours
