// Deployment, morph, rally and force-march candidates.
#include "orders/CandidateGenerators.h"

#include "components/ActionPointsComponent.h"
#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/BuffComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/DeploymentComponent.h"
#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/MoralePointsComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/ObstructionComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "components/MovementAbility.h"
#include "logic/BehaviourQueries.h"
#include "logic/CombatInfo.h"
#include "logic/EntityInfo.h"
#include "logic/PositionInfo.h"
#include "state/TurnRecords.h"
#include "orders/DeploymentOrder.h"
#include "orders/ForceMarchRollOrder.h"
#include "orders/GeneratorSupport.h"
#include "orders/RallyOrder.h"
#include "orders/UnitOrders.h"
#include "state/EntityManager.h"
#include "state/TurnCounter.h"
#include "staticmodel/Area.h"
#include "staticmodel/DeploymentPoint.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"
#include "utils/Geometry.h"

#include <string>

namespace orders {

namespace {

using components::ComponentType;

bool suppressed(const OrderServices& services, uint32_t id)
{
    return services.mod.usesSuppressed() && hasBuff(services.entities, id, staticmodel::BuffType::Suppressed);
}

// A unit without a MobilityComponent gives false, so for the callers it counts as having moved and
// is barred from rallying and from the narrow morph search.
bool notMoved(const state::EntityManager& entities, uint32_t id)
{
    const auto* mobility = entities.getComponent<components::MobilityComponent>(id);
    return mobility != nullptr && mobility->moved == components::MovedThisTurn::No;
}

// Fought in close combat or fired a ranged weapon this turn.
bool hasAttacked(const OrderServices& services, uint32_t id)
{
    return services.combat.hasCloseAttacked(id) || services.combat.hasWeaponFlagged(id);
}

// The hexes a unit without a movement rule may be placed in: no obstruction, not impassable.
bool freeForPlacement(const OrderServices& services, const staticmodel::Hex& hex)
{
    if (hex.terrainType() == staticmodel::HexTerrainType::Impassable || hex.terrainType() == staticmodel::HexTerrainType::Blocked)
        return false;
    std::vector<uint32_t> inHex;
    // The unit being placed counts too if it already stands in the hex, so a unit without a
    // movement rule is not offered its own hex either.
    services.positions.findEntitiesInHex(hex.index(), bit(ComponentType::Obstruction), inHex);
    return inHex.empty();
}

// Puts the question to the unit's movement ability as a step from nowhere (fromHex -1) into hex,
// and takes Free or MustStop for yes. mobility.ability must not be null; addPossibleDeployments
// tests it before calling.
bool mayStepInto(uint32_t unit, const components::MobilityComponent& mobility, const staticmodel::Hex& hex,
    uint32_t side, const OrderServices& services)
{
    const state::EntityManager& entities = services.entities;
    const auto* obstruction = entities.getComponent<components::ObstructionComponent>(unit);
    const auto* morale = entities.getComponent<components::MoralePointsComponent>(unit);
    const auto* hitPoints = entities.getComponent<components::HitPointsComponent>(unit);
    const auto* facing = entities.getComponent<components::FacingComponent>(unit);
    const auto* allegiance = entities.getComponent<components::AllegianceComponent>(unit);
    gamerules::StepRequest request;
    request.visibility = entities.getComponent<components::SideComponent>(side);
    request.moverType = obstruction != nullptr ? obstruction->interpenetration : nullptr;
    request.fromHex = -1;
    request.toHex = hex.index();
    request.limitedInfo = false;
    request.world = &services.world;
    request.side = side;
    request.mustEndInContact = 0;
    request.moverQuality = entities.getComponent<components::QualityComponent>(unit);
    request.moverCategory = services.entityInfo.getTroopCategory(unit);
    request.moverId = unit;
    request.footprint = 0;
    request.mayEmbark = obstruction != nullptr && obstruction->lt;
    request.zoneRule = 0;
    request.childLinks = entities.getComponent<components::ChildLinksComponent>(unit);
    // One combination forbids merging: c at 0 with f at 1. With c at 0 and f at 2 merging stays
    // open, and under action-point rules this test forbids it to no unit.
    request.mergeForbidden = morale != nullptr && morale->c == 0 && morale->f == 1 && !services.mod.usesActionPoints();
    request.hitPoints = hitPoints != nullptr ? static_cast<int32_t>(hitPoints->c) : 0;
    request.rangedWeapon = entities.getComponent<components::RangedWeaponComponent>(unit);
    request.nation = allegiance != nullptr ? allegiance->sideSpec : nullptr;
    request.blueprint = entities.getBlueprint(unit);
    request.direction = facing != nullptr ? vdl::utils::facingFromVector(facing->direction) : 0;
    request.disembarkHex = -1;
    gamerules::StepAction action = gamerules::StepAction::None;
    const gamerules::StepAccess access = mobility.ability->checkStep(request, action);
    return access == gamerules::StepAccess::Free || access == gamerules::StepAccess::MustStop;
}

} // namespace

// Works in three stages: whether unit may deploy at all now, which hexes form its zone, and which
// of those it may occupy. Each hex that passes gives one order, so a unit can get many candidates
// or none.
void addPossibleDeployments(uint32_t unit, const OrderServices& services, PossibleOrderList& out)
{
    const state::EntityManager& entities = services.entities;
    const uint64_t needs = bit(ComponentType::Allegiance) | bit(ComponentType::BehaviourTree) |
        bit(ComponentType::Obstruction) | bit(ComponentType::Deployment);
    const components::TurnCounterComponent* counter = state::turnCounter(entities);
    if (!entities.hasComponents(unit, needs) || counter == nullptr || !takes(services, unit, OrderType::Deployment))
        return;
    const auto& deployment = *entities.getComponent<components::DeploymentComponent>(unit);
    const uint32_t side = entities.getComponent<components::AllegianceComponent>(unit)->side;
    const bool pregame = counter->stage == components::TurnCounterStage::Pregame;

    // "t" is read as signed: 0 deploys before the game only, negative at any time, n from turn n.
    const auto turn = static_cast<int32_t>(deployment.turn);
    // With turn 3 the unit waits while gameTurn is 2 and may come from gameTurn 3 on; with turn 0
    // it is refused as soon as the stage leaves Pregame.
    const bool timely = turn == 0 ? pregame : (turn < 0 || counter->gameTurn >= turn);
    if (!timely || (deployment.deployed && !pregame))
        return;
    if (services.mod.usesActionPoints() && deployment.cost > 0) {
        // Points equal to the cost are enough: 3 points pay for a cost of 3, 2 do not. A side
        // without a points entry is not limited.
        const auto* points = entities.getSideActionPoints(side);
        if (points != nullptr && points->points < deployment.cost)
            return;
    }

    // The set merges duplicates, so two deployment points in one hex give one candidate, and it
    // yields the hexes in ascending index order.
    std::set<int32_t> zone;
    // An area named after the side, "deploy2" for side 2, takes precedence for all its units; the
    // unit's own area name is then not consulted.
    if (const staticmodel::Area* area = services.world.findArea("deploy" + std::to_string(side))) {
        zone = area->hexes();
    } else {
        const std::string_view areaName = deployment.area != nullptr ? std::string_view(*deployment.area->text) : std::string_view();
        if (areaName.empty() || services.positions.getHex(unit) == nullptr)
            return;
        for (const staticmodel::DeploymentPoint* point : services.world.deploymentsNamed(areaName, static_cast<int32_t>(side)))
            if (const staticmodel::Hex* hex = services.world.hexAtPoint({point->position.x, point->position.y}))
                zone.insert(hex->index());
    }

    const auto* mobility = entities.getComponent<components::MobilityComponent>(unit);
    const int32_t current = services.positions.getHexIndex(unit);
    for (const int32_t index : zone) {
        const staticmodel::Hex* hex = services.world.hexAt(index);
        if (hex == nullptr)
            continue;
        // The comparison with current belongs to the second branch alone, since && binds tighter
        // than the conditional. Leaving out the present hex avoids offering a placement that
        // changes nothing.
        const bool kept = mobility == nullptr || mobility->ability == nullptr
            ? freeForPlacement(services, *hex)
            : mayStepInto(unit, *mobility, *hex, side, services) && index != current;
        if (kept)
            out.push_back(std::make_shared<PossibleOrder>(
                std::make_shared<DeploymentOrder>(unit, index, static_cast<int32_t>(deployment.cost))));
    }
}

void addPossibleMorph(uint32_t unit, const OrderServices& services, PossibleOrderList& out)
{
    if (suppressed(services, unit) || !takes(services, unit, OrderType::Morph))
        return;
    if (getActivityState(unit, services) == 2 || hasAttacked(services, unit))
        return;
    // The unit recorded as the last to charge may not morph, and neither may one for which the
    // behaviour queries find no morph target.
    if (services.records.lastChargedEntity == unit || services.behaviours.findMorphTarget(unit) == nullptr)
        return;
    out.push_back(std::make_shared<PossibleOrder>(std::make_shared<MorphOrder>(unit)));
}

// A first sieve over the phasing side's morphable units, added to the set without clearing it. It
// does not test suppression, the last charge or the morph target, so a unit it lists may still get
// no order from addPossibleMorph.
void findUnitsAbleToMorph(std::set<uint32_t>& units, bool broad, const OrderServices& services)
{
    const state::EntityManager& entities = services.entities;
    const components::TurnCounterComponent* counter = state::turnCounter(entities);
    if (counter == nullptr)
        return;
    for (const uint32_t id : entities.holdersInIdOrder(ComponentType::BehaviourTree)) {
        const auto* allegiance = entities.getComponent<components::AllegianceComponent>(id);
        if (allegiance == nullptr || !entities.hasComponents(id, bit(ComponentType::Morphable)) ||
            allegiance->side != counter->phasingSide)
            continue;
        if (services.mod.usesActionPoints()) {
            const auto* points = entities.getSideActionPoints(counter->phasingSide);
            // Points belong to the side, not the unit, so having none left ends the whole search;
            // this happens at the first morphable unit of the phasing side, before anything has
            // been inserted.
            if (points != nullptr && points->points == 0)
                return;
            if (services.combat.hasCloseAttacked(id))
                continue;
        }
        if (services.entityInfo.hasMoraleRunFlag(id) || !takes(services, id, OrderType::Morph) ||
            getActivityState(id, services) == 2)
            continue;
        // The narrow search also leaves out units that morphed or moved this turn; the broad one
        // keeps them.
        if (!broad && (services.entityInfo.hasMorphedThisTurn(id) || !notMoved(entities, id)))
            continue;
        if (!hasAttacked(services, id))
            units.insert(id);
    }
}

namespace {

// Whoever calls canRally or canBeRallied must have tested this mask: finished and canBeRallied
// dereference its components without null checks. Leader and rallied unit both need all five.
constexpr uint64_t kRallyMask = bit(ComponentType::Allegiance) | bit(ComponentType::BehaviourTree) |
    bit(ComponentType::HitPoints) | bit(ComponentType::NapoleonicDefence) | bit(ComponentType::MoralePoints);

// Despite the name, this is true while the unit's behaviour tree has an order in progress, and a
// true result bars the unit from either part in a rally.
bool finished(const state::EntityManager& entities, uint32_t id)
{
    return entities.getComponent<components::BehaviourTreeComponent>(id)->orderInProgress;
}

// The giving end of a rally: a leader that has not moved and has no order in progress. Its ranged
// fire this turn is not looked at, unlike that of the unit to be rallied.
bool canRally(const OrderServices& services, uint32_t id)
{
    const auto* quality = services.entities.getComponent<components::QualityComponent>(id);
    return !finished(services.entities, id) && quality != nullptr && quality->l && notMoved(services.entities, id) &&
        !services.entityInfo.hasMoraleRunFlag(id);
}

bool canBeRallied(const OrderServices& services, uint32_t id)
{
    const state::EntityManager& entities = services.entities;
    if (finished(entities, id) || !notMoved(entities, id))
        return false;
    if (const auto* close = entities.getComponent<components::CloseWeaponComponent>(id); close != nullptr && close->a)
        return false;
    // One fired weapon is enough to bar the unit; a unit with no ranged weapon passes.
    if (const auto* ranged = entities.getComponent<components::RangedWeaponComponent>(id))
        for (const auto& link : ranged->links)
            if (link.fired)
                return false;
    // c must lie below f: 2 against 3 can be rallied, 3 against 3 cannot. Artillery is refused
    // whatever its morale.
    const auto& morale = *entities.getComponent<components::MoralePointsComponent>(id);
    return entities.getComponent<components::NapoleonicDefenceComponent>(id)->tt != components::NapoleonicTroopType::Artillery &&
        morale.c < morale.f && !services.entityInfo.hasMoraleRunFlag(id);
}

} // namespace

// Gives at most one rally per call, seen from either end: unit can be the leader or the one in
// need, and the roles in the order are assigned accordingly.
void addPossibleRally(uint32_t unit, const OrderServices& services, PossibleOrderList& out)
{
    const state::EntityManager& entities = services.entities;
    const components::TurnCounterComponent* counter = state::turnCounter(entities);
    if (counter == nullptr)
        return;
    const auto* points = entities.getSideActionPoints(counter->phasingSide);
    // Here a side without a points entry gets no rally, whereas addPossibleDeployments treats a
    // missing entry as no limit.
    if (points == nullptr || points->points == 0 || !entities.hasComponents(unit, kRallyMask) ||
        entities.getComponent<components::AllegianceComponent>(unit)->side != counter->phasingSide)
        return;

    std::vector<uint32_t> partners;
    // The search uses the same mask, so each partner has the components that canBeRallied
    // dereferences. unit itself meets the mask too and can be among the results, which is why the
    // loop skips it.
    services.positions.findEntitiesInHex(services.positions.getHexIndex(unit), kRallyMask, partners);
    const auto* quality = entities.getComponent<components::QualityComponent>(unit);
    const bool leader = quality != nullptr && quality->l;
    // A leader rallies the first shaken unit with it; a shaken unit is rallied by the first leader.
    if (leader ? !canRally(services, unit) : !canBeRallied(services, unit))
        return;
    for (const uint32_t partner : partners) {
        if (partner == unit)
            continue;
        if (leader && canBeRallied(services, partner)) {
            // RallyOrder takes the rallied unit first and the leader second; PossibleRally takes
            // them the other way round after the order. All are plain ids, so a swap would compile
            // unnoticed.
            out.push_back(std::make_shared<PossibleRally>(std::make_shared<RallyOrder>(partner, unit), unit, partner));
            return;
        }
        if (!leader && canRally(services, partner)) {
            out.push_back(std::make_shared<PossibleRally>(std::make_shared<RallyOrder>(unit, partner), partner, unit));
            return;
        }
    }
}

void addPossibleForceMarchRoll(uint32_t unit, const OrderServices& services, PossibleOrderList& out)
{
    const state::EntityManager& entities = services.entities;
    const uint64_t needs = bit(ComponentType::Allegiance) | bit(ComponentType::BehaviourTree) |
        bit(ComponentType::Mobility) | bit(ComponentType::NapoleonicDefence) | bit(ComponentType::MoralePoints);
    if (!entities.hasComponents(unit, needs))
        return;
    const auto* points = entities.getSideActionPoints(entities.getComponent<components::AllegianceComponent>(unit)->side);
    const auto& mobility = *entities.getComponent<components::MobilityComponent>(unit);
    // One point left is not enough, and a side without a points entry is refused too.
    if (points == nullptr || points->points < 2 ||
        entities.getComponent<components::NapoleonicDefenceComponent>(unit)->tt != components::NapoleonicTroopType::Infantry)
        return;
    // forceMarchRolled alone bars a second roll, whether or not forceMarched is set as well.
    if (mobility.moved != components::MovedThisTurn::No || mobility.forceMarched || mobility.forceMarchRolled ||
        hasAttacked(services, unit))
        return;
    out.push_back(std::make_shared<PossibleOrder>(std::make_shared<ForceMarchRollOrder>(unit)));
}

} // namespace orders
