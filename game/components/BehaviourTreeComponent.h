// The behaviour tree that carries out the entity's orders, with the tree's running state (the
// BehaviourTree component). The running state is never saved: a loaded entity starts its tree
// afresh.
#pragma once

#include "components/NodeData.h"
#include "components/KeyedComponent.h"

#include <cstdint>
#include <memory>

#include <tsl/robin_map.h>

namespace orders {
class Order; // held only: components never call into the orders above them
}

namespace components {

class BehaviourTreeIdentity;

class BehaviourTreeComponent final
    : public keyed::KeyedComponent<BehaviourTreeComponent, ComponentType::BehaviourTree> {
public:
    // Open addressing: every step's ticks look their running state up here.
    using NodeDataMap = tsl::robin_map<uint32_t, std::unique_ptr<behaviours::NodeData>>;

    // "t" (the tree's name, always), "po": true when set.
    static const keyed::Table<BehaviourTreeComponent>& keys();

    BehaviourTreeComponent() = default;
    // Copies `tree` and `orderInProgress`; the copy starts with an empty running state and no order.
    BehaviourTreeComponent(const BehaviourTreeComponent& other);
    BehaviourTreeComponent& operator=(const BehaviourTreeComponent&) = delete;

    // Never equal: the component is written in every save.
    bool equals(const Component&) const override { return false; }

    // Empties the shared node data and both node-data maps.
    void resetRunningState();

    // Whoever changes what the tree reads (its order or node data) wakes it: the behaviour-tree
    // system ticks no sleeping tree.
    void wake() { asleep = false; }

    const BehaviourTreeIdentity* tree = nullptr;           // "t": a behaviours::BehaviourTree
    std::unique_ptr<behaviours::NodeData> sharedNodeData;  // not saved
    NodeDataMap nodeDataById;                              // not saved: per node id
    NodeDataMap nodeDataByType;                            // not saved: per node type
    bool orderInProgress = false;                          // "po": the entity is busy with an order
    std::shared_ptr<orders::Order> currentOrder;           // not saved: the last order dispatched to the entity
    bool halted = false;                                   // not saved: a halted tree takes no orders
    bool asleep = false;                                   // not saved: its tick would do nothing until woken
    std::weak_ptr<orders::Order> tickedOrder;              // not saved: the order its last tick began with
    bool stopped = false;                                  // not saved: cut off for running too long; its
                                                           // tree is not ticked again
};

} // namespace components
