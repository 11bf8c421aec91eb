/*
 * Implements the move order's text, comparison and step table, and decides whether the unit stays
 * selected once the order is issued. That decision runs from the unit's own options, firing,
 * morphing and facing, to those of its cargo, and does a route search just for a sea transport
 * bound for water. The search is shared with the move generator through cargoCanMoveOn, starting
 * at this order's destination.
 */
#include "orders/MoveOrder.h"

#include "components/AllegianceComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/ComponentType.h"
#include "components/MobilityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "gamerules/EnemyDistanceCache.h"
#include "components/MovementAbility.h"
#include "logic/CombatInfo.h"
#include "logic/EntityInfo.h"
#include "orders/CandidateGenerators.h"
#include "orders/GeneratorSupport.h"
#include "orders/OrderSteps_generated.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/World.h"

#include <algorithm>

#include <fmt/format.h>

namespace orders {

bool MoveOrder::deselectsAfterIssue(const state::EntityManager& entities, const logic::CombatInfo& combat,
    const staticmodel::World& world, const logic::EntityInfo& entityInfo, const logic::MoveInfo& moves,
    const staticmodel::Mod& mod) const
{
    std::vector<logic::WeaponHolder> holders;
    combat.getRangedWeaponHolders(m_entity, holders);
    // One weapon with a usable move-and-fire multiplier is enough to keep the selection, whether
    // or not it has a target.
    for (const auto& [holderId, weapons] : holders)
        for (const auto& link : weapons->links)
            if (link.moveRateMultiplier > kEpsilon)
                return false;
    if (entities.hasComponents(m_entity, components::componentBit(components::ComponentType::Morphable)) ||
        combat.canTakeFaceOrder(m_entity))
        return false;
    // A carrier stays selected while cargo may still get off: whenever its tree unloads, or, for a
    // sea transport bound for water, while a land unit aboard could move on from there.
    const auto* links = entities.getComponent<components::ChildLinksComponent>(m_entity);
    if (links == nullptr || !entities.hasComponents(m_entity, components::componentBit(components::ComponentType::BehaviourTree)))
        return true;
    // Empty slots and permanent links do not count as cargo, so a carrier holding nothing else is
    // deselected.
    const auto cargo = [&](const components::ChildLink& link) { return link.entity != kNoEntity && !link.permanent; };
    // Here the cargo's ability to move is not examined: one removable unit aboard keeps the
    // carrier selected.
    if (entityInfo.treeHandlesOrder(m_entity, OrderType::Unload))
        return std::none_of(links->links.begin(), links->links.end(), cargo);
    const auto* mobility = entities.getComponent<components::MobilityComponent>(m_entity);
    const auto* allegiance = entities.getComponent<components::AllegianceComponent>(m_entity);
    const staticmodel::Hex* destination = world.hexAt(m_hex);
    if (!links->transport || mobility == nullptr || mobility->abilityKind() != gamerules::MovementAbilityType::Sea ||
        destination == nullptr || destination->terrainType() != staticmodel::HexTerrainType::Water || allegiance == nullptr)
        return true;
    // One distance cache serves the whole loop, and the first unit that could move on ends it.
    ai::EnemyDistanceCache enemies(entities, world, allegiance->side, false);
    for (const auto& link : links->links)
        if (cargo(link) && cargoCanMoveOn(link.entity, m_hex, entities, world, enemies, entityInfo, moves, mod))
            return false;
    return true;
}

std::string MoveOrder::describe() const
{
    return fmt::format("Move {} to {}", m_entity, m_hex);
}

bool MoveOrder::equals(const Order& other) const
{
    const MoveOrder* move = sameKind(other);
    // A forced march and an ordinary move of one unit to the same hex compare equal.
    return move != nullptr && move->m_entity == m_entity && move->m_hex == m_hex;
}

flatbuffers::Offset<void> MoveOrder::serialize(flatbuffers::FlatBufferBuilder& builder, uint8_t* unionType) const
{
    *unionType = unionTypeOf(kKind);
    step::MoveStepBuilder table(builder);
    table.add_entity(m_entity);
    table.add_hex(m_hex);
    // The costs in use, 0 to 2, fit the byte. The forced-march flag is not written, so in the
    // table such a march shows just by its cost of 2.
    table.add_cost(static_cast<uint8_t>(m_cost));
    return table.Finish().Union();
}

} // namespace orders
