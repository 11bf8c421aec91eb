#include "BehaviourFixture.h"

#include "behaviours/BehaviourTree.h"
#include "behaviours/Composites.h"
#include "behaviours/Conditions.h"
#include "behaviours/NodeDataAccess.h"
#include "orders/MoveOrder.h"
#include "orders/RallyOrder.h"
#include "scripting/EventData.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace behaviours {
namespace {

using vdl::test::BehaviourBattle;

// A leaf that answers from a script of results and counts its ticks.
class ScriptedLeaf final : public BehaviourNode {
public:
    ScriptedLeaf(uint32_t id, std::deque<NodeResult> results, NodeType type = NodeType::Rally)
        : BehaviourNode(id)
        , m_results(std::move(results))
        , m_type(type)
    {
    }
    NodeType type() const override { return m_type; }
    NodeResult tick(components::BehaviourTreeComponent&, BehaviourContext&, uint32_t, float) const override
    {
        ++ticks;
        if (m_results.size() > 1) {
            NodeResult next = m_results.front();
            m_results.pop_front();
            return next;
        }
        return m_results.front();
    }
    mutable int ticks = 0;

private:
    mutable std::deque<NodeResult> m_results;
    NodeType m_type;
};

// A leaf that removes its own entity, then answers `result`.
class SelfRemovingLeaf final : public BehaviourNode {
public:
    explicit SelfRemovingLeaf(uint32_t id, NodeResult result = NodeResult::Succeeded)
        : BehaviourNode(id)
        , m_result(result)
    {
    }
    NodeType type() const override { return NodeType::LeaveGame; }
    NodeResult tick(components::BehaviourTreeComponent&, BehaviourContext& context, uint32_t entity, float) const override
    {
        context.entities.destroyEntity(entity, 2);
        return m_result;
    }

private:
    NodeResult m_result;
};

constexpr auto R = NodeResult::Running;
constexpr auto S = NodeResult::Succeeded;
constexpr auto F = NodeResult::Failed;
constexpr auto I = NodeResult::Invalid;

class SelectorTest : public ::testing::Test {
protected:
    // Adds a scripted leaf to `parent` and returns it.
    ScriptedLeaf& leaf(CompositeNode& parent, std::deque<NodeResult> results, NodeType type = NodeType::Rally)
    {
        auto node = std::make_unique<ScriptedLeaf>(m_nextId++, std::move(results), type);
        ScriptedLeaf& reference = *node;
        parent.addChild(std::move(node));
        return reference;
    }
    NodeResult tick(const BehaviourNode& node) { return node.tick(component, battle.context, unit, 1.0f / 6.0f); }

    BehaviourBattle battle;
    state::EntityID unit = battle.placeAt(1, 0);
    components::BehaviourTreeComponent& component = battle.treeFor(unit, nullptr);
    uint32_t m_nextId = 10;
};

TEST_F(SelectorTest, EmptyCompositesFail)
{
    EXPECT_EQ(tick(PrioritySelector(0)), F);
    EXPECT_EQ(tick(SequenceSelector(0, false)), F);
}

TEST_F(SelectorTest, PriorityStopsAtFirstRunningOrSucceedingChildAndStartsOverEachTick)
{
    PrioritySelector priority(0);
    ScriptedLeaf& first = leaf(priority, {F, S});
    ScriptedLeaf& second = leaf(priority, {R});
    ScriptedLeaf& third = leaf(priority, {S});
    EXPECT_EQ(tick(priority), R);
    EXPECT_EQ(tick(priority), S); // the first child now succeeds and pre-empts the running one
    EXPECT_EQ(first.ticks, 2);
    EXPECT_EQ(second.ticks, 1);
    EXPECT_EQ(third.ticks, 0);
}

TEST_F(SelectorTest, PriorityWhoseChildrenAllFailGivesTheLastResult)
{
    for (NodeResult last : {F, I}) {
        PrioritySelector priority(0);
        leaf(priority, {I});
        leaf(priority, {last});
        EXPECT_EQ(tick(priority), last);
    }
}

TEST_F(SelectorTest, SequenceResumesAtTheRunningChild)
{
    SequenceSelector sequence(0, false);
    ScriptedLeaf& first = leaf(sequence, {S});
    ScriptedLeaf& second = leaf(sequence, {R, R, S});
    ScriptedLeaf& third = leaf(sequence, {S});
    EXPECT_EQ(tick(sequence), R);
    EXPECT_EQ(findDataById<SequenceSelectorData>(component, 0)->runningIndex, 1);
    EXPECT_EQ(tick(sequence), R);
    EXPECT_EQ(tick(sequence), S);
    EXPECT_EQ(first.ticks, 1);
    EXPECT_EQ(second.ticks, 3);
    EXPECT_EQ(third.ticks, 1);
    EXPECT_EQ(findDataById<SequenceSelectorData>(component, 0), nullptr) << "nothing running is remembered";
    EXPECT_EQ(tick(sequence), S); // finished: starts from the first child again
    EXPECT_EQ(first.ticks, 2);
}

TEST_F(SelectorTest, SequenceStopsAtFailureOrInvalid)
{
    for (NodeResult stop : {F, I}) {
        SequenceSelector sequence(0, false);
        leaf(sequence, {S});
        leaf(sequence, {stop});
        ScriptedLeaf& after = leaf(sequence, {S});
        EXPECT_EQ(tick(sequence), stop);
        EXPECT_EQ(after.ticks, 0);
    }
}

TEST_F(SelectorTest, IgnoringChildSequenceFailureOnlyInTheMiddle)
{
    // A failing child Sequence in the middle lets the later children run.
    SequenceSelector outer(0, true);
    auto inner = std::make_unique<SequenceSelector>(1, false);
    leaf(*inner, {F});
    outer.addChild(std::move(inner));
    ScriptedLeaf& later = leaf(outer, {S});
    EXPECT_EQ(tick(outer), S);
    EXPECT_EQ(later.ticks, 1);

    // As the last child its failure is the result.
    SequenceSelector last(2, true);
    leaf(last, {S});
    auto failing = std::make_unique<SequenceSelector>(3, false);
    leaf(*failing, {F});
    last.addChild(std::move(failing));
    EXPECT_EQ(tick(last), F);

    // A failing leaf still stops the sequence.
    SequenceSelector leafFailure(4, true);
    leaf(leafFailure, {F});
    ScriptedLeaf& never = leaf(leafFailure, {S});
    EXPECT_EQ(tick(leafFailure), F);
    EXPECT_EQ(never.ticks, 0);
}

TEST_F(SelectorTest, StoredIndexPastTheChildrenFailsAndResets)
{
    SequenceSelector sequence(0, false);
    leaf(sequence, {S});
    dataById<SequenceSelectorData>(component, 0).runningIndex = 5;
    EXPECT_EQ(tick(sequence), F);
    EXPECT_EQ(findDataById<SequenceSelectorData>(component, 0), nullptr);
}

TEST_F(SelectorTest, SequenceWritesNoDataForAnEntityItsChildRemoved)
{
    SequenceSelector sequence(7, false);
    sequence.addChild(std::make_unique<SelfRemovingLeaf>(8));
    components::BehaviourTreeComponent detached; // the removed entity's component is gone with it
    EXPECT_EQ(sequence.tick(detached, battle.context, unit, 0.1f), S);
    EXPECT_FALSE(battle.entities.exists(unit));
    EXPECT_TRUE(detached.nodeDataById.empty());
}

// A child whose action removed its own entity (a trigger on an event it fired) ends the walk: no
// later child acts for the entity, whichever result would have passed the turn on.
TEST_F(SelectorTest, NoChildActsForAnEntityAnEarlierChildRemoved)
{
    struct Case {
        const char* composite;
        NodeResult removerAnswers; // the result that would go on to the next child
        int column;
    } cases[] = {{"Priority", F, 2}, {"Sequence", S, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.composite);
        const state::EntityID removed = battle.placeAt(c.column, 0);
        std::unique_ptr<CompositeNode> composite;
        if (std::string(c.composite) == "Priority")
            composite = std::make_unique<PrioritySelector>(7);
        else
            composite = std::make_unique<SequenceSelector>(7, false);
        composite->addChild(std::make_unique<SelfRemovingLeaf>(8, c.removerAnswers));
        ScriptedLeaf& next = leaf(*composite, {R});
        components::BehaviourTreeComponent detached; // the removed entity's component is gone with it
        EXPECT_EQ(composite->tick(detached, battle.context, removed, 0.1f), c.removerAnswers);
        EXPECT_EQ(next.ticks, 0);
    }
}

// A priority passes over a sequence whose first child asks for another order than the current
// one, but only where the sequence's own tick would do nothing else: a running child it
// remembers is resumed, and data it keeps without a running child is dropped.
TEST_F(SelectorTest, PriorityPassesOverAnOrderSequenceOnlyWhereItsTickDoesNothing)
{
    struct Case {
        const char* name;
        std::shared_ptr<orders::Order> order;
        int32_t storedIndex; // -2: no data stored
        NodeResult result;
        int actionTicks;
        int fallbackTicks;
        bool dataAfter;
    } cases[] = {
        {"no order", nullptr, -2, S, 0, 1, false},
        {"another order", std::make_shared<orders::RallyOrder>(1u, 2u), -2, S, 0, 1, false},
        {"its order", std::make_shared<orders::MoveOrder>(1u, 5), -2, R, 1, 0, true},
        {"running child remembered, order gone", nullptr, 1, R, 1, 0, true},
        {"data without a running child", nullptr, -1, S, 0, 1, false},
        {"data at the condition", nullptr, 0, S, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrioritySelector priority(0);
        auto sequence = std::make_unique<SequenceSelector>(1, false);
        sequence->addChild(
            std::make_unique<HaveOrderCondition>(2, static_cast<int32_t>(orders::OrderType::Move)));
        ScriptedLeaf& action = leaf(*sequence, {R});
        priority.addChild(std::move(sequence));
        ScriptedLeaf& fallback = leaf(priority, {S});
        component.resetRunningState();
        component.currentOrder = c.order;
        if (c.storedIndex != -2)
            dataById<SequenceSelectorData>(component, 1).runningIndex = c.storedIndex;
        EXPECT_EQ(tick(priority), c.result);
        EXPECT_EQ(action.ticks, c.actionTicks);
        EXPECT_EQ(fallback.ticks, c.fallbackTicks);
        EXPECT_EQ(findDataById<SequenceSelectorData>(component, 1) != nullptr, c.dataAfter);
    }
}

TEST_F(SelectorTest, ScriptConditionConsumesEachSignalOnce)
{
    ScriptCondition condition(0, "removeByAir");
    EXPECT_EQ(tick(condition), F); // no such set yet
    battle.context.namedSets["removeByAir"].insert(unit);
    EXPECT_EQ(tick(condition), S);
    EXPECT_EQ(tick(condition), F);
    battle.context.namedSets["removeByAir"].insert(unit);
    EXPECT_EQ(tick(condition), S);
}

TEST_F(SelectorTest, CompositesContainAndCollect)
{
    PrioritySelector root(0);
    auto sequence = std::make_unique<SequenceSelector>(1, false);
    ScriptedLeaf& deep = leaf(*sequence, {S}, NodeType::BombingRun);
    root.addChild(std::move(sequence));
    ScriptedLeaf& shallow = leaf(root, {S}, NodeType::FaceAttacker);
    EXPECT_TRUE(root.contains(root));
    EXPECT_TRUE(root.contains(deep));
    EXPECT_TRUE(root.contains(shallow));
    EXPECT_FALSE(deep.contains(deep)); // a leaf contains nothing

    NodeTypeSet types;
    root.collectNodeTypes(types);
    EXPECT_TRUE(types.test(static_cast<uint32_t>(NodeType::BombingRun)));
    EXPECT_TRUE(types.test(static_cast<uint32_t>(NodeType::FaceAttacker)));
    EXPECT_FALSE(types.test(static_cast<uint32_t>(NodeType::Priority)));
    EXPECT_FALSE(types.test(static_cast<uint32_t>(NodeType::Sequence)));
}

TEST(NodeTypeNames, TableAndUnknown)
{
    EXPECT_STREQ(nodeTypeName(NodeType::Priority), "Priority");
    EXPECT_STREQ(nodeTypeName(NodeType::ImpactSupportShooting), "ImpactSupportShooting");
    EXPECT_STREQ(nodeTypeName(NodeType::Plan), "Plan");
    EXPECT_STREQ(nodeTypeName(NodeType::COUNT), "COUNT");
    EXPECT_STREQ(nodeTypeName(static_cast<NodeType>(45)), "[Unknown NodeType]");
    NodeType type = NodeType::Priority;
    EXPECT_TRUE(findNodeType("OverwatchFire", type));
    EXPECT_EQ(type, NodeType::OverwatchFire);
    EXPECT_FALSE(findNodeType("overwatchfire", type));
}


// A leaf that acts on the event types it is given (and declares only `declared` of them) by
// writing its id into a journal.
class HearingLeaf final : public BehaviourNode {
public:
    HearingLeaf(uint32_t id, std::vector<std::string>& journal, EventTypeSet handled, EventTypeSet declared)
        : BehaviourNode(id), m_journal(journal), m_handled(handled), m_declared(declared)
    {
    }
    NodeType type() const override { return NodeType::Rally; }
    NodeResult tick(components::BehaviourTreeComponent&, BehaviourContext&, uint32_t, float) const override { return F; }
    void addEventTypes(EventTypeSet& types) const override { types |= m_declared; }
    void addHandledEventTypes(EventTypeSet& types) const override { types |= m_handled; }
    void onEvent(const scripting::EventData& event, components::BehaviourTreeComponent&, BehaviourContext&, uint32_t) const override
    {
        if (m_handled.test(static_cast<size_t>(event.id())))
            m_journal.push_back(std::to_string(nodeId()));
    }

private:
    std::vector<std::string>& m_journal;
    EventTypeSet m_handled;
    EventTypeSet m_declared;
};

// An event goes only to the nodes that act on its type, in the order the composites forward it,
// and only while some node of the tree declares the type.
TEST_F(SelectorTest, AnEventReachesTheNodesThatActOnItInTheOrderTheCompositesForwardIt)
{
    using scripting::EventTypeId;
    auto types = [](std::initializer_list<EventTypeId> ids) {
        EventTypeSet set;
        for (const EventTypeId id : ids)
            set.set(static_cast<size_t>(id));
        return set;
    };
    const EventTypeSet hitMiss = types({EventTypeId::Hit, EventTypeId::Miss});
    std::vector<std::string> journal;
    // 1 {2 (Hit), 3 {4 (Hit, Miss), 5 (Miss)}, 6 (Hit; acts on Miss undeclared), 7 (Fire; acts on it undeclared)}
    auto root = std::make_unique<PrioritySelector>(1);
    root->addChild(std::make_unique<HearingLeaf>(2, journal, types({EventTypeId::Hit}), types({EventTypeId::Hit})));
    auto inner = std::make_unique<SequenceSelector>(3, false);
    inner->addChild(std::make_unique<HearingLeaf>(4, journal, hitMiss, hitMiss));
    inner->addChild(std::make_unique<HearingLeaf>(5, journal, types({EventTypeId::Miss}), types({EventTypeId::Miss})));
    root->addChild(std::move(inner));
    root->addChild(std::make_unique<HearingLeaf>(6, journal, hitMiss, types({EventTypeId::Hit})));
    root->addChild(std::make_unique<HearingLeaf>(7, journal, types({EventTypeId::Fire}), EventTypeSet()));
    const BehaviourNode& top = *root;
    const BehaviourTree tree(std::move(root), nullptr, "hearing");
    struct Case {
        EventTypeId event;
        std::vector<std::string> reached;
    };
    const Case cases[] = {
        {EventTypeId::Hit, {"2", "4", "6"}},
        {EventTypeId::Miss, {"4", "5", "6"}},
        {EventTypeId::Fire, {}}, // no node declares it: the tree does not listen
        {EventTypeId::CloseCombat, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.event));
        const scripting::EventData event(c.event);
        journal.clear();
        tree.onEvent(event, component, battle.context, unit);
        EXPECT_EQ(journal, c.reached);
        // As the root forwards it through every composite, when the tree listens.
        journal.clear();
        if (tree.listensTo(static_cast<uint32_t>(c.event)))
            top.onEvent(event, component, battle.context, unit);
        EXPECT_EQ(journal, c.reached);
    }
}

} // namespace
} // namespace behaviours
