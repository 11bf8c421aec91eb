// Morale, formation and march rules of the horse-and-musket and ancient eras.
#pragma once

#include "behaviours/BehaviourNode.h"
#include "components/NodeData.h"
#include "behaviours/NodeServices.h"

namespace behaviours {

// Per-unit state, kept on the tree and not in the node; onEvent writes it and tick runs it down.
struct GoUnformedActionData final : NodeData {
    // Negative means idle; zero or more means armed, counted down by dt.
    float timer = -1.0f;
};

// Falls into Unformed order after losing a melee or failing a leadership test, by succeeding once
// the animation has played so that a following morph node acts.
class GoUnformedAction final : public BehaviourNode {
public:
    GoUnformedAction(uint32_t nodeId, const NodeServices& services, bool acceptDisrupted)
        : BehaviourNode(nodeId)
        , m_services(services)
        , m_acceptDisrupted(acceptDisrupted)
    {
    }
    NodeType type() const override { return NodeType::GoUnformed; }
    void addEventTypes(EventTypeSet& types) const override;
    NodeResult tick(components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity,
        float dt) const override;
    bool restsIdle(const components::BehaviourTreeComponent& tree) const override;
    void onEvent(const scripting::EventData& event, components::BehaviourTreeComponent& tree,
        BehaviourContext& context, uint32_t entity) const override;

private:
    // Asked when an event arrives and again when the timer runs out, so a unit that has lost its
    // chance in between fails.
    bool canGoUnformed(const BehaviourContext& context, uint32_t entity) const;

    NodeServices m_services;
    // Lets a unit with morale at 1 of 1 through even when it has no Unformed form to take.
    bool m_acceptDisrupted;
};

// Takes a unit at 1 of 1 morale to 0 and announces it, first giving morale to a unit that has none
// where the mod allows. It succeeds even when nothing changes.
class GoDisruptedAction final : public BehaviourNode {
public:
    GoDisruptedAction(uint32_t nodeId, const NodeServices& services)
        : BehaviourNode(nodeId)
        , m_services(services)
    {
    }
    NodeType type() const override { return NodeType::GoDisrupted; }
    NodeResult tick(components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity,
        float dt) const override;

private:
    NodeServices m_services;
};

struct AutoReformActionData final : NodeData {
    // Ticks left before reforming; negative means idle. It counts ticks and takes no account of
    // dt.
    int32_t countdown = -1;
    // The formation to return to, as the NapoleonicFormation number carried by the event; it has
    // meaning only while the countdown runs.
    int32_t formation = 0;
};

// Back to Line or Column five ticks after a formation taken for a move.
class AutoReformAction final : public BehaviourNode {
public:
    AutoReformAction(uint32_t nodeId, const NodeServices& services)
        : BehaviourNode(nodeId)
        , m_services(services)
    {
    }
    NodeType type() const override { return NodeType::AutoReform; }
    void addEventTypes(EventTypeSet& types) const override;
    NodeResult tick(components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity,
        float dt) const override;
    bool restsIdle(const components::BehaviourTreeComponent& tree) const override;
    void onEvent(const scripting::EventData& event, components::BehaviourTreeComponent& tree,
        BehaviourContext& context, uint32_t entity) const override;

private:
    NodeServices m_services;
};

// Gives back one point of morale, up to the unit's maximum, and uses up a Rally order if the tree
// holds one. It needs no node services, so the base constructor is enough.
class RallyAction final : public BehaviourNode {
public:
    using BehaviourNode::BehaviourNode;
    NodeType type() const override { return NodeType::Rally; }
    NodeResult tick(components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity,
        float dt) const override;
};

// Rolls one die against current morale for leave to force march. It needs a current order and a
// MobilityComponent, and fails without either; otherwise the order is used up whatever the roll.
class ForceMarchRollAction final : public BehaviourNode {
public:
    ForceMarchRollAction(uint32_t nodeId, const NodeServices& services)
        : BehaviourNode(nodeId)
        , m_services(services)
    {
    }
    NodeType type() const override { return NodeType::ForceMarchRoll; }
    NodeResult tick(components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity,
        float dt) const override;

private:
    NodeServices m_services;
};

// Makes a unit that force marched pay for it: a roll of 4 or more costs a point of morale, and
// reaching 0 destroys the unit together with its children. It depends on forceMarched as
// ForceMarchRollAction set it.
class PostForceMarchRollAction final : public BehaviourNode {
public:
    PostForceMarchRollAction(uint32_t nodeId, const NodeServices& services)
        : BehaviourNode(nodeId)
        , m_services(services)
    {
    }
    NodeType type() const override { return NodeType::PostForceMarchRoll; }
    NodeResult tick(components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity,
        float dt) const override;

private:
    NodeServices m_services;
};

} // namespace behaviours
