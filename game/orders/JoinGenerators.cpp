// Joins and unjoins. A leader (Quality "l") attaches to a host of its side in its hex: the host's
// ChildLinks "leader" names it and the leader's ParentLink names the host.
#include "orders/CandidateGenerators.h"

#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/QualityComponent.h"
#include "logic/BehaviourQueries.h"
#include "logic/PositionInfo.h"
#include "orders/GeneratorSupport.h"
#include "orders/JoinOrder.h"
#include "orders/UnitOrders.h"
#include "state/EntityManager.h"

namespace orders {

namespace {

using components::ComponentType;

bool isLeader(const state::EntityManager& entities, uint32_t id)
{
    const auto* quality = entities.getComponent<components::QualityComponent>(id);
    return quality != nullptr && quality->l;
}

// A ParentLink alone is not enough: with kNoEntity as its parent the unit counts as free.
bool isAttached(const state::EntityManager& entities, uint32_t id)
{
    const auto* parent = entities.getComponent<components::ParentLinkComponent>(id);
    return parent != nullptr && parent->parent != kNoEntity;
}

// ChildLinks "leader" of the unit, or none without ChildLinks (which then cannot host).
bool hostsLeader(const state::EntityManager& entities, uint32_t id, bool& canHost)
{
    // False can mean that there is no leader yet or that the unit cannot have one; `canHost` tells
    // the two apart.
    const auto* links = entities.getComponent<components::ChildLinksComponent>(id);
    canHost = links != nullptr;
    return links != nullptr && links->leader != kNoEntity;
}

// The unit stands on a hex and, with a tree, its tree takes `type`.
bool mayTake(uint32_t unit, OrderType type, const OrderServices& services)
{
    if (services.positions.getHex(unit) == nullptr)
        return false;
    // A missing tree does not stop the unit here, unlike in the melee and charge generators.
    const auto* tree = services.entities.getComponent<components::BehaviourTreeComponent>(unit);
    return tree == nullptr || services.behaviours.treeHandlesOrder(tree->tree, type);
}

} // namespace

// Works from either end of the pair: a leader looks for hosts in its hex and a host looks for
// leaders.
void addPossibleJoins(uint32_t unit, const OrderServices& services, PossibleOrderList& out)
{
    const state::EntityManager& entities = services.entities;
    if (!mayTake(unit, OrderType::Join, services))
        return;
    const bool leader = isLeader(entities, unit);
    bool canHost = false;
    const bool hosting = hostsLeader(entities, unit, canHost);
    // A leader drops out when it is already attached. Any other unit drops out when it has no
    // ChildLinks or already has a leader.
    if (leader ? isAttached(entities, unit) : (!canHost || hosting))
        return;

    std::vector<uint32_t> inHex;
    services.positions.findEntitiesInHex(services.positions.getHexIndex(unit),
        components::componentBit(ComponentType::Allegiance) | components::componentBit(ComponentType::Selectable), inHex);
    // The list can include the unit itself, so a join needs at least two entries.
    if (inHex.size() < 2)
        return;
    const uint32_t side = sideOf(entities, unit);
    for (const uint32_t other : inHex) {
        if (other == unit || sideOf(entities, other) != side)
            continue;
        const bool otherLeader = isLeader(entities, other);
        // Two leaders cannot join each other, and two units without a leader between them match
        // neither branch below.
        if (leader && otherLeader)
            continue;
        if (leader) {
            bool otherCanHost = false;
            if (!hostsLeader(entities, other, otherCanHost) && otherCanHost)
                out.push_back(std::make_shared<PossibleJoin>(std::make_shared<JoinOrder>(unit, other),
                    static_cast<int32_t>(unit), static_cast<int32_t>(other)));
        } else if (otherLeader) {
            // The leader goes first here too. For leader 7 and host 12, both units are offered the
            // same JoinOrder(7, 12).
            out.push_back(std::make_shared<PossibleJoin>(std::make_shared<JoinOrder>(other, unit),
                static_cast<int32_t>(other), static_cast<int32_t>(unit)));
        }
    }
}

// Needs no search of the hex, because the links already show whether the unit is part of a pair.
void addPossibleUnjoins(uint32_t unit, const OrderServices& services, PossibleOrderList& out)
{
    const state::EntityManager& entities = services.entities;
    if (!mayTake(unit, OrderType::Unjoin, services))
        return;
    bool canHost = false;
    // A leader is asked for its parent and any other unit for its leader, so either half of a pair
    // can end it. The order names the unit that was asked.
    const bool offered = isLeader(entities, unit) ? isAttached(entities, unit) : hostsLeader(entities, unit, canHost);
    if (offered)
        out.push_back(std::make_shared<PossibleOrder>(std::make_shared<UnjoinOrder>(unit)));
}

} // namespace orders
