// The two selectors and the script condition: the nodes that decide which action runs.
#pragma once

#include "behaviours/BehaviourNode.h"
#include "behaviours/NodeData.h"

#include <string>

namespace behaviours {

// Shared by both selectors: children in order, searched by `contains`, asked for their node types
// and handed every event.
class CompositeNode : public BehaviourNode {
public:
    using BehaviourNode::BehaviourNode;
    void addChild(std::unique_ptr<BehaviourNode> child) override { m_children.push_back(std::move(child)); }
    const Children* children() const override { return &m_children; }
    bool contains(const BehaviourNode& node) const override;
    void collectNodeTypes(NodeTypeSet& types) const override;
    void onEvent(const scripting::EventData& event, components::BehaviourTreeComponent& tree,
        BehaviourContext& context, uint32_t entity) const override;

protected:
    Children m_children;
};

// Ticks its children in order until one is running or succeeds; starts from the first child at
// every tick, so a higher-priority branch pre-empts a lower one that is running.
class PrioritySelector final : public CompositeNode {
public:
    using CompositeNode::CompositeNode;
    NodeType type() const override { return NodeType::Priority; }
    NodeResult tick(components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity,
        float dt) const override;
};

struct SequenceSelectorData final : NodeData {
    int32_t runningIndex = -1;
};

// Ticks its children in order while they succeed, resuming at a running child on the next step.
class SequenceSelector final : public CompositeNode {
public:
    SequenceSelector(uint32_t nodeId, bool ignoreChildSequenceFailure)
        : CompositeNode(nodeId)
        , m_ignoreChildSequenceFailure(ignoreChildSequenceFailure)
    {
    }
    NodeType type() const override { return NodeType::Sequence; }
    NodeResult tick(components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity,
        float dt) const override;
    bool ignoresChildSequenceFailure() const { return m_ignoreChildSequenceFailure; }

private:
    bool m_ignoreChildSequenceFailure;
};

// Consumes one signal from the named entity set: succeeds once per time the entity was put in.
class ScriptCondition final : public BehaviourNode {
public:
    ScriptCondition(uint32_t nodeId, std::string command)
        : BehaviourNode(nodeId)
        , m_command(std::move(command))
    {
    }
    NodeType type() const override { return NodeType::Script; }
    NodeResult tick(components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity,
        float dt) const override;
    const std::string& command() const { return m_command; }

private:
    std::string m_command;
};

} // namespace behaviours
