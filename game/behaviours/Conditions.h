// The conditions on the entity's current order.
#pragma once

#include "behaviours/BehaviourNode.h"

namespace behaviours {

// Succeeds when the current order is of its order type (0 to 19).
class HaveOrderCondition final : public BehaviourNode {
public:
    HaveOrderCondition(uint32_t nodeId, int32_t orderType)
        : BehaviourNode(nodeId)
        , m_orderType(orderType)
    {
    }
    NodeType type() const override { return NodeType::HaveOrder; }
    NodeResult tick(components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity,
        float dt) const override;
    bool restsIdle(const components::BehaviourTreeComponent& tree) const override;
    int32_t orderType() const { return m_orderType; }

private:
    int32_t m_orderType;
};

// For a ranged attack or attack-hex order: succeeds when the attack is made by a turret (an inner
// entity, or a weapon not in the entity's own list) exactly when `turret` is set.
class AttackingWithTurretCondition final : public BehaviourNode {
public:
    AttackingWithTurretCondition(uint32_t nodeId, bool turret)
        : BehaviourNode(nodeId)
        , m_turret(turret)
    {
    }
    NodeType type() const override { return NodeType::AttackingWithTurret; }
    NodeResult tick(components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity,
        float dt) const override;

private:
    bool m_turret;
};

// The order type a "HaveOrder" node names: the 19 names and "COUNT"; any other text means Move.
int32_t orderTypeFromName(const char* name);

} // namespace behaviours
