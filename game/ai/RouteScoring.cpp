#include "ai/RouteScoring.h"

#include "ai/Candidates.h"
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
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"

#include <algorithm>

namespace ai {

void RemainingCostMap::note(int32_t hexIndex, float remaining)
{
    const auto [entry, inserted] = m_costs.emplace(hexIndex, remaining);
    if (!inserted && entry->second > remaining) {
        entry->second = remaining;
    }
}

void RemainingCostMap::recordRoute(const std::vector<gamerules::PathNode>& nodes, int64_t goal)
{
    const float total = nodes[static_cast<std::size_t>(goal)].cost;
    for (int64_t i = goal; i >= 0; i = nodes[static_cast<std::size_t>(i)].parent) {
        const gamerules::PathNode& node = nodes[static_cast<std::size_t>(i)];
        note(node.hex->index(), total - node.cost);
    }
}

void RemainingCostMap::recordRoute(const gamerules::StandardHexPath& goal)
{
    const float total = goal.cost();
    for (const gamerules::StandardHexPath* node = &goal; node != nullptr; node = node->parent().get()) {
        note(node->hex(), total - node->cost());
    }
}

void RemainingCostMap::score(const Candidates& candidates, std::vector<float>& scores) const
{
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        scores[i] = 0.0f;
        if (!isMove(*candidates[i])) {
            continue;
        }
        const auto entry = m_costs.find(moveDestination(*candidates[i]));
        if (entry != m_costs.end()) {
            scores[i] = 100000.0f - entry->second;
        }
    }
}

bool makeSearchSpec(const state::EntityManager& entities, uint32_t unit, const staticmodel::World& world,
                    float endStepCost, const staticmodel::Area* area, gamerules::PathSearchSpec& spec)
{
    const auto* mobility = entities.getComponent<components::MobilityComponent>(unit);
    if (mobility == nullptr || mobility->ability == nullptr) {
        return false;
    }
    const auto* obstruction = entities.getComponent<components::ObstructionComponent>(unit);
    spec.movementAbility = mobility->ability;
    spec.endStepCost = endStepCost;
    spec.world = &world;
    spec.interpenetrationType = obstruction != nullptr ? obstruction->interpenetration : nullptr;
    spec.area = area;
    spec.traverse = obstruction != nullptr && obstruction->occupiedSides != 0;
    return true;
}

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
    const auto* obstruction = entities.getComponent<components::ObstructionComponent>(unit);
    const auto* hitPoints = entities.getComponent<components::HitPointsComponent>(unit);
    EnemyDistanceCache enemyDistances(entities, world, allegiance->side, false);
    gamerules::HexPathRequest request(
        mobility->ability, world, sideComponent, mobility,
        obstruction != nullptr ? obstruction->interpenetration : nullptr, &enemyDistances, allegiance->side,
        mod.getUphillCost(), mod.getDownhillCost(), 0, entities.getComponent<components::QualityComponent>(unit),
        entityInfo.getTroopCategory(unit), hitPoints != nullptr ? static_cast<int32_t>(hitPoints->c) : 0,
        entities.getComponent<components::RangedWeaponComponent>(unit), allegiance->sideSpec,
        entityInfo.isBroken(unit), mod.hexSideTerrainList().collectPerType(), entities.getBlueprint(unit));
    request.limit = std::clamp(4.0f * mobility->movement, 6.0f, 16.0f);
    request.bonus = mobility->secondMovement;
    request.moverId = unit;
    request.limitedInformation = true;
    request.mayEmbark = 0;
    request.enemyRadius = mod.getStrategicEnemyDistance();
    request.zoneRule = moves.getMoveClass(unit);
    request.childLinks = entities.getComponent<components::ChildLinksComponent>(unit);
    request.goalHexes = goals;
    const auto goal = gamerules::HexSearch::firstGoal(gamerules::StandardHexPath::create(start->index(), request),
                                                      world);
    if (!goal) {
        return false;
    }
    costs.recordRoute(*goal);
    return true;
}

} // namespace ai
