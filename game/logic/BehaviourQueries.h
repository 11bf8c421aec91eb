// What the rules, orders and combat code ask of the behaviour trees, which sit above them: whether
// a tree takes an order kind, whether it holds a node type, which form the morph behaviour would
// turn a unit into, and what the order a unit carries out is. The behaviours folder answers.
#pragma once

#include "components/Forward.h"
#include "logic/OrderType.h"

#include <cstdint>
#include <string_view>

namespace logic {

class BehaviourQueries {
public:
    // The tree is the one a BehaviourTree component holds (a behaviours::BehaviourTree, seen here
    // only by its identity).
    // Whether the tree holds a HaveOrder condition on `orderType`; false for a null tree.
    virtual bool treeHandlesOrder(const components::BehaviourTreeIdentity* tree, logic::OrderType orderType) const = 0;
    // Whether the tree holds a node of that type ("BombingRun", "FaceAttacker"); false for a null tree.
    virtual bool hasNodeType(const components::BehaviourTreeIdentity* tree, std::string_view nodeType) const = 0;
    // The blueprint the morph behaviour would turn the unit into, null when it has none.
    virtual const components::Blueprint* findMorphTarget(uint32_t entity) const = 0;
    // Whether the order the unit's BehaviourTree holds is of `orderType` (a Charge: closing fire).
    virtual bool hasPendingOrder(uint32_t entity, logic::OrderType orderType) const = 0;
    // Whether the unit's current order is a Move order with its extra-allowance flag set.
    virtual bool hasFlaggedMoveOrder(uint32_t entity) const = 0;

protected:
    ~BehaviourQueries() = default;
};

} // namespace logic
