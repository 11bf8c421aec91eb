/*
 * Describes, compares and serializes a charge, sets up the close combat it leads to, and finds the
 * route to its destination. The order keeps two hexes apart: the destination, where the charging
 * unit ends its move, and the target hex, where the enemy stands. Combat is worked out from the
 * destination, and the route also ends there.
 */
#include "orders/ChargeOrder.h"

#include "components/AllegianceComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/MobilityComponent.h"
#include "components/PositionComponent.h"
#include "gamerules/EnemyDistanceCache.h"
#include "gamerules/HexPaths.h"
#include "combat/AncientCloseCombat.h"
#include "combat/CombatContext.h"
#include "combat/NapoleonicCloseCombat.h"
#include "combat/SpaceCloseCombat.h"
#include "orders/CandidateGenerators.h"
#include "orders/OrderSteps_generated.h"
#include "state/EntityManager.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"

#include <fmt/format.h>

namespace orders {

std::string ChargeOrder::describe() const
{
    return fmt::format("Charge {} to hex {}, attack enemy in hex {}", m_entity, m_destination, m_targetHex);
}

// The target entity counts as well as the hexes, so charges along the same route against two units
// in one hex are different orders.
bool ChargeOrder::equals(const Order& other) const
{
    const ChargeOrder* charge = sameKind(other);
    return charge != nullptr && charge->m_entity == m_entity && charge->m_target == m_target &&
        charge->m_destination == m_destination && charge->m_targetHex == m_targetHex;
}

flatbuffers::Offset<void> ChargeOrder::serialize(flatbuffers::FlatBufferBuilder& builder, uint8_t* unionType) const
{
    *unionType = unionTypeOf(kKind);
    // The fields are plain numbers, so nothing has to be created before the table is started.
    step::ChargeStepBuilder table(builder);
    table.add_target(m_target);
    table.add_target_hex(m_targetHex);
    table.add_destination(m_destination);
    table.add_entity(m_entity);
    return table.Finish().Union();
}

// The attacker's own components choose the combat rules: Napoleonic defence is tested first, then
// Ancient, and a unit with neither uses the space rules if it has a close weapon. The result is
// null when none applies, so callers must test it. The caller owns the returned object.
std::unique_ptr<combat::CloseCombat> ChargeOrder::createCloseCombat(const ChargeOrder& order,
    const combat::CombatContext& context)
{
    using components::ComponentType;
    const state::EntityManager& entities = context.entities;
    const auto* close = entities.getComponent<components::CloseWeaponComponent>(order.m_entity);
    const staticmodel::WeaponSpec* weapon = close != nullptr ? close->weapon : nullptr;
    // The fight is reckoned from the hex the charge ends in, not from where the unit stands when
    // this is called. It stays null when the context has no world.
    const staticmodel::Hex* from = context.world != nullptr ? context.world->hexAt(order.m_destination) : nullptr;
    // This branch and the next accept a null weapon; only the space rules require one.
    if (entities.hasComponents(order.m_entity, components::componentBit(ComponentType::NapoleonicDefence)))
        return std::make_unique<combat::NapoleonicCloseCombat>(order.m_entity, order.m_target, weapon, context, from);
    if (entities.hasComponents(order.m_entity, components::componentBit(ComponentType::AncientDefence)))
        return std::make_unique<combat::AncientCloseCombat>(order.m_entity, order.m_target, weapon, context, from, true);
    if (weapon != nullptr)
        return std::make_unique<combat::SpaceCloseCombat>(order.m_entity, order.m_target, weapon, true, context);
    return nullptr;
}

// Appends the hexes of the route to what the caller's vector already holds, without clearing it.
// When the unit lacks a needed component, stands off the map or cannot reach the destination, the
// vector is left unchanged.
void ChargeOrder::findChargePath(std::vector<const staticmodel::Hex*>& route, uint32_t unit, int32_t destination,
    const state::EntityManager& entities, const staticmodel::World& world, const staticmodel::Mod& mod,
    const logic::EntityInfo& entityInfo)
{
    using components::ComponentType;
    const uint64_t needs = components::componentBit(ComponentType::Position) | components::componentBit(ComponentType::Allegiance) |
        components::componentBit(ComponentType::Mobility) | components::componentBit(ComponentType::Obstruction);
    // The components read below are dereferenced without null tests, so they are all demanded
    // here.
    if (!entities.hasComponents(unit, needs))
        return;
    const auto* position = entities.getComponent<components::PositionComponent>(unit);
    const staticmodel::Hex* start = world.hexAtPoint({position->position.x, position->position.y});
    const auto& mobility = *entities.getComponent<components::MobilityComponent>(unit);
    if (start == nullptr || mobility.ability == nullptr)
        return;
    const uint32_t side = entities.getComponent<components::AllegianceComponent>(unit)->side;
    // The same search as the charge candidates', so the drawn route is the one the charge takes.
    ai::EnemyDistanceCache enemies(entities, world, side, false);
    auto request = makePathRequest(unit, side, enemies, entities, mod, world, entityInfo);
    request->mustEndInContact = 1;
    request->hitPoints = 0;
    // The allowance is the unit's movement alone, as the bonus is set to zero below.
    request->limit = mobility.movement;
    request->moverId = unit;
    request->limitedInfo = true;
    request->bonus = 0.0f;
    request->enemyRadius = mod.getStrategicEnemyDistance();
    // One search from the start covers the hexes within reach, keyed by hex index, and the
    // destination is then looked up among them.
    const auto reached = gamerules::HexSearch::shortestPaths(gamerules::StandardHexPath::create(start->index(), request.get()), world);
    const auto found = reached.find(destination);
    if (found == reached.end())
        return;
    // The path yields hex indices, which are turned into pointers to the world's own hexes; the
    // route must not be used after that world is gone.
    for (const int32_t index : found->second->build())
        route.push_back(world.hexAt(index));
}

} // namespace orders
