// A tree may sleep only while its nodes rest: a resting tree's tick fails (or is invalid) and
// changes nothing. Each node that says it rests must be right about its own tick, and say no
// wherever its tick would act.
#include "BehaviourFixture.h"

#include "behaviours/CombatActions.h"
#include "behaviours/Composites.h"
#include "behaviours/FacingActions.h"
#include "behaviours/MoraleActions.h"
#include "behaviours/NodeDataAccess.h"
#include "behaviours/RoutAction.h"
#include "orders/MoveOrder.h"
#include "orders/RallyOrder.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace behaviours {
namespace {

using Tree = components::BehaviourTreeComponent;

// leaf("Rout") gives {"type": "Rout"}, a whole tree by itself or one child to join into a larger
// one.
std::string leaf(const char* type) { return std::string(R"({"type": ")") + type + R"("})"; }

// Builds a two-step sequence in which HaveOrder guards the action: with "Move" and "Pathfind",
// Pathfind is reached only while the current order is a move order. This lets the cases below
// switch the work on and off through currentOrder alone.
std::string orderSequence(const char* order, const char* action)
{
    return std::string(R"({"type": "Sequence", "children": [{"type": "HaveOrder", "order": ")") + order + R"("}, )" +
        leaf(action) + "]}";
}

// Collects which nodes have data, leaving the values out, so that two snapshots show whether a
// tick added or removed an entry.
std::set<uint32_t> keys(const Tree::NodeDataMap& map)
{
    std::set<uint32_t> found;
    for (const auto& [key, data] : map)
        found.insert(key);
    return found;
}

TEST(RestingTreesTest, ANodeRestsOnlyWhereItsTickWouldDoNothing)
{
    // The cases come in pairs where they can: the same node once with its work finished and once
    // with work pending, such as a countdown of -1 against 2. The later ones cover composites. A
    // sequence rests when its first child does, since that child's failure keeps the rest from
    // running, but not when it remembers a running child or may pass over a failed child sequence.
    // A priority rests only if all its branches do, so a single Rally keeps it awake.
    struct Case {
        const char* name;
        std::string json;
        // Puts the component into the state under test before anything is asked of the tree; the
        // root's id is needed where data is stored by node id, as for the remembered running
        // child.
        std::function<void(Tree&, uint32_t root)> setUp;
        bool rests;
    } cases[] = {
        {"rout, no data", leaf("Rout"), [](Tree&, uint32_t) {}, true},
        {"rout over", leaf("Rout"), [](Tree& t, uint32_t) { dataByType<RoutActionData>(t, NodeType::Rout).countdown = -1; }, true},
        {"rout counting down", leaf("Rout"), [](Tree& t, uint32_t) { dataByType<RoutActionData>(t, NodeType::Rout).countdown = 2; },
            false},
        {"going unformed over", leaf("GoUnformed"),
            [](Tree& t, uint32_t) { dataByType<GoUnformedActionData>(t, NodeType::GoUnformed).timer = -1.0f; }, true},
        {"going unformed", leaf("GoUnformed"),
            [](Tree& t, uint32_t) { dataByType<GoUnformedActionData>(t, NodeType::GoUnformed).timer = 0.5f; }, false},
        {"reform over", leaf("AutoReform"),
            [](Tree& t, uint32_t) { dataByType<AutoReformActionData>(t, NodeType::AutoReform).countdown = -1; }, true},
        {"reform counting down", leaf("AutoReform"),
            [](Tree& t, uint32_t) { dataByType<AutoReformActionData>(t, NodeType::AutoReform).countdown = 3; }, false},
        {"facing an attacker done", leaf("FaceAttacker"),
            [](Tree& t, uint32_t) { dataByType<FaceAttackerActionData>(t, NodeType::FaceAttacker).active = false; }, true},
        {"facing an attacker", leaf("FaceAttacker"),
            [](Tree& t, uint32_t) { dataByType<FaceAttackerActionData>(t, NodeType::FaceAttacker).active = true; }, false},
        {"melee aftermath settled", leaf("AdvanceOrRecoil"),
            [](Tree& t, uint32_t) { dataByType<AdvanceOrRecoilActionData>(t, NodeType::AdvanceOrRecoil); }, true},
        {"melee result waiting", leaf("AdvanceOrRecoil"),
            [](Tree& t, uint32_t) { dataByType<AdvanceOrRecoilActionData>(t, NodeType::AdvanceOrRecoil).attacker = 5; }, false},
        {"recoil kept for a threat", leaf("AdvanceOrRecoil"),
            [](Tree& t, uint32_t) { dataByType<AdvanceOrRecoilActionData>(t, NodeType::AdvanceOrRecoil).recoilRoute = {1, 2}; },
            false},
        {"advance waiting", leaf("AdvanceOrRecoil"),
            [](Tree& t, uint32_t) { dataByType<AdvanceOrRecoilActionData>(t, NodeType::AdvanceOrRecoil).advanceRoute = {1, 2}; },
            false},
        {"an action that reads the game", leaf("Rally"), [](Tree&, uint32_t) {}, false},
        {"its order missing", orderSequence("Move", "Pathfind"), [](Tree&, uint32_t) {}, true},
        {"another order", orderSequence("Move", "Pathfind"),
            [](Tree& t, uint32_t) { t.currentOrder = std::make_shared<orders::RallyOrder>(1u, 2u); }, true},
        {"its order", orderSequence("Move", "Pathfind"),
            [](Tree& t, uint32_t) { t.currentOrder = std::make_shared<orders::MoveOrder>(1u, 5); }, false},
        {"a running child remembered", orderSequence("Move", "Pathfind"),
            [](Tree& t, uint32_t root) { dataById<SequenceSelectorData>(t, root).runningIndex = 1; }, false},
        {"a sequence led by a resting node", R"({"type": "Sequence", "children": [)" + leaf("Rout") + ", " +
                leaf("PathMove") + "]}",
            [](Tree&, uint32_t) {}, true},
        {"a passed-over child sequence", R"({"type": "Sequence", "ignoreChildSequenceFailure": true, "children": [)" +
                orderSequence("Move", "Pathfind") + ", " + leaf("Rally") + "]}",
            [](Tree&, uint32_t) {}, false},
        {"every branch at rest", R"({"type": "Priority", "children": [)" + leaf("FaceAttacker") + ", " +
                orderSequence("Move", "Pathfind") + ", " + orderSequence("Rally", "Rally") + "]}",
            [](Tree&, uint32_t) {}, true},
        {"one branch that reads the game", R"({"type": "Priority", "children": [)" + leaf("FaceAttacker") + ", " +
                leaf("Rally") + "]}",
            [](Tree&, uint32_t) {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new battle for each case keeps node data, requests and fired events of one case out of
        // the next.
        vdl::test::BehaviourBattle battle;
        const state::EntityID unit = battle.placeAt(1, 0);
        const auto tree = battle.tree(c.json);
        ASSERT_NE(tree, nullptr);
        Tree& component = battle.treeFor(unit, tree.get());
        c.setUp(component, tree->getRoot()->nodeId());
        EXPECT_EQ(tree->getRoot()->restsIdle(component), c.rests);
        // Only a claim of rest promises anything about the tick. A node that denies it may act or
        // not, so those cases end here.
        if (!c.rests)
            continue;
        // Taken after setUp, so the entries it made belong to the starting state and only those
        // from the tick itself show up as a difference.
        const auto byType = keys(component.nodeDataByType);
        const auto byId = keys(component.nodeDataById);
        const NodeResult result = battle.tick(*tree, unit);
        // Succeeded or Running would mean that the tree had done something, or still had something
        // to do, which a sleeping tree would miss.
        EXPECT_TRUE(result == NodeResult::Failed || result == NodeResult::Invalid);
        EXPECT_TRUE(battle.fired.empty());
        const RequestTables& asked = battle.requests;
        // The eight request tables are added up into one check; a single request in any of them
        // makes the sum differ from zero.
        EXPECT_EQ(asked.facingRequests.count + asked.moveRequests.count + asked.turretRequests.count +
                asked.shotRequests.count + asked.closeAttackRequests.count + asked.closeAttackNotices.count +
                asked.pointRequests.count + asked.climbRequests.count,
            0u);
        EXPECT_EQ(keys(component.nodeDataByType), byType);
        EXPECT_EQ(keys(component.nodeDataById), byId);
        // Rest has to last: if a tick could end it without outside cause, skipping ticks would
        // change what the unit does later.
        EXPECT_TRUE(tree->getRoot()->restsIdle(component)) << "still at rest after the tick";
    }
}

// Every unit of the sample mod starts at rest, so that units without work sleep; the turn
// counter's tree, which watches the game's stages, never does.
TEST(RestingTreesTest, TheSampleUnitsRestWithoutWorkAndTheTurnCounterNever)
{
    // One battle serves all five trees here, so each needs a unit of its own; the ids run from 11
    // to 15.
    vdl::test::BehaviourBattle battle;
    state::EntityID unit = 10;
    for (const auto& [name, rests] : std::vector<std::pair<std::string, bool>>{
             {"infantry", true}, {"cavalry", true}, {"artillery", true}, {"general", true}, {"turn-counter", false}}) {
        SCOPED_TRACE(name);
        const BehaviourTree* tree = battle.library().getTree(name);
        ASSERT_NE(tree, nullptr);
        battle.placeAt(++unit, 0);
        Tree& component = battle.treeFor(unit, tree);
        // Asked while the component has no order yet, since the order set next must turn the
        // answer to false for the four unit trees.
        EXPECT_EQ(tree->getRoot()->restsIdle(component), rests);
        component.currentOrder = std::make_shared<orders::MoveOrder>(unit, 5);
        EXPECT_FALSE(tree->getRoot()->restsIdle(component)) << "an order wakes the unit's work";
    }
}

} // namespace
} // namespace behaviours
