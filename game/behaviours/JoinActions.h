// A leader joins a unit (the unit takes its "-leader" form and records the leader) or leaves it
// again (the unit returns to its form without "-leader").
#pragma once

#include "behaviours/BehaviourNode.h"
#include "behaviours/NodeServices.h"

namespace behaviours {

class JoinAction final : public BehaviourNode {
public:
    JoinAction(uint32_t nodeId, const NodeServices& services)
        : BehaviourNode(nodeId)
        , m_services(services)
    {
    }
    NodeType type() const override { return NodeType::Join; }
    // Always Succeeded: a join that cannot happen leaves everything as it was.
    NodeResult tick(components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity,
        float dt) const override;

private:
    // Without an order, a computer player's leader picks a unit of its side in its hex.
    uint32_t unitToJoin(BehaviourContext& context, uint32_t leader) const;

    NodeServices m_services;
};

class UnjoinAction final : public BehaviourNode {
public:
    UnjoinAction(uint32_t nodeId, const NodeServices& services)
        : BehaviourNode(nodeId)
        , m_services(services)
    {
    }
    NodeType type() const override { return NodeType::Unjoin; }
    // Ticked on the leader or on the unit; always Succeeded.
    NodeResult tick(components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity,
        float dt) const override;

private:
    NodeServices m_services;
};

} // namespace behaviours
