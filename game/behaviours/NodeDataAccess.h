// Get-or-create access to the node data an entity's behaviour-tree component keeps: by node id
// for data of one node, by node type for data all nodes of a type share. Access that may change
// the data (anything but a look-up through a const component) wakes the tree, so that a sleeping
// tree is ticked again once its data is written.
#pragma once

#include "components/NodeData.h"
#include "behaviours/NodeType.h"
#include "components/BehaviourTreeComponent.h"

#include <memory>
#include <utility>

namespace behaviours {

template <typename T>
const T* findDataByType(const components::BehaviourTreeComponent& tree, NodeType type)
{
    // Most units at rest keep no node data: skip hashing the key then.
    if (tree.nodeDataByType.empty())
        return nullptr;
    const auto it = tree.nodeDataByType.find(static_cast<uint32_t>(type));
    return it == tree.nodeDataByType.end() ? nullptr : static_cast<const T*>(it->second.get());
}

template <typename T>
T* findDataByType(components::BehaviourTreeComponent& tree, NodeType type)
{
    const T* found = findDataByType<T>(std::as_const(tree), type);
    if (found != nullptr)
        tree.wake();
    return const_cast<T*>(found);
}

template <typename T>
T& dataByType(components::BehaviourTreeComponent& tree, NodeType type)
{
    tree.wake();
    auto& slot = tree.nodeDataByType[static_cast<uint32_t>(type)];
    if (!slot)
        slot = std::make_unique<T>();
    return static_cast<T&>(*slot);
}

template <typename T>
const T* findDataById(const components::BehaviourTreeComponent& tree, uint32_t nodeId)
{
    if (tree.nodeDataById.empty())
        return nullptr;
    const auto it = tree.nodeDataById.find(nodeId);
    return it == tree.nodeDataById.end() ? nullptr : static_cast<const T*>(it->second.get());
}

template <typename T>
T* findDataById(components::BehaviourTreeComponent& tree, uint32_t nodeId)
{
    const T* found = findDataById<T>(std::as_const(tree), nodeId);
    if (found != nullptr)
        tree.wake();
    return const_cast<T*>(found);
}

template <typename T>
T& dataById(components::BehaviourTreeComponent& tree, uint32_t nodeId)
{
    tree.wake();
    auto& slot = tree.nodeDataById[nodeId];
    if (!slot)
        slot = std::make_unique<T>();
    return static_cast<T&>(*slot);
}

} // namespace behaviours
