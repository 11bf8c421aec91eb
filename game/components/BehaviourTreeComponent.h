// The behaviour tree that carries out the entity's orders, with the tree's running state (the
// BehaviourTree component). The running state is never saved: a loaded entity starts its tree
// afresh.
#pragma once

#include "behaviours/NodeData.h"
#include "components/Component.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace behaviours {
class BehaviourTree;
}

namespace components {

class BehaviourTreeComponent final : public Component {
public:
    using NodeDataMap = std::unordered_map<uint32_t, std::unique_ptr<behaviours::NodeData>>;

    static constexpr ComponentType kType = ComponentType::BehaviourTree;
    ComponentType type() const override { return kType; }
    // Copies `tree` and `orderInProgress`; the copy starts with an empty running state.
    std::unique_ptr<Component> clone() const override;
    // Never equal: the component is written in every save.
    bool equals(const Component&) const override { return false; }

    // Empties the shared node data and both node-data maps.
    void resetRunningState();

    const behaviours::BehaviourTree* tree = nullptr;       // "t", written as the tree's name
    std::unique_ptr<behaviours::NodeData> sharedNodeData;  // not saved
    NodeDataMap nodeDataById;                              // not saved: per node id
    NodeDataMap nodeDataByType;                            // not saved: per node type
    bool orderInProgress = false;                          // "po": the entity is busy with an order
};

} // namespace components
