// Ranged fire that is not a plain attack order: turning a turret onto the target first, reactive
// fire at enemies moving in view, a volley (or a square) against a charge, and an aircraft's
// bombing run. Each ends by appending a request to the shot table; none resolves combat.
#pragma once

#include "base/Vec2.h"
#include "behaviours/BehaviourNode.h"
#include "behaviours/NodeServices.h"
#include "components/NodeData.h"
#include "staticmodel/Forward.h"

namespace behaviours {

struct AimTurretActionData final : NodeData {
    int32_t target = -1;
    int32_t turretEntity = -1;
    int32_t targetHex = -1;
    int32_t turretIndex = -1; // its place in the unit's child links
    bool initialised = false;
};

class AimTurretAction final : public BehaviourNode {
public:
    using BehaviourNode::BehaviourNode;
    NodeType type() const override { return NodeType::AimTurret; }
    NodeResult tick(components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity,
        float dt) const override;
};

struct OverwatchFireActionData final : NodeData {
    int32_t target = -1;
    int32_t targetHex = -1;
    int32_t firer = -1;
    int32_t weaponIndex = 0;
    bool flag = false;
    int32_t countdown = -1;
};

// Under the modern rules a unit watching the ground fires at an enemy that moves in view, and keeps
// firing at the same target after each hit or miss while it has weapons left.
class OverwatchFireAction final : public BehaviourNode {
public:
    OverwatchFireAction(uint32_t nodeId, const NodeServices& services)
        : BehaviourNode(nodeId)
        , m_services(services)
    {
    }
    NodeType type() const override { return NodeType::OverwatchFire; }
    void addEventTypes(EventTypeSet& types) const override;
    NodeResult tick(components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity,
        float dt) const override;
    void onEvent(const scripting::EventData& event, components::BehaviourTreeComponent& tree,
        BehaviourContext& context, uint32_t entity) const override;

private:
    void checkOverwatch(components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity,
        uint32_t mover) const;
    void reengage(components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity,
        uint32_t target) const;
    void chooseWeapon(components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity,
        uint32_t target, int32_t group) const;

    NodeServices m_services;
};

struct ImpactSupportShootingActionData final : NodeData {
    int32_t charger = -1;
    int32_t chargeHex = -1;
    float delay = -1.0f; // none
    bool formSquare = false;
};

// A unit charged under the horse-and-musket rules turns to the charge and, once the charger is
// close and the unit passes its test, gives it a volley or forms square against cavalry.
class ImpactSupportShootingAction final : public BehaviourNode {
public:
    ImpactSupportShootingAction(uint32_t nodeId, const NodeServices& services)
        : BehaviourNode(nodeId)
        , m_services(services)
    {
    }
    NodeType type() const override { return NodeType::ImpactSupportShooting; }
    void addEventTypes(EventTypeSet& types) const override;
    // Failed while it waits, so that a priority selector goes on to its other children.
    NodeResult tick(components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity,
        float dt) const override;
    void onEvent(const scripting::EventData& event, components::BehaviourTreeComponent& tree,
        BehaviourContext& context, uint32_t entity) const override;

private:
    NodeServices m_services;
};

struct BombingRunActionData final : NodeData {
    int32_t target = -1;
    const staticmodel::Hex* targetHex = nullptr;
    bool released = false;
    float previousDistance = 0.0f;
    bool receding = false;
    int32_t recedingCount = 0;
    bool turning = false;
    ax::Vec2 turnDirection;
    int32_t lastHex = -1;
};

// An aircraft flies over its target, releases its bombs at the distance they need to fall, turns
// back over the map when it overshoots, and ends when its bombs have landed and it is away.
class BombingRunAction final : public BehaviourNode {
public:
    BombingRunAction(uint32_t nodeId, const NodeServices& services)
        : BehaviourNode(nodeId)
        , m_services(services)
    {
    }
    NodeType type() const override { return NodeType::BombingRun; }
    NodeResult tick(components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity,
        float dt) const override;

private:
    NodeServices m_services;
};

} // namespace behaviours
