// One behaviour tree, read from "data/behaviours/<name>.json", owned by the tree library and
// never freed while the program runs.
#pragma once

#include "behaviours/BehaviourNode.h"

#include <memory>
#include <string>

namespace behaviours {

class BehaviourTree {
public:
    // Gathers the event types of every node of the root's tree and its node types; the arrival
    // tree counts for neither.
    BehaviourTree(std::unique_ptr<BehaviourNode> root, std::unique_ptr<BehaviourNode> arrival, std::string name);
    // A tree with no nodes, for callers that only need a named tree.
    explicit BehaviourTree(std::string name);
    BehaviourTree(const BehaviourTree&) = delete;
    BehaviourTree& operator=(const BehaviourTree&) = delete;

    // The file name without folder and extension; saved entities name their tree by it.
    const std::string& name() const { return m_name; }
    const BehaviourNode* getRoot() const { return m_root.get(); }
    // Ticked once for an entity spawned into a running game; null when the file has none.
    const BehaviourNode* getArrival() const { return m_arrival.get(); }
    const EventTypeSet& eventTypes() const { return m_eventTypes; }
    bool listensTo(uint32_t eventType) const { return eventType < m_eventTypes.size() && m_eventTypes.test(eventType); }
    // False for 44 (the count) and above.
    bool hasNodeType(NodeType type) const;
    bool hasNodeType(uint32_t type) const { return hasNodeType(static_cast<NodeType>(type)); }
    // Forwards the event to the root when the tree listens to its type.
    void onEvent(const scripting::EventData& event, components::BehaviourTreeComponent& tree,
        BehaviourContext& context, uint32_t entity) const;
    // Whether the root's tree has a "HaveOrder" condition on the order type.
    bool handlesOrder(int32_t orderType) const { return m_root && treeHandlesOrder(*m_root, orderType); }

private:
    std::unique_ptr<BehaviourNode> m_root;
    std::unique_ptr<BehaviourNode> m_arrival;
    std::string m_name;
    EventTypeSet m_eventTypes;
    NodeTypeSet m_nodeTypes;
};

} // namespace behaviours
