/*
 * Answers questions about the battle by looking the answer up in the component store, the position
 * index or the rules at each call; no result is kept between calls. The one thing that changes
 * here is the world pointer lent through setWorld, and it has to be set before hexDistance is
 * called. Other map questions test it and fall back to an empty result, -1 or false. Small lookups
 * such as hexOf, sideOf and isJoined carry the larger ones, and an absent component is read as a
 * plain "no" or "none".
 */
#include "gameui/common/BattleQueries.h"

#include "art/MapLayout.h"
#include "behaviours/PathMoveAction.h"
#include "components/BehaviourTreeComponent.h"
#include "components/DeploymentComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/PlanComponent.h"
#include "components/PositionComponent.h"
#include "components/TurnCounterComponent.h"
#include "gamerules/SightQuery.h"
#include "gameui/common/CombatServices.h"
#include "gameui/common/HudSupport.h"
#include "logic/PositionInfo.h"
#include "orders/ChargeOrder.h"
#include "orders/OffMapEntities.h"
#include "state/EntityManager.h"
#include "logic/CombatInfo.h"
#include "staticmodel/Hex.h"
#include "staticmodel/WeaponSpec.h"
#include "staticmodel/World.h"

#include <algorithm>
#include <climits>

namespace gameui {

std::set<int32_t> hexesInRange(const staticmodel::World& world, const staticmodel::Hex& origin,
    const std::vector<const staticmodel::RangedWeaponSpec*>& weapons, const staticmodel::RangedWeaponSpec* only)
{
    // The weapons are merged into one band, not tested one by one. Ranges 1 to 2 and 5 to 6
    // together give 1 to 6, so hexes at distance 3 and 4 count although neither weapon covers
    // them.
    int32_t reach = 0;
    int32_t nearest = INT_MAX;
    for (const staticmodel::RangedWeaponSpec* spec : weapons) {
        // Null entries are skipped. When `only` is given but is not among `weapons`, nothing
        // passes, reach stays 0 and the result is empty.
        if (spec == nullptr || (only != nullptr && spec != only))
            continue;
        reach = std::max(reach, spec->maximumRange);
        nearest = std::min(nearest, spec->minimumRange);
    }
    std::set<int32_t> hexes;
    // This also covers the case where no weapon was counted and `nearest` still holds INT_MAX.
    if (reach <= 0)
        return hexes;
    for (int32_t i = 0; i < world.hexCount(); ++i) {
        const int distance = origin.distanceTo(*world.hexAt(i));
        // The test for a distance above 0 keeps the origin out even when a minimum range is 0.
        if (distance > 0 && distance <= reach && distance >= nearest)
            hexes.insert(i);
    }
    return hexes;
}

using components::ComponentType;

bool BattleQueries::exists(uint32_t unit) const { return m_combat.entities.exists(unit); }

bool BattleQueries::isSelectable(int32_t unit) const
{
    // The test is for -1 alone, not for negative values: spawned units' ids start at 2^31 and read
    // negative as int32_t, and the cast restores them.
    return unit != -1 && m_combat.entities.hasComponents(static_cast<uint32_t>(unit),
                             components::componentBit(ComponentType::Selectable));
}

int32_t BattleQueries::hexOf(uint32_t unit) const
{
    const staticmodel::Hex* hex = m_combat.positions.getHex(unit);
    return hex != nullptr ? hex->index() : -1;
}

// The namespace must be spelled out, since the member of the same name hides the free function
// inside the class.
bool BattleQueries::spansNeighbours(uint32_t unit) const { return gameui::spansNeighbours(m_combat.entities, unit); }

void BattleQueries::addNeighbours(int32_t hex, std::set<int32_t>& out) const
{
    const staticmodel::Hex* at = m_world != nullptr ? m_world->hexAt(hex) : nullptr;
    if (at == nullptr)
        return;
    // A side without a neighbour gives null and is skipped. Hexes are added to what `out` already
    // holds, so one set can gather the surroundings of several units; the centre hex itself is not
    // inserted.
    for (int side = 0; side < 6; ++side) {
        if (const staticmodel::Hex* next = at->neighbour(side))
            out.insert(next->index());
    }
}

int32_t BattleQueries::spanningUnitHex(int32_t hex) const
{
    if (m_world == nullptr)
        return -1;
    std::vector<uint32_t> inHex;
    m_combat.positions.findEntitiesInHexOf(m_world->hexAt(hex), components::componentBit(components::ComponentType::Obstruction),
        inHex);
    for (uint32_t id : inHex) {
        // The first spanning unit found decides, and the answer is the hex the position index
        // gives for that unit, not the argument passed in.
        if (gameui::spansNeighbours(m_combat.entities, id))
            return hexOf(id);
    }
    return -1;
}

bool BattleQueries::isWalking(uint32_t unit) const
{
    return behaviours::PathMoveAction::hasPath(m_combat.entities.getComponent<components::BehaviourTreeComponent>(unit));
}

bool BattleQueries::isUnitInHex(int32_t hex, uint32_t unit) const { return m_combat.positions.isEntityInHex(hex, unit); }

bool BattleQueries::isJoined(uint32_t unit) const
{
    const auto* link = m_combat.entities.getComponent<components::ParentLinkComponent>(unit);
    // Having the component is not enough: a link whose parent is kNoEntity counts as not joined.
    return link != nullptr && link->parent != state::kNoEntity;
}

bool BattleQueries::holdsAnotherOfItsSide(int32_t hex, uint32_t unit) const
{
    const std::optional<uint32_t> side = sideOf(static_cast<int32_t>(unit));
    // An empty side must end the query here. Otherwise the comparison below would match entities
    // that have no side either, because two empty optionals are equal.
    if (m_world == nullptr || !side)
        return false;
    std::vector<uint32_t> inHex;
    m_combat.positions.findEntitiesInHexOf(m_world->hexAt(hex), components::componentBit(ComponentType::Selectable), inHex);
    return std::any_of(inHex.begin(), inHex.end(), [&](uint32_t id) {
        // Units joined to a parent are passed over, so a hex holding just `unit` and units joined
        // to others gives false.
        return id != unit && !isJoined(id) && sideOf(static_cast<int32_t>(id)) == side;
    });
}

ax::Vec2 BattleQueries::mapPoint(ax::Vec2 layerPoint) const { return art::mapPosition(m_combat.mod, layerPoint); }

int32_t BattleQueries::hexAtPoint(ax::Vec2 point) const
{
    const staticmodel::Hex* hex = m_world != nullptr ? m_world->hexAtPoint(point) : nullptr;
    return hex != nullptr ? hex->index() : -1;
}

bool BattleQueries::deselectsAfterIssue(const orders::Order& order) const
{
    // Both pointers are dereferenced below, so without a world or move information the selection
    // is kept.
    if (m_world == nullptr || m_moves == nullptr)
        return false;
    return order.deselectsAfterIssue(m_combat.entities, m_combat.combat, *m_world, m_combat.entityInfo, *m_moves, m_combat.mod);
}

std::set<int32_t> BattleQueries::sightHexes(int32_t hex) const
{
    // Without a turn counter there is no phasing side and nothing is shown. The hex is checked as
    // well, so an index off the map, such as the -1 from hexOf, gives an empty set.
    if (!phasingSide() || m_world == nullptr || m_world->hexAt(hex) == nullptr)
        return {};
    // The eye the fog of war gives a unit standing there, so the outline shows what a unit would reveal.
    const gamerules::SightQuery sight(m_combat.mod, *m_world, m_combat.entities, m_combat.positions);
    const std::vector<int32_t> seen = sight.hexesSeen(gamerules::eyeOnHex(*m_world, m_combat.entities, hex));
    return {seen.begin(), seen.end()};
}

bool BattleQueries::positionOf(uint32_t entity, ax::Vec2& at) const
{
    const auto* position = m_combat.entities.getComponent<components::PositionComponent>(entity);
    // On failure `at` is left untouched, so the caller must test the result before using it.
    if (position == nullptr)
        return false;
    at = ax::Vec2(position->position.x, position->position.y);
    return true;
}

std::vector<uint32_t> BattleQueries::offMapUnits() const
{
    std::vector<uint32_t> units;
    if (m_offMap == nullptr)
        return units;
    // The store hands out the holders in id order and the filter keeps that order, so the list
    // needs no sorting.
    for (uint32_t id : m_combat.entities.holdersInIdOrder(components::ComponentType::Selectable)) {
        if (m_offMap->isOffMapEntity(id))
            units.push_back(id);
    }
    return units;
}

std::vector<const staticmodel::Hex*> BattleQueries::chargePath(uint32_t unit, int32_t destination) const
{
    std::vector<const staticmodel::Hex*> path;
    if (m_world != nullptr)
        orders::ChargeOrder::findChargePath(path, unit, destination, m_combat.entities, *m_world, m_combat.mod,
            m_combat.entityInfo);
    return path;
}

int32_t BattleQueries::hexDistance(int32_t from, int32_t to) const
{
    return m_world->hexAt(from)->distanceTo(*m_world->hexAt(to));
}

std::vector<uint32_t> BattleQueries::unitsAgainst(uint32_t side) const
{
    std::vector<uint32_t> units;
    for (uint32_t id : m_combat.entities.holdersInIdOrder(ComponentType::HitPoints)) {
        uint32_t other = 0;
        // `other` is read only after the lookup has succeeded. An entity with hit points but no
        // side is therefore left out, not counted as an enemy.
        if (gameui::sideOf(m_combat.entities, id, other) && other != side)
            units.push_back(id);
    }
    return units;
}

bool BattleQueries::awaitsDeployment(uint32_t unit) const
{
    const auto* deployment = m_combat.entities.getComponent<components::DeploymentComponent>(unit);
    // A unit without a deployment component is not waiting.
    return deployment != nullptr && !deployment->deployed;
}

std::optional<uint32_t> BattleQueries::sideOf(int32_t unit) const
{
    uint32_t side = 0;
    return gameui::sideOf(m_combat.entities, unit, side) ? std::optional<uint32_t>(side) : std::nullopt;
}

std::optional<uint32_t> BattleQueries::phasingSide() const
{
    const uint32_t id = m_combat.entities.firstHolder(ComponentType::TurnCounter);
    const auto* turn =
        id == state::kNoEntity ? nullptr : m_combat.entities.getComponent<components::TurnCounterComponent>(id);
    return turn != nullptr ? std::optional<uint32_t>(turn->phasingSide) : std::nullopt;
}

bool BattleQueries::hasPlan(int32_t unit) const
{
    return m_combat.entities.getComponent<components::PlanComponent>(static_cast<uint32_t>(unit)) != nullptr;
}

std::set<int32_t> BattleQueries::rangeOf(uint32_t unit, const staticmodel::RangedWeaponSpec* only) const
{
    // One null test covers two cases, no map and a unit off the hexes, and makes it valid to
    // dereference the world below.
    const staticmodel::Hex* origin = m_world != nullptr ? m_combat.positions.getHex(unit) : nullptr;
    if (origin == nullptr)
        return {};
    std::vector<logic::WeaponHolder> holders;
    m_combat.combat.getRangedWeapons(unit, holders);
    // `only` narrows the unit's own weapons: a weapon the unit does not hold gives no hexes.
    return hexesInRange(*m_world, *origin, rangedWeaponsOf(holders), only);
}

bool BattleQueries::autoSelectsRangedWeapon() const { return m_combat.mod.autoSelectRangedWeapon(); }

} // namespace gameui
