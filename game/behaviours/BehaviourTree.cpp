/*
 * Flattens a node tree, once at construction, into the set of event types it listens to and a list
 * of handling nodes for each type. An event then costs a bit test and one list walk instead of a
 * descent through the tree. The lists point into nodes that m_root owns, so that tree must keep
 * its shape afterwards.
 */
#include "behaviours/BehaviourTree.h"

#include "scripting/EventData.h"

namespace behaviours {

namespace {

void gatherEventTypes(const BehaviourNode& node, EventTypeSet& types)
{
    node.addEventTypes(types);
    if (const auto* children = node.children()) {
        for (const auto& child : *children)
            gatherEventTypes(*child, types);
    }
}

void gatherHandlers(const BehaviourNode& node, std::array<std::vector<const BehaviourNode*>, EventTypeSet().size()>& handlers)
{
    EventTypeSet handled;
    node.addHandledEventTypes(handled);
    for (size_t type = 0; type < handled.size(); ++type)
        if (handled.test(type))
            handlers[type].push_back(&node);
    // Children follow their parent into the lists, which fixes the order of delivery.
    if (const auto* children = node.children()) {
        for (const auto& child : *children)
            gatherHandlers(*child, handlers);
    }
}

} // namespace

BehaviourTree::BehaviourTree(std::unique_ptr<BehaviourNode> root, std::unique_ptr<BehaviourNode> arrival, std::string name)
    : BehaviourTreeIdentity(std::move(name))
    , m_root(std::move(root))
    , m_arrival(std::move(arrival))

{
    if (m_root) {
        gatherEventTypes(*m_root, m_eventTypes);
        gatherHandlers(*m_root, m_handlers);
        m_root->collectNodeTypes(m_nodeTypes);
    }
}

BehaviourTree::BehaviourTree(std::string name)
    : BehaviourTreeIdentity(std::move(name))
{
}

bool BehaviourTree::hasNodeType(NodeType type) const
{
    const auto index = static_cast<uint32_t>(type);
    return index < kNodeTypeCount && m_nodeTypes.test(index);
}

void BehaviourTree::onEvent(const scripting::EventData& event, components::BehaviourTreeComponent& tree,
    BehaviourContext& context, uint32_t entity) const
{
    const auto type = static_cast<uint32_t>(event.id());
    // This also bounds the index into m_handlers. A type that nodes handle but none listens to is
    // dropped here.
    if (!listensTo(type))
        return;
    for (const BehaviourNode* node : m_handlers[type])
        node->onEvent(event, tree, context, entity);
}

} // namespace behaviours
