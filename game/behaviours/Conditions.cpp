/*
 * Answers questions about orders, both for a running tree and for its static shape. The two
 * conditions read only the tree's current order and, for hex attacks, the entity's weapon list;
 * they store nothing, so each tick judges afresh. The free functions turn a name into an order
 * type and search a node's descendants for a condition on that type.
 */
#include "behaviours/Conditions.h"

#include "behaviours/BehaviourContext.h"
#include "components/BehaviourTreeComponent.h"
#include "components/RangedWeaponComponent.h"
#include "orders/AttackHexOrder.h"
#include "orders/RangedAttackOrder.h"
#include "state/EntityManager.h"

#include <string_view>

namespace behaviours {

NodeResult HaveOrderCondition::tick(
    components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity, float dt) const
{
    if (!tree.currentOrder)
        return NodeResult::Failed;
    return static_cast<int32_t>(tree.currentOrder->getType()) == m_orderType ? NodeResult::Succeeded
                                                                               : NodeResult::Failed;
}

bool HaveOrderCondition::restsIdle(const components::BehaviourTreeComponent& tree) const
{
    // Must stay the exact opposite of success in tick, since a sequence uses its first child's
    // answer to decide whether it rests.
    return !tree.currentOrder || static_cast<int32_t>(tree.currentOrder->getType()) != m_orderType;
}

NodeResult AttackingWithTurretCondition::tick(
    components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity, float dt) const
{
    const orders::Order* order = tree.currentOrder.get();
    if (order == nullptr)
        return NodeResult::Failed;
    bool byTurret = false;
    if (order->getType() == orders::OrderType::RangedAttack) {
        const auto& attack = static_cast<const orders::RangedAttackOrder&>(*order);
        byTurret = attack.getFirer() != attack.getEntity();
    } else if (order->getType() == orders::OrderType::AttackHex) {
        const auto& attack = static_cast<const orders::AttackHexOrder&>(*order);
        // An order without a weapon counts as the unit's own attack. With a weapon, an entity that
        // has no ranged weapon component leaves byTurret true.
        if (attack.getWeapon() != nullptr) {
            byTurret = true;
            if (const auto* own = context.entities.getComponent<components::RangedWeaponComponent>(entity)) {
                for (const auto& link : own->links) {
                    if (link.weapon == attack.getWeapon())
                        byTurret = false;
                }
            }
        }
    } else {
        return NodeResult::Failed;
    }
    // With entity 7 and firer 12, byTurret is true: a node with m_turret set succeeds and one
    // without it fails.
    return byTurret == m_turret ? NodeResult::Succeeded : NodeResult::Failed;
}

int32_t orderTypeFromName(const char* name)
{
    for (int32_t type = 0; type <= orders::kOrderTypeCount; ++type) {
        if (orders::orderTypeName(static_cast<orders::OrderType>(type)) == std::string_view(name))
            return type;
    }
    return static_cast<int32_t>(orders::OrderType::Move);
}

bool treeHandlesOrder(const BehaviourNode& node, int32_t orderType)
{
    const auto* children = node.children();
    if (children == nullptr)
        return false;
    for (const auto& child : *children) {
        // A condition is matched here and not descended into. The node passed in is never tested
        // itself, only what lies below it.
        if (child->type() == NodeType::HaveOrder) {
            if (static_cast<const HaveOrderCondition&>(*child).orderType() == orderType)
                return true;
        } else if (treeHandlesOrder(*child, orderType)) {
            return true;
        }
    }
    return false;
}

} // namespace behaviours
