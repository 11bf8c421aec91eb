// The node interface every selector, condition and action implements. Nodes are built by the tree
// library, immutable afterwards and shared by every entity using the tree: per-entity state lives
// in node data kept by the entity's behaviour-tree component.
#pragma once

#include "behaviours/NodeType.h"
#include "components/Forward.h"
#include "scripting/Forward.h"

#include <bitset>
#include <cstdint>
#include <memory>
#include <vector>

namespace behaviours {

struct BehaviourContext;

constexpr uint32_t kNoEntity = 0xFFFFFFFFu;
constexpr float kEpsilon = 1.1920929e-7f;

// Event numbers a node wants to hear (the 60 event types).
using EventTypeSet = std::bitset<60>;

class BehaviourNode {
public:
    using Children = std::vector<std::unique_ptr<BehaviourNode>>;

    explicit BehaviourNode(uint32_t nodeId)
        : m_nodeId(nodeId)
    {
    }
    virtual ~BehaviourNode() = default;
    BehaviourNode(const BehaviourNode&) = delete;
    BehaviourNode& operator=(const BehaviourNode&) = delete;

    // Leaves ignore children.
    virtual void addChild(std::unique_ptr<BehaviourNode> child) {}
    // The children in order, or null for a leaf.
    virtual const Children* children() const { return nullptr; }
    virtual NodeType type() const = 0;
    virtual void addEventTypes(EventTypeSet& types) const {}
    // The event types `onEvent` may act on, heard whenever the tree hears them: the node's own
    // unless it acts on more.
    virtual void addHandledEventTypes(EventTypeSet& types) const { addEventTypes(types); }
    virtual NodeResult tick(components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity,
        float dt) const = 0;
    uint32_t nodeId() const { return m_nodeId; }
    // Whether `node` is this node or lies below it.
    virtual bool contains(const BehaviourNode& node) const { return false; }
    virtual void collectNodeTypes(NodeTypeSet& types) const { types.set(static_cast<uint32_t>(type())); }
    virtual void onEvent(const scripting::EventData& event, components::BehaviourTreeComponent& tree,
        BehaviourContext& context, uint32_t entity) const
    {
    }
    // Whether a tick now would fail (or be invalid) and change nothing, whatever else the game
    // holds, for as long as the component's order and node data stay as they are: only then may
    // the tree sleep. A node that reads anything beyond the component says no.
    virtual bool restsIdle(const components::BehaviourTreeComponent& tree) const { return false; }

private:
    uint32_t m_nodeId;
};

// Whether any node below `node` is a "HaveOrder" condition on `orderType`; the node itself is
// never tested.
bool treeHandlesOrder(const BehaviourNode& node, int32_t orderType);

} // namespace behaviours
