#include "behaviours/TreeSoundness.h"

#include "behaviours/Composites.h"
#include "behaviours/Conditions.h"
#include "orders/OrderType.h"

#include <initializer_list>
#include <vector>

namespace behaviours {

namespace {

using orders::OrderType;

NodeTypeSet setOf(std::initializer_list<NodeType> types)
{
    NodeTypeSet set;
    for (NodeType type : types)
        set.set(static_cast<size_t>(type));
    return set;
}

bool in(const NodeTypeSet& set, NodeType type)
{
    const auto index = static_cast<size_t>(type);
    return index < set.size() && set.test(index);
}

// Actions that clear whatever order they find, so any order branch they stand in ends.
const NodeTypeSet kClearAnyOrder =
    setOf({NodeType::EndTurn, NodeType::EndPhase, NodeType::Plan, NodeType::ForceMarchRoll, NodeType::Deployment});

// For each kind of order (by its number), the actions that end it: they clear it when done, or
// fail on it for good. The kinds not listed are ended by the actions that clear any order.
const std::vector<NodeTypeSet>& carriersByOrder()
{
    static const std::vector<NodeTypeSet> table = [] {
        std::vector<NodeTypeSet> carriers(static_cast<size_t>(orders::kOrderTypeCount));
        auto add = [&carriers](OrderType order, std::initializer_list<NodeType> types) {
            carriers[static_cast<size_t>(order)] = setOf(types);
        };
        add(OrderType::Move, {NodeType::Pathfind, NodeType::PathMove});
        add(OrderType::RangedAttack, {NodeType::RangedAttack, NodeType::AimTurret, NodeType::BombingRun, NodeType::FaceTarget});
        add(OrderType::AttackHex, {NodeType::RangedAttack, NodeType::AimTurret, NodeType::BombingRun});
        add(OrderType::Morph, {NodeType::Morph});
        add(OrderType::Charge, {NodeType::CloseAttack, NodeType::Pathfind});
        add(OrderType::Melee, {NodeType::CloseAttack, NodeType::FaceTarget});
        add(OrderType::Unload, {NodeType::UnloadAndLeave});
        add(OrderType::Load, {NodeType::ReturnAndLoad});
        add(OrderType::Face, {NodeType::FaceTarget});
        add(OrderType::Join, {NodeType::Join});
        add(OrderType::Unjoin, {NodeType::Unjoin});
        add(OrderType::Rally, {NodeType::Rally});
        add(OrderType::Resign, {NodeType::Resign});
        add(OrderType::PathMove, {NodeType::PathFly});
        return carriers;
    }();
    return table;
}

// Whether the action ends an order of the given kind.
bool carriesOut(NodeType type, OrderType order)
{
    return in(kClearAnyOrder, type) || in(carriersByOrder().at(static_cast<size_t>(order)), type);
}

// The nodes that fail when the unit has nothing to do (no order, nothing happened to it), so that
// they may stand where nothing before them can fail. Every other action acts, succeeds or takes
// whatever order it finds on every tick, and must stand behind something that can fail.
const NodeTypeSet kRestByThemselves = setOf({NodeType::Priority, NodeType::Sequence, NodeType::HaveOrder,
    NodeType::AttackingWithTurret, NodeType::Script, NodeType::Rout, NodeType::AdvanceOrRecoil, NodeType::GoUnformed,
    NodeType::AutoReform, NodeType::FaceAttacker, NodeType::Pathfind, NodeType::PathMove, NodeType::CloseAttack,
    NodeType::Crash, NodeType::ImpactSupportShooting, NodeType::OverwatchFire, NodeType::ReturnAndLoad, NodeType::SetBack,
    NodeType::PreGameDeployment, NodeType::StartGame});

bool restsByItself(NodeType type) { return in(kRestByThemselves, type); }

bool containsCarrier(const BehaviourNode& node, OrderType order)
{
    if (carriesOut(node.type(), order))
        return true;
    if (const auto* children = node.children()) {
        for (const auto& child : *children)
            if (containsCarrier(*child, order))
                return true;
    }
    return false;
}

// Whether a Sequence's child can stop the children after it.
bool guardsWhatFollows(const BehaviourNode& child, bool ignoreChildSequenceFailure)
{
    if (child.type() == NodeType::Sequence && ignoreChildSequenceFailure)
        return false;
    return restsByItself(child.type()) || child.children() != nullptr;
}

class Checker {
public:
    std::optional<TreeFault> fault;

    void visit(const BehaviourNode& node, bool guarded)
    {
        if (fault)
            return;
        if (!guarded && !restsByItself(node.type())) {
            fault = TreeFault{node.nodeId(),
                std::string(nodeTypeName(node.type())) +
                    " acts on every tick, and nothing before it can fail: the unit would never rest"};
            return;
        }
        const auto* children = node.children();
        if (children == nullptr)
            return;
        if (node.type() != NodeType::Sequence) {
            for (const auto& child : *children)
                visit(*child, guarded);
            return;
        }
        checkOrderBranch(node, *children);
        const bool ignore = static_cast<const SequenceSelector&>(node).ignoresChildSequenceFailure();
        bool childGuarded = guarded;
        for (const auto& child : *children) {
            visit(*child, childGuarded);
            childGuarded = childGuarded || guardsWhatFollows(*child, ignore);
        }
    }

private:
    void checkOrderBranch(const BehaviourNode& sequence, const BehaviourNode::Children& children)
    {
        if (fault || children.empty() || children.front()->type() != NodeType::HaveOrder)
            return;
        const auto& condition = static_cast<const HaveOrderCondition&>(*children.front());
        const int32_t kind = condition.orderType();
        if (kind < 0 || kind >= static_cast<int32_t>(orders::kOrderTypeCount))
            return; // a condition that never holds guards a branch that never runs
        const auto order = static_cast<OrderType>(kind);
        for (size_t i = 1; i < children.size(); ++i)
            if (containsCarrier(*children[i], order))
                return;
        fault = TreeFault{condition.nodeId(),
            "the \"" + std::string(orders::orderTypeName(order)) +
                "\" order branch has no action that carries the order out: the order would never end"};
    }
};

} // namespace

std::optional<TreeFault> findTreeFault(const BehaviourNode& root)
{
    Checker checker;
    checker.visit(root, false);
    return checker.fault;
}

} // namespace behaviours
