// The flow of a battle carried out in the turn counter's tree (start of the game, the side turns
// and their start-of-turn rolls, the pre-game deployment, resignation, action points) and the two
// unit actions of that flow (placing a unit, leaving the game).
#pragma once

#include "behaviours/BehaviourNode.h"
#include "components/Forward.h"
#include "components/NodeData.h"
#include "behaviours/NodeServices.h"
#include "state/Forward.h"

#include <vector>

namespace behaviours {

// The side entities in ascending id order, rotated to begin with the first side "fs".
std::vector<uint32_t> sideTurnOrder(const state::EntityManager& entities, const components::TurnCounterComponent& counter);

// Takes the services argument like its sibling nodes but keeps none of it, so its tick has just
// the tree, the context and the entity to work with.
class StartGameAction final : public BehaviourNode {
public:
    StartGameAction(uint32_t nodeId, const NodeServices& services)
        : BehaviourNode(nodeId)
    {
    }
    NodeType type() const override { return NodeType::StartGame; }
    NodeResult tick(components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity,
        float dt) const override;
};

// Per-run memory of the end-turn node. Tick is const and the node object holds no progress of its
// own, so anything that must survive from one tick to the next belongs here.
struct EndTurnActionData final : NodeData {
    // Starts false, so a fresh run begins without waiting on aircraft.
    bool waitingForDepartures = false;
};

// Ends a side's turn through separate steps. The cleanup steps are public and const, so they can
// also be called outside this node's tick. Apart from the services the node stores nothing; the
// wait flag lives in EndTurnActionData.
class EndTurnAction final : public BehaviourNode {
public:
    EndTurnAction(uint32_t nodeId, const NodeServices& services)
        : BehaviourNode(nodeId)
        , m_services(services)
    {
    }
    NodeType type() const override { return NodeType::EndTurn; }
    NodeResult tick(components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity,
        float dt) const override;

    // The steps of ending a turn, each for the side that ended it.
    void removeSmoke(BehaviourContext& context) const;
    // Takes the side explicitly, as do the two steps after it, whereas removeSmoke takes none and
    // so is not limited to one side by its arguments.
    void applyCautious(BehaviourContext& context, uint32_t side) const;
    void recoverFromSuppression(BehaviourContext& context, uint32_t side) const;
    void resetTurnState(BehaviourContext& context, uint32_t side) const;

private:
    // The one private step that reports back; the arrivals step returns nothing.
    bool airSupportDepartures(BehaviourContext& context, uint32_t side) const;
    // Receives the counter by mutable reference, so a caller must not assume that values read from
    // it earlier still hold afterwards.
    void endTurn(BehaviourContext& context, components::TurnCounterComponent& counter) const;
    void rollReserves(BehaviourContext& context, components::TurnCounterComponent& counter, uint32_t side) const;
    void airSupportArrivals(BehaviourContext& context, uint32_t side) const;

    // Held by value, so the node keeps its own copy of the services struct it was built with.
    NodeServices m_services;
};

// Drops the services argument, unlike EndTurnAction, and so has no stored state beyond the base
// node.
class EndPhaseAction final : public BehaviourNode {
public:
    EndPhaseAction(uint32_t nodeId, const NodeServices& services)
        : BehaviourNode(nodeId)
    {
    }
    NodeType type() const override { return NodeType::EndPhase; }
    NodeResult tick(components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity,
        float dt) const override;
};

// Works from events as well as from ticks: it is the one node here that overrides addEventTypes
// and onEvent. Both paths are const, so the points themselves have to be kept in components.
class PointsDeterminationAction final : public BehaviourNode {
public:
    PointsDeterminationAction(uint32_t nodeId, const NodeServices& services)
        : BehaviourNode(nodeId)
        , m_services(services)
    {
    }
    NodeType type() const override { return NodeType::PointsDetermination; }
    // Must stay in step with onEvent: a type handled there but not added here would not be
    // announced by this node.
    void addEventTypes(EventTypeSet& types) const override;
    NodeResult tick(components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity,
        float dt) const override;
    void onEvent(const scripting::EventData& event, components::BehaviourTreeComponent& tree,
        BehaviourContext& context, uint32_t entity) const override;

private:
    // Sets the points of every action-point holder of the side; false when it has none.
    bool determine(BehaviourContext& context, uint32_t side, uint32_t phasingSide) const;

    NodeServices m_services;
};

// Keeps the services for its tick, unlike DeploymentAction below, which discards them.
class PreGameDeploymentAction final : public BehaviourNode {
public:
    PreGameDeploymentAction(uint32_t nodeId, const NodeServices& services)
        : BehaviourNode(nodeId)
        , m_services(services)
    {
    }
    NodeType type() const override { return NodeType::PreGameDeployment; }
    NodeResult tick(components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity,
        float dt) const override;

private:
    NodeServices m_services;
};

// Places a single unit, so the entity passed to tick is the unit's own and not the turn counter.
class DeploymentAction final : public BehaviourNode {
public:
    DeploymentAction(uint32_t nodeId, const NodeServices& services)
        : BehaviourNode(nodeId)
    {
    }
    NodeType type() const override { return NodeType::Deployment; }
    NodeResult tick(components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity,
        float dt) const override;
};

// Inherits the base constructors, so it is built without services, and whatever creates the nodes
// must use that shorter argument list.
class ResignAction final : public BehaviourNode {
public:
    using BehaviourNode::BehaviourNode;
    NodeType type() const override { return NodeType::Resign; }
    NodeResult tick(components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity,
        float dt) const override;
};

// Also built through the inherited constructors; unlike resignation it runs for a unit.
class LeaveGameAction final : public BehaviourNode {
public:
    using BehaviourNode::BehaviourNode;
    NodeType type() const override { return NodeType::LeaveGame; }
    NodeResult tick(components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity,
        float dt) const override;
};

} // namespace behaviours
