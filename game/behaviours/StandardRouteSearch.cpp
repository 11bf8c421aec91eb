/*
 * Answers route queries for a unit by gathering its components, its side and the mod's terrain and
 * cost values into one request for the game rules' hex search. The search walks the world from the
 * start hex, and the nodes it reaches are copied into plain RouteNode values. Nothing is kept
 * between calls, so each query reflects the state at that moment.
 */
#include "behaviours/StandardRouteSearch.h"

#include "components/AllegianceComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/ObstructionComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SideComponent.h"
#include "gamerules/EnemyDistanceCache.h"
#include "gamerules/HexPaths.h"
#include "logic/EntityInfo.h"
#include "logic/MoveInfo.h"
#include "logic/PositionInfo.h"
#include "state/EntityManager.h"
#include "staticmodel/HexSideTerrainList.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"

#include <array>

namespace behaviours {

std::map<int32_t, RouteNode> StandardRouteSearch::shortestPaths(
    uint32_t entity, int32_t startHex, bool highlight, bool charging)
{
    std::map<int32_t, RouteNode> result;
    const staticmodel::World* world = m_positions.world();
    const auto* mobility = m_entities.getComponent<components::MobilityComponent>(entity);
    const auto* allegiance = m_entities.getComponent<components::AllegianceComponent>(entity);
    // A start hex outside the world also yields an empty map. The components fetched further down
    // may be missing; null pointers or zeros stand in for them.
    if (world == nullptr || world->hexAt(startHex) == nullptr || mobility == nullptr || mobility->ability == nullptr ||
        allegiance == nullptr)
        return result;

    const uint32_t side = allegiance->side;
    const auto* obstruction = m_entities.getComponent<components::ObstructionComponent>(entity);
    const auto* hitPoints = m_entities.getComponent<components::HitPointsComponent>(entity);
    // The position in the array is the numeric value of the side terrain type, so the size and the
    // loop bound must follow that enum.
    std::array<const staticmodel::HexSideTerrain*, 14> sideTerrains{};
    for (int type = 0; type < 14; ++type)
        sideTerrains[static_cast<size_t>(type)] =
            m_mod.hexSideTerrains().get(static_cast<staticmodel::HexSideTerrainType>(type));
    // The request points to this cache and the search to the request, so both have to live until
    // the nodes have been copied.
    ai::EnemyDistanceCache enemies(m_entities, *world, side, false);
    gamerules::HexPathRequest request(mobility->ability, world,
        m_entities.getComponent<components::SideComponent>(side), mobility,
        obstruction != nullptr ? obstruction->interpenetration : nullptr, &enemies, side, m_mod.getUphillCost(),
        m_mod.getDownhillCost(), charging ? 1 : 0, m_entities.getComponent<components::QualityComponent>(entity),
        m_entityInfo.getTroopCategory(entity), hitPoints != nullptr ? static_cast<int32_t>(hitPoints->c) : 0,
        m_entities.getComponent<components::RangedWeaponComponent>(entity), allegiance->sideSpec,
        m_entityInfo.isBroken(entity), sideTerrains, m_entities.getBlueprint(entity));
    request.limit = m_moves.getMovementAllowance(entity);
    request.bonus = mobility->secondMovement;
    request.moverId = entity;
    request.limitedInfo = highlight;
    request.footprint = obstruction != nullptr ? obstruction->occupiedSides : 0;
    // The condition binds as (obstruction != nullptr && obstruction->lt) ? 1 : 0, so a missing
    // component gives 0.
    request.mayEmbark = obstruction != nullptr && obstruction->lt ? 1 : 0;
    request.enemyRadius = m_mod.getStrategicEnemyDistance();
    request.zoneRule = m_moves.getMoveClass(entity);
    request.childLinks = m_entities.getComponent<components::ChildLinksComponent>(entity);

    const auto reached =
        gamerules::HexSearch::shortestPaths(gamerules::StandardHexPath::create(startHex, &request), *world);
    // Hexes where the unit may not stop are kept with mayEndHere false, so a caller choosing a
    // destination must check that flag.
    for (const auto& [hex, node] : reached)
        result.emplace(hex, RouteNode{node->cost(), node->mayStop(), node->build()});
    return result;
}

} // namespace behaviours
