// Ranged and close attacks: waiting out the animation, then handing the shot or the melee to the
// weapon systems through the request tables.
#pragma once

#include "behaviours/BehaviourNode.h"
#include "components/NodeData.h"
#include "behaviours/NodeServices.h"

#include <vector>

namespace orders {
class AttackHexOrder;
class RangedAttackOrder;
} // namespace orders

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
    // A shot at a unit: the flash or the pre-fire, the wait, then the request. `duration` and
    // `release` are the shooting animation's length and release moment.
    NodeResult tickRangedAttack(components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity,
        float dt, const orders::RangedAttackOrder& attack, float duration, float release) const;
    // A shot at a hex: the same, fired by the last figure carrying the weapon.
    NodeResult tickAttackHex(components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity,
        float dt, const orders::AttackHexOrder& attack, float duration, float release) const;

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

struct AdvanceOrRecoilActionData final : NodeData {
    std::vector<int32_t> recoilRoute;
    std::vector<int32_t> advanceRoute;
    // The close-combat result waiting for the next tick (attacker -1: none).
    int32_t hexIndex = 0;
    int32_t attacker = -1;
    int32_t defender = -1;
    int32_t attackerHits = 0;
    int32_t defenderHits = 0;
};

// After a melee the attacker advances into the won hex, recoils along its charge path, or pursues
// a defender that routed away; it hands the route to the path-move node that follows it.
class AdvanceOrRecoilAction final : public BehaviourNode {
public:
    AdvanceOrRecoilAction(uint32_t nodeId, const NodeServices& services, bool recoil)
        : BehaviourNode(nodeId)
        , m_services(services)
        , m_recoil(recoil)
    {
    }
    NodeType type() const override { return NodeType::AdvanceOrRecoil; }
    void addEventTypes(EventTypeSet& types) const override;
    NodeResult tick(components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity,
        float dt) const override;
    bool restsIdle(const components::BehaviourTreeComponent& tree) const override;
    void onEvent(const scripting::EventData& event, components::BehaviourTreeComponent& tree,
        BehaviourContext& context, uint32_t entity) const override;

private:
    void resolve(AdvanceOrRecoilActionData& data, BehaviourContext& context, uint32_t entity) const;
    void recoil(AdvanceOrRecoilActionData& data, BehaviourContext& context, uint32_t entity) const;
    void pursue(const scripting::EventData& event, components::BehaviourTreeComponent& tree,
        BehaviourContext& context, uint32_t entity) const;
    // Whether the unit's movement ability lets it step from one hex into the other.
    bool mayTraverse(BehaviourContext& context, uint32_t entity, int32_t fromHex, int32_t toHex) const;

    NodeServices m_services;
    bool m_recoil;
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
