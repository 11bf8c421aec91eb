/*
 * Answers questions about a unit's behaviour tree and the order it holds. Questions about node
 * types and handled orders go to the BehaviourTree itself, those about the pending order read the
 * unit's BehaviourTreeComponent. A missing tree, component or order gives false.
 */
#include "behaviours/TreeQueries.h"

#include "behaviours/BehaviourTree.h"
#include "behaviours/MorphAction.h"
#include "components/BehaviourTreeComponent.h"
#include "orders/MoveOrder.h"
#include "state/EntityManager.h"

namespace behaviours {

bool TreeQueries::treeHandlesOrder(const components::BehaviourTreeIdentity* tree, orders::OrderType orderType) const
{
    // Every tree a BehaviourTree component holds is one of ours.
    return tree != nullptr && static_cast<const BehaviourTree*>(tree)->handlesOrder(static_cast<int32_t>(orderType));
}

bool TreeQueries::hasNodeType(const components::BehaviourTreeIdentity* tree, std::string_view nodeType) const
{
    // An unknown name makes findNodeType fail, and the && chain then stops before type is used.
    NodeType type = NodeType::COUNT;
    return tree != nullptr && findNodeType(nodeType, type) && static_cast<const BehaviourTree*>(tree)->hasNodeType(type);
}

const components::Blueprint* TreeQueries::findMorphTarget(uint32_t entity) const
{
    int32_t kind = 0;
    // A temporary node lends its search to the query; it belongs to no tree and is not ticked.
    return MorphAction(0, m_services, MorphAction::kOwnTarget)
        .findMorphTarget(m_entities, entity, kind, &m_services.entityInfo, &m_services.positions, &m_services.moves);
}

bool TreeQueries::hasPendingOrder(uint32_t entity, orders::OrderType orderType) const
{
    const auto* tree = m_entities.getComponent<components::BehaviourTreeComponent>(entity);
    return tree != nullptr && tree->currentOrder && tree->currentOrder->getType() == orderType;
}

bool TreeQueries::hasFlaggedMoveOrder(uint32_t entity) const
{
    const auto* tree = m_entities.getComponent<components::BehaviourTreeComponent>(entity);
    // The cast to MoveOrder holds because the type test stands before it in the && chain.
    return tree != nullptr && tree->currentOrder && tree->currentOrder->getType() == orders::OrderType::Move &&
        static_cast<const orders::MoveOrder&>(*tree->currentOrder).isForcedMarch();
}

} // namespace behaviours
