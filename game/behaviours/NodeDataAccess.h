// Get-or-create access to the node data an entity's behaviour-tree component keeps: by node id
// for data of one node, by node type for data all nodes of a type share. Access that may change
// the data (anything but a look-up through a const component) wakes the tree, so that a sleeping
// tree is ticked again once its data is written.
#pragma once

#include "components/NodeData.h"
#include "behaviours/NodeType.h"
#include "components/BehaviourTreeComponent.h"

#include <memory>

namespace behaviours {

namespace nodedata {

using Map = components::BehaviourTreeComponent::NodeDataMap;

template <typename T>
const T* find(const Map& map, uint32_t key)
{
    // Most units at rest keep no node data: skip hashing the key then.
    if (map.empty())
        return nullptr;
    const auto it = map.find(key);
    return it == map.end() ? nullptr : static_cast<const T*>(it->second.get());
}

template <typename T>
T* findWaking(components::BehaviourTreeComponent& tree, const T* found)
{
    if (found != nullptr)
        tree.wake();
    return const_cast<T*>(found);
}

template <typename T>
T& getWaking(components::BehaviourTreeComponent& tree, Map& map, uint32_t key)
{
    tree.wake();
    auto& slot = map[key];
    if (!slot)
        slot = std::make_unique<T>();
    return static_cast<T&>(*slot);
}

} // namespace nodedata

template <typename T>
const T* findDataByType(const components::BehaviourTreeComponent& tree, NodeType type)
{
    return nodedata::find<T>(tree.nodeDataByType, static_cast<uint32_t>(type));
}

template <typename T>
T* findDataByType(components::BehaviourTreeComponent& tree, NodeType type)
{
    return nodedata::findWaking(tree, nodedata::find<T>(tree.nodeDataByType, static_cast<uint32_t>(type)));
}

template <typename T>
T& dataByType(components::BehaviourTreeComponent& tree, NodeType type)
{
    return nodedata::getWaking<T>(tree, tree.nodeDataByType, static_cast<uint32_t>(type));
}

template <typename T>
const T* findDataById(const components::BehaviourTreeComponent& tree, uint32_t nodeId)
{
    return nodedata::find<T>(tree.nodeDataById, nodeId);
}

template <typename T>
T* findDataById(components::BehaviourTreeComponent& tree, uint32_t nodeId)
{
    return nodedata::findWaking(tree, nodedata::find<T>(tree.nodeDataById, nodeId));
}

template <typename T>
T& dataById(components::BehaviourTreeComponent& tree, uint32_t nodeId)
{
    return nodedata::getWaking<T>(tree, tree.nodeDataById, nodeId);
}

} // namespace behaviours
