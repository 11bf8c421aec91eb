// The two selectors and the script condition: the nodes that decide which action runs.
#pragma once

#include "behaviours/BehaviourNode.h"
#include "components/NodeData.h"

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

class SequenceSelector;

// Ticks its children in order until one is running or succeeds; starts from the first child at
// every tick, so a higher-priority branch pre-empts a lower one that is running.
class PrioritySelector final : public CompositeNode {
public:
    using CompositeNode::CompositeNode;
    void addChild(std::unique_ptr<BehaviourNode> child) override;
    NodeType type() const override { return NodeType::Priority; }
    NodeResult tick(components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity,
        float dt) const override;
    bool restsIdle(const components::BehaviourTreeComponent& tree) const override;

private:
    // Per child, the child as a sequence, or null: a sequence that would fail on its order
    // condition is passed over without its tick.
    std::vector<const SequenceSelector*> m_sequences;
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
    void addChild(std::unique_ptr<BehaviourNode> child) override;
    NodeType type() const override { return NodeType::Sequence; }
    NodeResult tick(components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity,
        float dt) const override;
    // No running child to resume, and a first child that fails at rest ends the sequence there.
    bool restsIdle(const components::BehaviourTreeComponent& tree) const override;
    bool ignoresChildSequenceFailure() const { return m_ignoreChildSequenceFailure; }
    // Whether a tick would fail at once, acting on nothing and storing nothing: no running child
    // to resume, and a first child "HaveOrder" condition that the current order does not meet.
    bool failsOnOrder(const components::BehaviourTreeComponent& tree) const;

private:
    static constexpr int32_t kNoOrderCondition = -1;

    bool m_ignoreChildSequenceFailure;
    // The order type of the first child when that is a "HaveOrder" condition.
    int32_t m_orderCondition = kNoOrderCondition;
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
