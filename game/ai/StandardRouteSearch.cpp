// The standard move search of the computer player: the move rules' own search, bounded by a
// clamped allowance, run towards a set of goal hexes; its route feeds the remaining-cost map.
#include "ai/RouteScoring.h"

#include "components/AllegianceComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/ObstructionComponent.h"
#include "components/PositionComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SideComponent.h"
#include "gamerules/EnemyDistanceCache.h"
#include "gamerules/HexPaths.h"
#include "logic/EntityInfo.h"
#include "logic/MoveInfo.h"
#include "state/EntityManager.h"
#include "staticmodel/HexSideTerrainList.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"

#include <algorithm>
#include <array>

namespace ai {

// Walks the parent links from the goal back to the start and notes for each hex what is still to
// pay from there. A route whose nodes cost 0, 2 and 5 notes 5, 3 and 0, so the goal itself gets 0.
void RemainingCostMap::recordRoute(const gamerules::StandardHexPath& goal)
{
    const float total = goal.cost();
    for (const gamerules::StandardHexPath* node = &goal; node != nullptr; node = node->parent().get()) {
        note(node->hex(), total - node->cost());
    }
}

// Gathers the unit's components into one request, searches from its hex and records the first
// goal's route in `costs`. Returns false and leaves `costs` untouched when the unit lacks a needed
// component, stands off the map, has no side entity data or reaches no goal within the limit.
bool standardSearchTowards(state::EntityManager& entities, const staticmodel::World& world,
                           const staticmodel::Mod& mod, logic::EntityInfo& entityInfo, logic::MoveInfo& moves,
                           uint32_t unit, const std::set<int32_t>& goals, RemainingCostMap& costs)
{
    const auto* position = entities.getComponent<components::PositionComponent>(unit);
    const auto* allegiance = entities.getComponent<components::AllegianceComponent>(unit);
    const auto* mobility = entities.getComponent<components::MobilityComponent>(unit);
    if (position == nullptr || allegiance == nullptr || mobility == nullptr || mobility->ability == nullptr) {
        return false;
    }
    const staticmodel::Hex* start = world.hexAtPoint({position->position.x, position->position.y});
    const auto* sideComponent = entities.getComponent<components::SideComponent>(allegiance->side);
    if (start == nullptr || sideComponent == nullptr) {
        return false;
    }
    // Obstruction and hit points are optional: without them the request gets a null
    // interpenetration type and 0 hit points, and the search still runs.
    const auto* obstruction = entities.getComponent<components::ObstructionComponent>(unit);
    const auto* hitPoints = entities.getComponent<components::HitPointsComponent>(unit);
    // The request keeps a pointer to this local, and the search nodes are created with a pointer
    // to the request, so both must outlive the search and the walk over its route.
    EnemyDistanceCache enemyDistances(entities, world, allegiance->side, false);
    std::array<const staticmodel::HexSideTerrain*, staticmodel::HexSideTerrainTypeCount> hexSideTerrains{};
    for (int t = 0; t < staticmodel::HexSideTerrainTypeCount; ++t) {
        // The slot number is the enum value itself, so the array can be indexed by terrain type.
        hexSideTerrains[static_cast<std::size_t>(t)] =
            mod.hexSideTerrains().get(static_cast<staticmodel::HexSideTerrainType>(t));
    }
    gamerules::HexPathRequest request(
        mobility->ability, &world, sideComponent, mobility,
        obstruction != nullptr ? obstruction->interpenetration : nullptr, &enemyDistances, allegiance->side,
        mod.getUphillCost(), mod.getDownhillCost(), 0, entities.getComponent<components::QualityComponent>(unit),
        entityInfo.getTroopCategory(unit), hitPoints != nullptr ? static_cast<int32_t>(hitPoints->c) : 0,
        entities.getComponent<components::RangedWeaponComponent>(unit), allegiance->sideSpec,
        entityInfo.isBroken(unit), hexSideTerrains, entities.getBlueprint(unit));
    // Four times the movement, but at least 6 and at most 16: movement 1 gives 6, 3 gives 12 and 5
    // gives 16. This bounds the search for slow and fast units alike.
    request.limit = std::clamp(4.0f * mobility->movement, 6.0f, 16.0f);
    request.bonus = mobility->secondMovement;
    request.moverId = unit;
    request.limitedInfo = true;
    request.mayEmbark = 0;
    request.enemyRadius = mod.getStrategicEnemyDistance();
    request.zoneRule = moves.getMoveClass(unit);
    request.childLinks = entities.getComponent<components::ChildLinksComponent>(unit);
    request.goalHexes = goals;
    const auto goal = gamerules::HexSearch::firstGoal(gamerules::StandardHexPath::create(start->index(), &request),
                                                      world);
    if (!goal) {
        return false;
    }
    // Only a route that reached a goal is recorded, so a failed search adds no remaining costs.
    costs.recordRoute(*goal);
    return true;
}

} // namespace ai
