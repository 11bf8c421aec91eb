// Ranged and close attacks: waiting out the animation, then handing the shot or the melee to the
// weapon systems through the request tables.
#pragma once

#include "behaviours/BehaviourNode.h"
#include "components/NodeData.h"
#include "behaviours/NodeServices.h"

#include <vector>

namespace behaviours {

struct RangedAttackActionData final : NodeData {
    float elapsed = 0.0f;
    float fireAt = 0.0f;
    float endAt = -1.0f; // idle
    int32_t postAttackCountdown = -1;
};

class RangedAttackAction final : public BehaviourNode {
public:
    RangedAttackAction(uint32_t nodeId, const NodeServices& services)
        : BehaviourNode(nodeId)
        , m_services(services)
    {
    }
    NodeType type() const override { return NodeType::RangedAttack; }
    NodeResult tick(components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity,
        float dt) const override;

private:
    NodeServices m_services;
};

struct CloseAttackActionData final : NodeData {
    float timer = -1.0f; // not started
    bool done = false;
};

class CloseAttackAction final : public BehaviourNode {
public:
    using BehaviourNode::BehaviourNode;
    NodeType type() const override { return NodeType::CloseAttack; }
    NodeResult tick(components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity,
        float dt) const override;
};

struct DoorOpenCloseActionData final : NodeData {
    float timeLeft = 0.0f; // seconds x 10, as the game counts time
};

class DoorOpenCloseAction final : public BehaviourNode {
public:
    DoorOpenCloseAction(uint32_t nodeId, bool open)
        : BehaviourNode(nodeId)
        , m_open(open)
    {
    }
    NodeType type() const override { return NodeType::DoorOpenClose; }
    NodeResult tick(components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity,
        float dt) const override;

private:
    bool m_open;
};

} // namespace behaviours
