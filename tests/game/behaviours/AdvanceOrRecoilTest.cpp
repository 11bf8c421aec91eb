// After a melee: the attacker advances into the hex it won, recoils along its charge path, or
// pursues a defender that routed away; the route goes to the path-move node that follows.
#include "MeleeAftermathFixture.h"
#include "support/LogCapture.h"
#include "support/Sides.h"

#include "behaviours/CombatActions.h"
#include "behaviours/NodeDataAccess.h"
#include "behaviours/PathMoveAction.h"
#include "orders/ChargeOrder.h"
#include "scripting/EventData.h"

#include <gtest/gtest.h>

#include <functional>

namespace behaviours {
namespace {

using scripting::EventData;
using scripting::EventTypeId;
using vdl::test::MeleeAftermath;
using Route = std::vector<int32_t>;

constexpr auto kAttacker = MeleeAftermath::kAttacker;
constexpr auto kDefender = MeleeAftermath::kDefender;
using vdl::test::kBlue;
using vdl::test::kRed;
constexpr int32_t kChargeStart = MeleeAftermath::kChargeStart, kBehind = MeleeAftermath::kBehind,
                  kChargeHex = MeleeAftermath::kChargeHex, kCombatHex = MeleeAftermath::kCombatHex;

// Ticks the node until it stops running (at most a few ticks) and gives the last result.
NodeResult settle(const AdvanceOrRecoilAction& node, MeleeAftermath& melee)
{
    NodeResult result = NodeResult::Running;
    // The bound makes a node that never finishes show up as a Running result instead of hanging
    // the test.
    for (int i = 0; i < 4 && result == NodeResult::Running; ++i)
        result = node.tick(*melee.attacker, melee.battle.context, kAttacker, 1.0f / 6.0f);
    return result;
}

const Route* handedRoute(MeleeAftermath& melee)
{
    // Null covers both cases, no path-move data at all and data without a route. The pointer
    // belongs to the node data in the attacker's component, so read it before that changes.
    const auto* move = findDataByType<PathMoveActionData>(*melee.attacker, NodeType::PathMove);
    return move != nullptr && move->route ? move->route.get() : nullptr;
}

TEST(AdvanceOrRecoilTest, CloseCombatOutcomes)
{
    struct Case {
        const char* why;
        int32_t attackerHits;
        int32_t defenderHits;
        bool recoil;
        std::function<void(MeleeAftermath&)> setUp;
        Route route; // empty: the node fails and hands nothing over
    };
    auto destroyDefender = [](MeleeAftermath& m) { m.battle.entities.destroyEntity(kDefender, 0); };
    // What marks the defender as routing is its path-move data: a route that starts in the hex it
    // still stands in, with the attacker as the threat it runs from.
    auto routDefender = [](MeleeAftermath& m) {
        auto& move = dataByType<PathMoveActionData>(
            *m.battle.entities.getComponent<components::BehaviourTreeComponent>(kDefender), NodeType::PathMove);
        move.route = std::make_unique<Route>(Route{kCombatHex, kCombatHex + 1});
        move.threatEntity = static_cast<int32_t>(kAttacker);
    };
    // The two numbers are the hits lost by attacker and defender. With the defender gone, 1
    // against 1 advances and 2 against 1 recoils. Either route starts at kChargeHex: an advance
    // ends in kCombatHex, a recoil in kBehind, or one hex further at kChargeStart when a friendly
    // unit stands in kBehind.
    const Case cases[] = {
        {"the defender still stands: back along the charge path to the first free hex", 1, 3, true, nullptr,
            {kChargeHex, kBehind}},
        {"the defender still stands, and the node does not recoil", 1, 3, false, nullptr, {}},
        {"the defender is gone and lost at least as much: advance", 1, 1, true, destroyDefender,
            {kChargeHex, kCombatHex}},
        {"the defender is gone but the attacker lost more: recoil", 2, 1, true,
            [&](MeleeAftermath& m) {
                // Destroying the defender also takes away the threat that a recoil needs, so unit
                // 30 is added to supply one.
                destroyDefender(m);
                m.unit(30, m.besideOnly(kChargeHex, kCombatHex), kRed); // an enemy still beside the attacker
            },
            {kChargeHex, kBehind}},
        {"a living enemy that does not evade holds the won hex: recoil", 1, 2, true,
            [&](MeleeAftermath& m) {
                destroyDefender(m);
                // Unit 30 does two things here: it holds the won hex against the advance and it is
                // the threat that lets the recoil start.
                m.unit(30, kCombatHex, kRed);
            },
            {kChargeHex, kBehind}},
        {"a living enemy holds the won hex and the node does not recoil", 1, 2, false,
            [&](MeleeAftermath& m) {
                destroyDefender(m);
                m.unit(30, kCombatHex, kRed);
            },
            {}},
        {"a dead enemy left in the hex does not hold it", 1, 2, true,
            [&](MeleeAftermath& m) {
                destroyDefender(m);
                // The last argument is all that sets this case apart from the one where a living
                // enemy holds the hex, and it turns the recoil into an advance.
                m.unit(30, kCombatHex, kRed, 0);
            },
            {kChargeHex, kCombatHex}},
        {"the movement rule refuses the won hex", 1, 2, true,
            [&](MeleeAftermath& m) {
                destroyDefender(m);
                // The losses alone would give an advance, and this node may recoil as well, yet
                // neither route is handed over.
                m.movement.refused.insert(kCombatHex);
            },
            {}},
        {"without recoil the routing defender is no obstacle: pursue", 0, 2, false, routDefender,
            {kChargeHex, kCombatHex}},
        {"with recoil the routing defender still in the hex blocks, and nothing else threatens", 0, 2, true,
            routDefender, {}},
        {"a friend behind is passed on the way back; the recoil ends behind it", 1, 3, true,
            [](MeleeAftermath& m) { m.unit(40, kBehind, kBlue); }, {kChargeHex, kBehind, kChargeStart}},
        {"a friendly leader behind does not stop the unit short", 1, 3, true,
            [](MeleeAftermath& m) { m.leader(40, kBehind, kBlue); }, {kChargeHex, kBehind}},
        {"someone else made the last charge: no recoil", 1, 3, true,
            [](MeleeAftermath& m) { m.records.lastChargedEntity = 99; }, {}},
        {"a destroyed attacker does nothing", 0, 0, true,
            [](MeleeAftermath& m) {
                // With the defender gone and the losses equal at 0, a living attacker would
                // advance, so the attacker's own state is what makes the node fail.
                m.battle.entities.getComponent<components::HitPointsComponent>(kAttacker)->c = 0;
                m.battle.entities.destroyEntity(kDefender, 0);
            },
            {}},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh battle, because what the node remembers is kept in the attacker's
        // component and would leak into the next case.
        MeleeAftermath melee;
        if (c.setUp)
            c.setUp(melee);
        // The set-up may have added or destroyed units, so the position lookups must be refreshed
        // before the node asks who stands where.
        melee.battle.positions.markDirty();
        const AdvanceOrRecoilAction node(0, melee.battle.services(), c.recoil);
        // Without a combat event the node has nothing to work on and must fail at once, so the
        // sequence around it can move on.
        EXPECT_EQ(node.tick(*melee.attacker, melee.battle.context, kAttacker, 1.0f / 6.0f), NodeResult::Failed)
            << "no combat yet: " << c.why;
        // The arguments are the hex, the attacker, the defender and then the hits each of them
        // lost; the node receives the event directly and not through the battle's listener.
        node.onEvent(EventData::make(EventTypeId::CloseCombat, kCombatHex, kAttacker, kDefender, c.attackerHits,
                         c.defenderHits, int32_t{0}),
            *melee.attacker, melee.battle.context, kAttacker);
        // The first tick after the event only works out the route and reports Running; a later
        // tick hands it over, which is why settle follows.
        EXPECT_EQ(node.tick(*melee.attacker, melee.battle.context, kAttacker, 1.0f / 6.0f), NodeResult::Running)
            << "the result is turned into a route first: " << c.why;
        const NodeResult result = settle(node, melee);
        EXPECT_EQ(result, c.route.empty() ? NodeResult::Failed : NodeResult::Succeeded) << c.why;
        const Route* route = handedRoute(melee);
        // An empty route in the table stands for failure, so the path-move node must have been
        // given nothing.
        if (c.route.empty()) {
            EXPECT_EQ(route, nullptr) << c.why;
        } else {
            // The check has to stop the test before the null pointer would be read below; cases
            // after a failing one are then not run.
            ASSERT_NE(route, nullptr) << c.why;
            EXPECT_EQ(*route, c.route) << c.why;
        }
    }
}

TEST(AdvanceOrRecoilTest, OnlyItsOwnCombatCountsAndARecoilWaitsForAThreat)
{
    MeleeAftermath melee;
    const AdvanceOrRecoilAction node(0, melee.battle.services(), true);
    // Only the attacker differs from the event sent next: same hex, same defender, same hits. The
    // find function gives null where nothing was stored, which shows that the event left no trace.
    node.onEvent(EventData::make(EventTypeId::CloseCombat, kCombatHex, uint32_t{77}, kDefender, int32_t{1},
                     int32_t{3}, int32_t{0}),
        *melee.attacker, melee.battle.context, kAttacker);
    EXPECT_EQ(findDataByType<AdvanceOrRecoilActionData>(*melee.attacker, NodeType::AdvanceOrRecoil), nullptr)
        << "another unit's combat";

    // The defender lost more, 3 against 1, but it still stands, so the outcome is a recoil.
    node.onEvent(EventData::make(EventTypeId::CloseCombat, kCombatHex, kAttacker, kDefender, int32_t{1},
                     int32_t{3}, int32_t{0}),
        *melee.attacker, melee.battle.context, kAttacker);
    EXPECT_EQ(node.tick(*melee.attacker, melee.battle.context, kAttacker, 1.0f / 6.0f), NodeResult::Running);
    // The defender leaves before the recoil starts: nothing threatens the attacker any more, and
    // the recoil route is kept for later.
    melee.battle.entities.destroyEntity(kDefender, 0);
    EXPECT_EQ(node.tick(*melee.attacker, melee.battle.context, kAttacker, 1.0f / 6.0f), NodeResult::Failed);
    EXPECT_EQ(findDataByType<AdvanceOrRecoilActionData>(*melee.attacker, NodeType::AdvanceOrRecoil)->recoilRoute,
        (Route{kChargeHex, kBehind}));

    melee.records.lastChargedEntity = 99;
    // The node's data is filled in by hand, without an event, to reach a state the fixture does
    // not produce. The kept route is cleared first so that the node has to work out a new one.
    auto& data = dataByType<AdvanceOrRecoilActionData>(*melee.attacker, NodeType::AdvanceOrRecoil);
    data.recoilRoute.clear();
    data.attacker = static_cast<int32_t>(kAttacker);
    data.defender = static_cast<int32_t>(kAttacker + 1); // no such unit: not standing, lost more
    data.hexIndex = kCombatHex;
    data.attackerHits = 3;
    // The capture starts just before the tick, so messages from the steps above cannot satisfy the
    // check. The tick's result is not looked at; only the message matters. The 10 in it is
    // kAttacker, and 99 is the false record set above.
    vdl::test::LogCapture log;
    node.tick(*melee.attacker, melee.battle.context, kAttacker, 1.0f / 6.0f);
    EXPECT_TRUE(log.contains("Expected last charged entity to be 10, but it was actually 99"));
}

// A unit that fought from where it stood has no charge path: losing, it holds its ground, whoever
// charged last this turn, and nothing is amiss.
TEST(AdvanceOrRecoilTest, AMeleeThatLostHoldsItsGround)
{
    struct Case {
        const char* why;
        components::MovedThisTurn moved;
        uint32_t lastCharged;
    };
    // None of these rows has the attacker marked as having charged. The last one matters most: the
    // record names the attacker itself, so the record alone must not be taken as proof of a charge
    // path.
    const Case cases[] = {
        {"no charge this turn", components::MovedThisTurn::No, behaviours::kNoEntity},
        {"it moved before, another unit charged", components::MovedThisTurn::Normal, 99},
        {"it charged no one, and the record is its own from nowhere", components::MovedThisTurn::No, kAttacker},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        MeleeAftermath melee;
        melee.battle.entities.getComponent<components::MobilityComponent>(kAttacker)->moved = c.moved;
        melee.records.lastChargedEntity = c.lastCharged;
        const AdvanceOrRecoilAction node(0, melee.battle.services(), true);
        vdl::test::LogCapture log;
        // The attacker lost more, 2 against 1, and the defender still stands; a unit that had
        // charged would recoil from this.
        node.onEvent(EventData::make(EventTypeId::CloseCombat, kCombatHex, kAttacker, kDefender, int32_t{2},
                         int32_t{1}, int32_t{0}),
            *melee.attacker, melee.battle.context, kAttacker);
        EXPECT_EQ(node.tick(*melee.attacker, melee.battle.context, kAttacker, 1.0f / 6.0f), NodeResult::Running);
        EXPECT_EQ(settle(node, melee), NodeResult::Failed);
        EXPECT_EQ(handedRoute(melee), nullptr);
        // The false charge record that makes a charging unit log a message in the test above must
        // stay silent here.
        EXPECT_EQ(log.warnings(), 0);
    }
}

TEST(AdvanceOrRecoilTest, PursuitOfADefenderThatRoutedAway)
{
    struct Case {
        const char* why;
        std::function<void(MeleeAftermath&)> setUp;
        bool pursues;
    };
    // The base state is a pursuit that succeeds, and each set-up changes one thing, so a wrong
    // result points at that one condition.
    const Case cases[] = {
        {"nothing stands near: pursue from the charge hex into the routed hex", nullptr, true},
        {"a standing enemy beside the charge hex",
            [](MeleeAftermath& m) { m.unit(30, m.besideOnly(kChargeHex, kCombatHex), kRed); }, false},
        {"an enemy leader beside the charge hex does not stop it",
            [](MeleeAftermath& m) { m.leader(30, m.besideOnly(kChargeHex, kCombatHex), kRed); }, true},
        {"an enemy on the move beside the charge hex does not stop it",
            [](MeleeAftermath& m) {
                m.unit(30, m.besideOnly(kChargeHex, kCombatHex), kRed);
                // A route in its path-move data is what makes the enemy count as moving; without
                // it this is the standing enemy two rows up, which stops the pursuit.
                dataByType<PathMoveActionData>(m.battle.treeFor(30, nullptr), NodeType::PathMove).route =
                    std::make_unique<Route>(Route{1, 2});
            },
            true},
        {"an enemy beside the routed hex",
            [](MeleeAftermath& m) { m.unit(30, m.besideOnly(kCombatHex, kChargeHex), kRed); }, false},
        {"a friend beside the routed hex is no obstacle",
            [](MeleeAftermath& m) { m.unit(30, m.besideOnly(kCombatHex, kChargeHex), kBlue); }, true},
        {"the order charges someone else",
            [](MeleeAftermath& m) {
                // The hexes are the same as in the default order and only the target differs, so
                // the node has to compare the charged unit with the one that routed.
                m.attacker->currentOrder = std::make_shared<orders::ChargeOrder>(kAttacker, kChargeHex, kCombatHex, 55u);
            },
            false},
        {"the movement rule refuses the routed hex",
            [](MeleeAftermath& m) { m.movement.refused.insert(kCombatHex); }, false},
    };
    for (const Case& c : cases) {
        MeleeAftermath melee;
        melee.battle.entities.destroyEntity(kDefender, 0);
        // The matching order is given before the set-up runs, so that a case can replace it with
        // its own.
        melee.attacker->currentOrder = std::make_shared<orders::ChargeOrder>(kAttacker, kChargeHex, kCombatHex, kDefender);
        if (c.setUp)
            c.setUp(melee);
        melee.battle.positions.markDirty();
        const AdvanceOrRecoilAction node(0, melee.battle.services(), true);
        // The arguments here are the attacker, the routed defender and the hex it left, an order
        // that differs from CloseCombat, where the hex comes first.
        node.onEvent(EventData::make(EventTypeId::AutoRout, kAttacker, kDefender, kCombatHex), *melee.attacker,
            melee.battle.context, kAttacker);
        // A rout is settled in a single tick, without the Running step that follows a close
        // combat.
        EXPECT_EQ(node.tick(*melee.attacker, melee.battle.context, kAttacker, 1.0f / 6.0f),
            c.pursues ? NodeResult::Succeeded : NodeResult::Failed)
            << c.why;
        const Route* route = handedRoute(melee);
        if (c.pursues) {
            ASSERT_NE(route, nullptr) << c.why;
            EXPECT_EQ(*route, (Route{kChargeHex, kCombatHex})) << c.why;
        } else {
            EXPECT_EQ(route, nullptr) << c.why;
        }
    }
}

} // namespace
} // namespace behaviours
