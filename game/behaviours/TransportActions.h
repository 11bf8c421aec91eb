// Moving units into and out of other units and off the map by air: boarding a transport (or
// attaching a leader or a gun, or merging two weakened units), unloading and leaving, an air
// transport fetching a unit, aircraft flying off the map, and an immobilised aircraft crashing.
#pragma once

#include "behaviours/BehaviourNode.h"
#include "behaviours/NodeServices.h"
#include "components/NodeData.h"
#include "staticmodel/Forward.h"

namespace behaviours {

class LoadAction final : public BehaviourNode {
public:
    LoadAction(uint32_t nodeId, const NodeServices& services)
        : BehaviourNode(nodeId)
        , m_services(services)
    {
    }
    NodeType type() const override { return NodeType::Load; }
    NodeResult tick(components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity,
        float dt) const override;

private:
    // The load of one unit; its passengers, freed by a merge, load the same way.
    NodeResult load(BehaviourContext& context, uint32_t entity, float dt) const;
    NodeResult merge(BehaviourContext& context, uint32_t entity, uint32_t into, float dt) const;

    NodeServices m_services;
};

// A transport lands, puts its passengers down and flies off to its side's exit point.
class UnloadAndLeaveAction final : public BehaviourNode {
public:
    using BehaviourNode::BehaviourNode;
    NodeType type() const override { return NodeType::UnloadAndLeave; }
    NodeResult tick(components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity,
        float dt) const override;
};

// An air transport flies to the unit its Load order names, lands beside it, takes it on board and
// climbs away.
class ReturnAndLoadAction final : public BehaviourNode {
public:
    using BehaviourNode::BehaviourNode;
    NodeType type() const override { return NodeType::ReturnAndLoad; }
    NodeResult tick(components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity,
        float dt) const override;
};

struct RemoveByAirActionData final : NodeData {
    bool departing = false; // the departure was signalled
};

class RemoveByAirAction final : public BehaviourNode {
public:
    RemoveByAirAction(uint32_t nodeId, bool airSupport)
        : BehaviourNode(nodeId)
        , m_airSupport(airSupport)
    {
    }
    NodeType type() const override { return NodeType::RemoveByAir; }
    void addEventTypes(EventTypeSet& types) const override;
    // A departure is acted on whenever the tree hears one, with air support or without.
    void addHandledEventTypes(EventTypeSet& types) const override;
    NodeResult tick(components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity,
        float dt) const override;
    void onEvent(const scripting::EventData& event, components::BehaviourTreeComponent& tree,
        BehaviourContext& context, uint32_t entity) const override;
    bool airSupport() const { return m_airSupport; }

private:
    bool m_airSupport;
};

struct CrashActionData final : NodeData {
    float startHeight = 0.0f; // above the ground, where the fall began
    const staticmodel::RangedWeaponSpec* weapon = nullptr; // of the hit that downed it
    uint32_t attacker = 0xFFFFFFFFu;
};

class CrashAction final : public BehaviourNode {
public:
    CrashAction(uint32_t nodeId, const NodeServices& services)
        : BehaviourNode(nodeId)
        , m_services(services)
    {
    }
    NodeType type() const override { return NodeType::Crash; }
    void addEventTypes(EventTypeSet& types) const override;
    NodeResult tick(components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity,
        float dt) const override;
    void onEvent(const scripting::EventData& event, components::BehaviourTreeComponent& tree,
        BehaviourContext& context, uint32_t entity) const override;

private:
    NodeServices m_services;
};

} // namespace behaviours
