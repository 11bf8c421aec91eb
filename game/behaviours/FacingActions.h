// Turning or placing a unit without moving it along a route: towards its order's target, towards
// whoever attacks it, a vessel towards land, and back to its hex centre.
#pragma once

#include "behaviours/BehaviourNode.h"
#include "components/NodeData.h"
#include "behaviours/NodeServices.h"

#include <string>

namespace behaviours {

struct FaceTargetActionData final : NodeData {
    int32_t target = 0;
    bool started = false;
    float angle = 0.0f;
};

class FaceTargetAction final : public BehaviourNode {
public:
    FaceTargetAction(uint32_t nodeId, const NodeServices& services)
        : BehaviourNode(nodeId)
        , m_services(services)
    {
    }
    NodeType type() const override { return NodeType::FaceTarget; }
    NodeResult tick(components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity,
        float dt) const override;

private:
    NodeServices m_services;
};

struct FaceAttackerActionData final : NodeData {
    bool active = false;
    float pointX = 0.0f;
    float pointY = 0.0f;
    float pointZ = 0.0f;
};

// Turns a unit towards whoever shot at it (hit or missed) or is charging it.
class FaceAttackerAction final : public BehaviourNode {
public:
    FaceAttackerAction(uint32_t nodeId, const NodeServices& services)
        : BehaviourNode(nodeId)
        , m_services(services)
    {
    }
    NodeType type() const override { return NodeType::FaceAttacker; }
    // Hit and Miss reach the node through its own tree, for the victim only: the node holds no
    // subscription that could outlive the event manager.
    void addEventTypes(EventTypeSet& types) const override;
    NodeResult tick(components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity,
        float dt) const override;
    bool restsIdle(const components::BehaviourTreeComponent& tree) const override;
    void onEvent(const scripting::EventData& event, components::BehaviourTreeComponent& tree,
        BehaviourContext& context, uint32_t entity) const override;

private:
    void shotAt(components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t victim,
        uint32_t shooter, bool indirect, const std::string& weaponName) const;
    void charged(components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity,
        uint32_t mover) const;

    NodeServices m_services;
};

class FaceShoreAction final : public BehaviourNode {
public:
    using BehaviourNode::BehaviourNode;
    NodeType type() const override { return NodeType::FaceShore; }
    NodeResult tick(components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity,
        float dt) const override;
};

class SetBackAction final : public BehaviourNode {
public:
    using BehaviourNode::BehaviourNode;
    NodeType type() const override { return NodeType::SetBack; }
    NodeResult tick(components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity,
        float dt) const override;
};

} // namespace behaviours
