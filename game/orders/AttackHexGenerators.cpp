// Attack-hex candidates: spawning weapons (a bridge over water, or another spawnable on open
// ground next to the unit, anywhere seen for an air bomb) and smoke at any seen hex in range.
#include "orders/CandidateGenerators.h"

#include "components/ActionPointsComponent.h"
#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/Blueprint.h"
#include "components/BlueprintManager.h"
#include "components/CloseWeaponComponent.h"
#include "components/InventoryComponent.h"
#include "components/MobilityComponent.h"
#include "components/PositionComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SideComponent.h"
#include "gamerules/LineOfSight.h"
#include "logic/BehaviourQueries.h"
#include "logic/CombatInfo.h"
#include "logic/EntityInfo.h"
#include "logic/PositionInfo.h"
#include "orders/AttackHexOrder.h"
#include "orders/GeneratorSupport.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/Mod.h"
#include "staticmodel/WeaponSpec.h"
#include "staticmodel/World.h"
#include "utils/Geometry.h"
#include "utils/Log.h"

#include <cmath>

namespace orders {

namespace {

using components::ComponentType;
using components::MovedThisTurn;
using staticmodel::HexTerrainType;

// Null counts as not open, so callers may pass a missing neighbour at the map's edge without
// testing it first.
bool openGround(const staticmodel::Hex* hex)
{
    return hex != nullptr && (hex->terrainType() == HexTerrainType::Open || hex->terrainType() == HexTerrainType::Beach);
}

// Refuses a unit that has no behaviour tree, is still carrying out an order, or whose tree does
// not handle AttackHex.
bool takesAttackHex(const OrderServices& services, uint32_t unit)
{
    const auto* tree = services.entities.getComponent<components::BehaviourTreeComponent>(unit);
    return tree != nullptr && !tree->orderInProgress &&
        services.behaviours.treeHandlesOrder(tree->tree, OrderType::AttackHex);
}

} // namespace

// Goes through the weapon links of the unit's holders and, for a link that may fire, scans the
// whole map, appending one candidate per hex that passes. Tests that depend only on the unit or
// weapon come before the scan, so a refused weapon costs no walk over the map.
void addPossibleAttackHexOrders(uint32_t unit, const OrderServices& services, PossibleOrderList& out)
{
    state::EntityManager& entities = services.entities;
    // The Allegiance component is dereferenced below without a null test, so this check must come
    // first. Mobility, close weapon and inventory are not required here and may be null later on.
    if (!entities.hasComponents(unit, bit(ComponentType::Position) | bit(ComponentType::Allegiance) | bit(ComponentType::BehaviourTree)) ||
        services.entityInfo.hasMorphedThisTurn(unit) || services.entityInfo.isBroken(unit))
        return;
    std::vector<logic::WeaponHolder> holders;
    services.combat.getRangedWeapons(unit, holders);
    // The side is itself an entity, and its Side component holds the visibility that the hex scan
    // reads.
    const uint32_t side = entities.getComponent<components::AllegianceComponent>(unit)->side;
    const auto* sideComponent = entities.getComponent<components::SideComponent>(side);
    const staticmodel::Hex* hex = services.positions.getHex(unit);
    const auto* mobility = entities.getComponent<components::MobilityComponent>(unit);
    const auto* close = entities.getComponent<components::CloseWeaponComponent>(unit);
    const auto* inventory = entities.getComponent<components::InventoryComponent>(unit);

    for (const auto& [holderId, weapons] : holders) {
        for (const auto& link : weapons->links) {
            const staticmodel::RangedWeaponSpec* weapon = link.weapon;
            if (weapon == nullptr)
                continue;
            // Lack of ammunition rules a weapon out only when it both has an ammunition level and
            // is barred from firing without any; other weapons skip the inventory count.
            if (weapon->maxAmmoLevel > 0 && weapon->noFireWithoutAmmo && inventoryCount(inventory, ammunitionName(*weapon)) <= 0)
                continue;
            // A weapon with a move rate multiplier of about zero needs a unit that has not moved
            // at all. With a multiplier of 0.5, say, only a strategic move rules it out. A unit
            // without a Mobility component passes either way.
            const bool moveOk = link.moveRateMultiplier <= kEpsilon && mobility != nullptr
                ? mobility->moved == MovedThisTurn::No
                : mobility == nullptr || mobility->moved != MovedThisTurn::Strategic;
            if (!takesAttackHex(services, unit) || !moveOk || (close != nullptr && close->a))
                continue;
            // A unit that stands on no hex can still drop an air bomb, since that needs no
            // adjacent target; other spawning weapons need the unit's hex.
            if (!weapon->spawning || sideComponent == nullptr || (hex == nullptr && !weapon->airbomb) || weapons->links.front().fired)
                continue;
            const components::Blueprint* spawn =
                services.blueprints.getBlueprintFrom(weapon->name, components::BlueprintManager::Warn::No, components::BlueprintSource::WeaponSpawn);
            if (spawn == nullptr)
                logger_log(LOGGER_WARNING, "Missing spawnable '%s'", weapon->name.c_str());
            // The kind of target follows from the blueprint: one with a Bridge component goes on
            // water, anything else on open ground or beach.
            const bool bridge = spawn != nullptr && spawn->component(ComponentType::Bridge) != nullptr;
            if (services.mod.usesActionPoints()) {
                bool anyPoints = false;
                // Points are kept in components that name their side, so these are searched for
                // one of this side with points left. The search is made only when the mod uses
                // action points.
                for (const auto& [id, component] : entities.componentsOfType(ComponentType::ActionPoints)) {
                    const auto& points = static_cast<const components::ActionPointsComponent&>(*component);
                    anyPoints = anyPoints || (points.side == side && points.points != 0);
                }
                if (!anyPoints)
                    continue;
            }
            for (int32_t index = 0; index < services.world.hexCount(); ++index) {
                if (!sees(*sideComponent, index))
                    continue;
                const staticmodel::Hex* target = services.world.hexAt(index);
                if (bridge ? target->terrainType() != HexTerrainType::Water : !openGround(target))
                    continue;
                // A bridge must join two banks in line with the unit. If the target lies in
                // direction 1, its neighbours on sides 1 and 4 must be open ground; for direction
                // 4 the opposite is (4 + 3) % 6 = 1. With an adjacent target, the near bank is the
                // unit's own hex.
                if (bridge && hex != nullptr) {
                    const int away = vdl::utils::facingFromVector(target->centre() - hex->centre());
                    if (!openGround(target->neighbour(away)) || !openGround(target->neighbour((away + 3) % 6)))
                        continue;
                }
                // Exactly one hex away: the unit's own hex, at distance 0, is refused as well as
                // those farther off.
                if (!weapon->airbomb && (hex == nullptr || hex->distanceTo(*target) != 1))
                    continue;
                // A hex that already holds an entity with an Obstruction component cannot take a
                // spawned one.
                if (services.positions.anyEntityInHexWithComponents(index, bit(ComponentType::Obstruction)))
                    continue;
                out.push_back(std::make_shared<PossibleOrder>(std::make_shared<AttackHexOrder>(unit, index, weapon, false)));
            }
        }
    }
    // Reached only by units that passed the morphed and broken tests at the top; the smoke
    // generator does not repeat them, so a direct call skips them.
    addPossibleSmokeOrders(unit, services, out);
}

// Offers one smoke order per weapon and hex that is in range, seen by the unit's side and, where
// the weapon needs it, in line of sight. Unlike spawning, it sets no terrain condition and accepts
// occupied hexes.
void addPossibleSmokeOrders(uint32_t unit, const OrderServices& services, PossibleOrderList& out)
{
    state::EntityManager& entities = services.entities;
    if (!entities.hasComponents(unit, bit(ComponentType::Allegiance) | bit(ComponentType::BehaviourTree) | bit(ComponentType::Inventory)) ||
        !takesAttackHex(services, unit))
        return;
    const auto* mobility = entities.getComponent<components::MobilityComponent>(unit);
    if (mobility != nullptr && mobility->moved == MovedThisTurn::Strategic)
        return;
    const bool moved = mobility != nullptr && mobility->moved != MovedThisTurn::No;
    const uint32_t side = entities.getComponent<components::AllegianceComponent>(unit)->side;
    const auto* sideComponent = entities.getComponent<components::SideComponent>(side);
    const auto* inventory = entities.getComponent<components::InventoryComponent>(unit);
    if (sideComponent == nullptr)
        return;
    int32_t level = 0;
    // Also fills level with the height from which sight is traced. The hex may be null, in which
    // case the range is measured from the unit's position instead.
    const staticmodel::Hex* hex = services.positions.getHexAndHeight(unit, level);
    const auto* position = entities.getComponent<components::PositionComponent>(unit);
    // Built once, ahead of the loops, because the same rule serves the traces for all weapons and
    // hexes. Existing smoke and low sight blocks do not stop a smoke shot.
    gamerules::ScopedLineOfSightRule rule(services.mod, services.world, entities, services.positions, gamerules::LowSightBlocks::Ignored, gamerules::Smoke::Ignored);

    std::vector<logic::WeaponHolder> holders;
    services.combat.getRangedWeapons(unit, holders);
    for (const auto& [holderId, weapons] : holders) {
        for (const auto& link : weapons->links) {
            const staticmodel::RangedWeaponSpec* weapon = link.weapon;
            // After any move, only weapons with a multiplier above about zero remain: 0.5 may
            // still fire smoke, 0 may not.
            if (weapon == nullptr || link.fired || !(link.moveRateMultiplier > kEpsilon || !moved))
                continue;
            // Smoke rounds are stocked under their own name, the ammunition name followed by
            // "__s", so ordinary rounds do not count.
            if (inventoryCount(inventory, ammunitionName(*weapon) + AttackHexOrder::kSmokeSuffix) <= 0)
                continue;
            for (int32_t index = 0; index < services.world.hexCount(); ++index) {
                const staticmodel::Hex* target = services.world.hexAt(index);
                if (hex != nullptr) {
                    if (hex->distanceTo(*target) > weapon->maximumRange)
                        continue;
                } else {
                    if (position == nullptr)
                        continue;
                    // Without a hex there is no hex distance, so the straight line between map
                    // positions is compared with the range: offsets of 3 and 4 give 5, which a
                    // maximum range of 5 still allows.
                    const float dx = target->centre().x - position->position.x;
                    const float dy = target->centre().y - position->position.y;
                    if (std::sqrt(dx * dx + dy * dy) > static_cast<float>(weapon->maximumRange))
                        continue;
                }
                if (!sees(*sideComponent, index))
                    continue;
                // The trace is left until last, after the cheaper range and visibility tests. It
                // needs a hex to start from, so a unit without one is limited by range and its
                // side's sight alone.
                if (hex != nullptr && weapon->indirectFire != staticmodel::IndirectFireMode::OverEverything &&
                    !gamerules::LineOfSightRule::traceBetweenHexes(services.world, hex->index(), level, index, target->height(), *rule))
                    continue;
                out.push_back(std::make_shared<PossibleOrder>(std::make_shared<AttackHexOrder>(unit, index, weapon, true)));
            }
        }
    }
}

} // namespace orders
