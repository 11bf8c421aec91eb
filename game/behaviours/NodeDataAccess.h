// Get-or-create access to the node data an entity's behaviour-tree component keeps: by node id
// for data of one node, by node type for data all nodes of a type share.
#pragma once

#include "behaviours/NodeData.h"
#include "behaviours/NodeType.h"
#include "components/BehaviourTreeComponent.h"

#include <memory>

namespace behaviours {

template <typename T>
T* findDataByType(const components::BehaviourTreeComponent& tree, NodeType type)
{
    // Most units at rest keep no node data: skip hashing the key then.
    if (tree.nodeDataByType.empty())
        return nullptr;
    const auto it = tree.nodeDataByType.find(static_cast<uint32_t>(type));
    return it == tree.nodeDataByType.end() ? nullptr : static_cast<T*>(it->second.get());
}

template <typename T>
T& dataByType(components::BehaviourTreeComponent& tree, NodeType type)
{
    auto& slot = tree.nodeDataByType[static_cast<uint32_t>(type)];
    if (!slot)
        slot = std::make_unique<T>();
    return static_cast<T&>(*slot);
}

template <typename T>
T* findDataById(const components::BehaviourTreeComponent& tree, uint32_t nodeId)
{
    if (tree.nodeDataById.empty())
        return nullptr;
    const auto it = tree.nodeDataById.find(nodeId);
    return it == tree.nodeDataById.end() ? nullptr : static_cast<T*>(it->second.get());
}

template <typename T>
T& dataById(components::BehaviourTreeComponent& tree, uint32_t nodeId)
{
    auto& slot = tree.nodeDataById[nodeId];
    if (!slot)
        slot = std::make_unique<T>();
    return static_cast<T&>(*slot);
}

} // namespace behaviours
