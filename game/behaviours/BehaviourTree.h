// One behaviour tree, read from "data/behaviours/<name>.json", owned by the tree library and
// never freed while the program runs.
#pragma once

#include "behaviours/BehaviourNode.h"
#include "components/BehaviourTreeComponent.h"
#include "components/BehaviourTreeIdentity.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace behaviours {

// Its name comes with components::BehaviourTreeIdentity, which is what the component holds.
class BehaviourTree final : public components::BehaviourTreeIdentity {
public:
    // Gathers the event types of every node of the root's tree and its node types; the arrival
    // tree counts for neither.
    BehaviourTree(std::unique_ptr<BehaviourNode> root, std::unique_ptr<BehaviourNode> arrival, std::string name);
    // A tree with no nodes, for callers that only need a named tree.
    explicit BehaviourTree(std::string name);
    BehaviourTree(const BehaviourTree&) = delete;
    BehaviourTree& operator=(const BehaviourTree&) = delete;

    const BehaviourNode* getRoot() const { return m_root.get(); }
    // Ticked once for an entity spawned into a running game; null when the file has none.
    const BehaviourNode* getArrival() const { return m_arrival.get(); }
    const EventTypeSet& eventTypes() const { return m_eventTypes; }
    bool listensTo(uint32_t eventType) const { return eventType < m_eventTypes.size() && m_eventTypes.test(eventType); }
    // False for 44 (the count) and above.
    bool hasNodeType(NodeType type) const;
    bool hasNodeType(uint32_t type) const { return hasNodeType(static_cast<NodeType>(type)); }
    // Hands the event, when the tree listens to its type, to the nodes that act on that type in
    // the order the root's tree would forward it to them.
    void onEvent(const scripting::EventData& event, components::BehaviourTreeComponent& tree,
        BehaviourContext& context, uint32_t entity) const;
    // Whether the root's tree has a "HaveOrder" condition on the order type.
    bool handlesOrder(int32_t orderType) const { return m_root && treeHandlesOrder(*m_root, orderType); }

private:
    std::unique_ptr<BehaviourNode> m_root;
    std::unique_ptr<BehaviourNode> m_arrival;
    EventTypeSet m_eventTypes;
    NodeTypeSet m_nodeTypes;
    // For each event type, its handling nodes in depth-first order, children in order.
    std::array<std::vector<const BehaviourNode*>, EventTypeSet().size()> m_handlers;
};

// The tree a BehaviourTree component holds (the component sees only its identity), or null.
inline const BehaviourTree* treeOf(const components::BehaviourTreeComponent& component)
{
    return static_cast<const BehaviourTree*>(component.tree);
}

} // namespace behaviours
