/*
 * Scores a unit's candidate orders by goals other than shooting: dropping a passenger near the
 * enemy, standing on a control point, getting to one, and joining a friendly unit. Each filter
 * first checks that the unit fits its goal and otherwise leaves the scores alone. Moves that
 * fulfil a goal at once get kMarked. The two filters that look further ahead run one path search
 * per target into a shared cost map, which scores the candidates only after the last search.
 */
#include "ai/GoalFilters.h"

#include "ai/Candidates.h"
#include "ai/ConnectivityRegions.h"
#include "ai/FilterSupport.h"
#include "ai/PathFinder.h"
#include "ai/RouteScoring.h"
#include "ai/SharedAICache.h"
#include "components/AIComponent.h"
#include "components/AllegianceComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/ObstructionComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/PositionComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SideComponent.h"
#include "gamerules/EnemyDistanceCache.h"
#include "components/MovementAbility.h"
#include "logic/EntityInfo.h"
#include "logic/PositionInfo.h"
#include "state/EntityManager.h"
#include "staticmodel/Area.h"
#include "staticmodel/World.h"
#include "utils/Geometry.h"

#include <algorithm>
#include <limits>
#include <set>

namespace ai {

using components::ComponentType;
using components::componentBit;

namespace {

bool isAir(const components::MobilityComponent& mobility)
{
    // A unit without an ability counts as not flying, so code that needs a real ground mover has
    // to test the ability as well.
    return mobility.ability != nullptr && mobility.abilityKind() == gamerules::MovementAbilityType::Air;
}

} // namespace

// ---- ApproachDropZone ----

void ApproachDropZone::evaluate(const Candidates& candidates, std::vector<float>& scores, uint32_t unit,
                                uint32_t side, const staticmodel::World& world)
{
    const auto* links = m_entities.getComponent<components::ChildLinksComponent>(unit);
    if (links == nullptr) {
        return;
    }
    // These components are required up front because the passenger's mobility and allegiance are
    // used below without a null test.
    const uint64_t passengerNeeds = componentBit(ComponentType::Position) | componentBit(ComponentType::Allegiance) |
                                    componentBit(ComponentType::Mobility);
    uint32_t passenger = state::kNoEntity;
    for (const components::ChildLink& link : links->links) {
        // Permanent children are not passengers to set down. The first child that fits is taken
        // and any others are ignored.
        if (!link.permanent && link.entity != state::kNoEntity && m_entities.hasComponents(link.entity, passengerNeeds)) {
            passenger = link.entity;
            break;
        }
    }
    if (passenger == state::kNoEntity) {
        return;
    }
    const auto* mobility = m_entities.getComponent<components::MobilityComponent>(unit);
    const auto* passengerMobility = m_entities.getComponent<components::MobilityComponent>(passenger);
    // Only a flying carrier with a passenger that moves on the ground goes on; a passenger without
    // an ability could not be asked about the step below.
    if (mobility == nullptr || !isAir(*mobility) || passengerMobility->ability == nullptr || isAir(*passengerMobility)) {
        return;
    }

    const auto* visibility = m_entities.getComponent<components::SideComponent>(side);
    const auto* obstruction = m_entities.getComponent<components::ObstructionComponent>(passenger);
    const auto* hitPoints = m_entities.getComponent<components::HitPointsComponent>(passenger);
    const auto* allegiance = m_entities.getComponent<components::AllegianceComponent>(passenger);
    const auto* facing = m_entities.getComponent<components::FacingComponent>(passenger);
    const int direction = facing != nullptr ? vdl::utils::facingFromVector(facing->direction) : 0;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (!isMove(*candidates[i])) {
            continue;
        }
        const int32_t destination = moveDestination(*candidates[i]);
        const int32_t distance = m_enemyDistances.getNearestEnemyDistance(destination);
        if (distance == std::numeric_limits<int32_t>::max()) {
            // No enemy anywhere: nothing to approach. (Scored from the distance, the move would
            // come out negative and count as required.)
            continue;
        }
        const auto enemy = static_cast<float>(distance);
        // The enemy is still further from the destination than the carrier's allowance, so nearer
        // is simply better: with movement 8, a distance of 12 scores 9988 and 20 scores 9980. A
        // distance of exactly 8 goes on to the drop test.
        if (mobility->movement < enemy) {
            scores[i] = 10000.0f - enemy;
            continue;
        }
        // Asks whether the passenger, not the carrier, could be on the destination. Its own type,
        // quality, category, hit points and weapon fill the request, and fromHex is -1 because it
        // does not come from a neighbouring hex.
        gamerules::StepRequest request;
        request.visibility = visibility;
        request.moverType = obstruction != nullptr ? obstruction->interpenetration : nullptr;
        request.fromHex = -1;
        request.toHex = destination;
        request.limitedInfo = false;
        request.world = &world;
        // The side is the passenger's own allegiance, while the visibility comes from the side the
        // filter was called for.
        request.side = allegiance->side;
        request.mustEndInContact = 0;
        request.moverQuality = m_entities.getComponent<components::QualityComponent>(passenger);
        request.moverCategory = m_entityInfo.getTroopCategory(passenger);
        request.moverId = state::kNoEntity;
        request.footprint = static_cast<uint8_t>(obstruction != nullptr && obstruction->occupiedSides != 0 ? 1 : 0);
        request.mayEmbark = obstruction != nullptr && obstruction->lt;
        request.zoneRule = 2;
        request.childLinks = m_entities.getComponent<components::ChildLinksComponent>(passenger);
        request.mergeForbidden = m_entityInfo.isBroken(passenger);
        request.hitPoints = hitPoints != nullptr ? static_cast<int32_t>(hitPoints->c) : 0;
        request.rangedWeapon = m_entities.getComponent<components::RangedWeaponComponent>(passenger);
        request.nation = allegiance->sideSpec;
        request.blueprint = m_entities.getBlueprint(passenger);
        request.direction = direction;
        request.disembarkHex = -1;
        gamerules::StepAction action = gamerules::StepAction::None;
        const gamerules::StepAccess access = passengerMobility->ability->checkStep(request, action);
        // Having to stop is fine for a unit that is being set down. With any other answer the move
        // keeps its incoming score.
        if (access == gamerules::StepAccess::Free || access == gamerules::StepAccess::MustStop) {
            scores[i] = kMarked;
        }
    }
}

// ---- OccupyControlPoint ----

void OccupyControlPoint::evaluate(const Candidates& candidates, std::vector<float>& scores, uint32_t unit, uint32_t,
                                  const staticmodel::World&)
{
    const auto* mobility = m_entities.getComponent<components::MobilityComponent>(unit);
    // The ability is tested separately because isAir answers false without one.
    if (mobility == nullptr || mobility->ability == nullptr || isAir(*mobility)) {
        return;
    }
    // The same mask as in isOnControlPoint, so both agree on which hexes count.
    const uint64_t scoring = componentBit(ComponentType::ControlPoint) | componentBit(ComponentType::VictoryPoints);
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        // Which side holds the point is not looked at here, unlike in ApproachControlPoint.
        if (isMove(*candidates[i]) &&
            m_positions.anyEntityInHexWithComponents(moveDestination(*candidates[i]), scoring)) {
            scores[i] = kMarked;
        }
    }
}

// Asks about the hex the unit stands on now, where OccupyControlPoint asks about the destinations
// of its moves.
bool isOnControlPoint(uint32_t unit, logic::PositionInfo& positions)
{
    const uint64_t scoring = componentBit(ComponentType::ControlPoint) | componentBit(ComponentType::VictoryPoints);
    return positions.anyEntityInHexWithComponents(positions.getHexIndex(unit), scoring);
}

// ---- ApproachControlPoint ----

void ApproachControlPoint::evaluate(const Candidates& candidates, std::vector<float>& scores, uint32_t unit,
                                    uint32_t side, const staticmodel::World& world)
{
    const uint64_t needed = componentBit(ComponentType::Mobility) | componentBit(ComponentType::Obstruction);
    const staticmodel::Hex* here = unitHex(m_positions, world, unit);
    // Mobility is used below without a null test and relies on this check.
    if (!m_entities.hasComponents(unit, needed) || here == nullptr) {
        return;
    }
    const auto* mobility = m_entities.getComponent<components::MobilityComponent>(unit);
    // A set of hex indices, so two control points in one hex cost one search. It stays empty for a
    // flying unit.
    std::set<int32_t> targets;
    if (!isAir(*mobility)) {
        for (const uint32_t id : m_entities.holdersInIdOrder(ComponentType::ControlPoint)) {
            const auto* allegiance = m_entities.getComponent<components::AllegianceComponent>(id);
            const int32_t hex = m_positions.getHexIndex(id);
            // Leaves out points off the map, points without an allegiance, those this side already
            // holds and those in another region, for which a search would be wasted.
            if (world.hexAt(hex) != nullptr && allegiance != nullptr && allegiance->side != side &&
                m_regions.connected(here->index(), hex)) {
                targets.insert(hex);
            }
        }
    }
    RemainingCostMap costs;
    gamerules::PathSearchSpec spec;
    if (!targets.empty() && makeSearchSpec(m_entities, unit, world, mobility->movement, nullptr, spec)) {
        // Every search adds to the same cost map, so the moves are scored against the routes to
        // all targets together and not just the last one.
        for (const int32_t target : targets) {
            searchPath(m_pathFinder, world, *here, target, false, spec, costs);
        }
    }
    costs.score(candidates, scores);
}

// ---- JoinFriendlyUnit ----

void JoinFriendlyUnit::evaluate(const Candidates& candidates, std::vector<float>& scores, uint32_t unit,
                                uint32_t side, const staticmodel::World& world)
{
    const auto* position = m_entities.getComponent<components::PositionComponent>(unit);
    const auto* mobility = m_entities.getComponent<components::MobilityComponent>(unit);
    const staticmodel::Hex* here =
        position != nullptr ? world.hexAtPoint({position->position.x, position->position.y}) : nullptr;
    if (mobility == nullptr || here == nullptr) {
        return;
    }
    const auto* parent = m_entities.getComponent<components::ParentLinkComponent>(unit);
    if (parent != nullptr && parent->parent != state::kNoEntity) {
        // Already attached: stay.
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            if (isMove(*candidates[i])) {
                // Only the move that stays on the unit's own hex is marked. Orders other than
                // moves keep their scores.
                scores[i] = moveDestination(*candidates[i]) == here->index() ? kMarked : 100000.0f;
            }
        }
        return;
    }
    // Scores every move and notes whether one of them joins at once. If one does, the search for
    // friends further off is skipped and the other moves keep 100000.
    bool joins = false;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (isMove(*candidates[i])) {
            const bool join = lastStepAction(*candidates[i]) == static_cast<int32_t>(gamerules::StepAction::JoinAsLeader);
            scores[i] = join ? kMarked : 100000.0f;
            joins = joins || join;
        }
    }
    if (joins) {
        return;
    }

    struct Friend {
        const staticmodel::Hex* hex;
        int32_t distance;
    };
    std::vector<Friend> friends;
    auto collect = [&](bool needLeaderVariant) {
        for (const uint32_t id : m_entities.holdersInIdOrder(ComponentType::Allegiance)) {
            // Camera entities have an allegiance and a position but are no friends to join.
            if (id == unit || m_entities.getComponent<components::AllegianceComponent>(id)->side != side ||
                m_entities.hasAnyComponent(id, components::componentBit(ComponentType::Camera))) {
                continue;
            }
            const auto* at = m_entities.getComponent<components::PositionComponent>(id);
            const staticmodel::Hex* hex = at != nullptr ? world.hexAtPoint({at->position.x, at->position.y}) : nullptr;
            // On the first pass a friend counts only if it has a leader variant blueprint; on the
            // second any friend on the map will do.
            if (hex == nullptr || (needLeaderVariant && m_entityInfo.getLeaderVariantBlueprint(id) == nullptr)) {
                continue;
            }
            friends.push_back({hex, here->distanceTo(*hex)});
        }
    };
    // The second pass runs only when the first found nobody, so a distant friend with a leader
    // variant is preferred to a near one without.
    collect(true);
    if (friends.empty()) {
        collect(false);
    }
    // Friends were collected in id order and the stable sort keeps that order among equal
    // distances. With distances 5, 2, 9, 5 the three kept are 2, 5, 5, the lower id first.
    std::stable_sort(friends.begin(), friends.end(),
                     [](const Friend& a, const Friend& b) { return a.distance < b.distance; });
    if (friends.size() > 3) {
        friends.resize(3);
    }
    RemainingCostMap costs;
    gamerules::PathSearchSpec spec;
    // Without a spec no search runs and the cost map stays empty.
    if (makeSearchSpec(m_entities, unit, world, mobility->movement, nullptr, spec)) {
        for (const Friend& f : friends) {
            searchPath(m_pathFinder, world, *here, f.hex->index(), false, spec, costs);
        }
    }
    // Comes last, after the moves have already been given 100000 above.
    costs.score(candidates, scores);
}

} // namespace ai
