// The behaviour trees' answers to the rules, orders and combat code below them.
#pragma once

#include "behaviours/NodeServices.h"
#include "logic/BehaviourQueries.h"
#include "state/Forward.h"

namespace behaviours {

// Implements the BehaviourQueries interface, so that code knowing just the interface can ask about
// trees and pending orders. Its methods are const and it keeps no state beyond the two members.
class TreeQueries final : public logic::BehaviourQueries {
public:
    TreeQueries(const state::EntityManager& entities, const NodeServices& services)
        : m_entities(entities)
        , m_services(services)
    {
    }
    bool treeHandlesOrder(const components::BehaviourTreeIdentity* tree, orders::OrderType orderType) const override;
    bool hasNodeType(const components::BehaviourTreeIdentity* tree, std::string_view nodeType) const override;
    const components::Blueprint* findMorphTarget(uint32_t entity) const override;
    bool hasPendingOrder(uint32_t entity, orders::OrderType orderType) const override;
    bool hasFlaggedMoveOrder(uint32_t entity) const override;

private:
    // Held by reference, so the entity manager must outlive this object; the services are held by
    // value.
    const state::EntityManager& m_entities;
    NodeServices m_services;
};

} // namespace behaviours
