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

} // namespace

BehaviourTree::BehaviourTree(std::unique_ptr<BehaviourNode> root, std::unique_ptr<BehaviourNode> arrival, std::string name)
    : m_root(std::move(root))
    , m_arrival(std::move(arrival))
    , m_name(std::move(name))
{
    if (m_root) {
        gatherEventTypes(*m_root, m_eventTypes);
        m_root->collectNodeTypes(m_nodeTypes);
    }
}

BehaviourTree::BehaviourTree(std::string name)
    : m_name(std::move(name))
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
    if (m_root && listensTo(static_cast<uint32_t>(event.id())))
        m_root->onEvent(event, tree, context, entity);
}

} // namespace behaviours
