#include "behaviours/TreeSoundness.h"

#include "behaviours/Composites.h"
#include "behaviours/Conditions.h"
#include "orders/OrderType.h"

#include <initializer_list>

namespace behaviours {

namespace {

using orders::OrderType;

// Actions that clear whatever order they find, so any order branch they stand in ends.
bool clearsAnyOrder(NodeType type)
{
    switch (type) {
    case NodeType::EndTurn:
    case NodeType::EndPhase:
    case NodeType::Plan:
    case NodeType::ForceMarchRoll:
    case NodeType::Deployment:
        return true;
    default:
        return false;
    }
}

// Whether the action ends (clears, or fails on for good) an order of the given kind.
bool carriesOut(NodeType type, OrderType order)
{
    if (clearsAnyOrder(type))
        return true;
    auto oneOf = [type](std::initializer_list<NodeType> types) {
        for (NodeType candidate : types)
            if (candidate == type)
                return true;
        return false;
    };
    switch (order) {
    case OrderType::Move:
        return oneOf({NodeType::Pathfind, NodeType::PathMove});
    case OrderType::RangedAttack:
        return oneOf({NodeType::RangedAttack, NodeType::AimTurret, NodeType::BombingRun, NodeType::FaceTarget});
    case OrderType::AttackHex:
        return oneOf({NodeType::RangedAttack, NodeType::AimTurret, NodeType::BombingRun});
    case OrderType::Morph:
        return type == NodeType::Morph;
    case OrderType::Charge:
        return oneOf({NodeType::CloseAttack, NodeType::Pathfind});
    case OrderType::Melee:
        return oneOf({NodeType::CloseAttack, NodeType::FaceTarget});
    case OrderType::Unload:
        return type == NodeType::UnloadAndLeave;
    case OrderType::Load:
        return type == NodeType::ReturnAndLoad;
    case OrderType::Face:
        return type == NodeType::FaceTarget;
    case OrderType::Join:
        return type == NodeType::Join;
    case OrderType::Unjoin:
        return type == NodeType::Unjoin;
    case OrderType::Rally:
        return type == NodeType::Rally;
    case OrderType::Resign:
        return type == NodeType::Resign;
    case OrderType::PathMove:
        return type == NodeType::PathFly;
    default: // the kinds ended by the actions that clear any order
        return false;
    }
}

// The nodes that fail when the unit has nothing to do (no order, nothing happened to it), so that
// they may stand where nothing before them can fail. Every other action acts, succeeds or takes
// whatever order it finds on every tick, and must stand behind something that can fail.
bool restsByItself(NodeType type)
{
    switch (type) {
    case NodeType::Priority:
    case NodeType::Sequence:
    case NodeType::HaveOrder:
    case NodeType::AttackingWithTurret:
    case NodeType::Script:
    case NodeType::Rout:
    case NodeType::AdvanceOrRecoil:
    case NodeType::GoUnformed:
    case NodeType::AutoReform:
    case NodeType::FaceAttacker:
    case NodeType::Pathfind:
    case NodeType::PathMove:
    case NodeType::CloseAttack:
    case NodeType::Crash:
    case NodeType::ImpactSupportShooting:
    case NodeType::OverwatchFire:
    case NodeType::ReturnAndLoad:
    case NodeType::SetBack:
    case NodeType::PreGameDeployment:
    case NodeType::StartGame:
        return true;
    default:
        return false;
    }
}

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
