/*
 * Sends a unit fleeing in answer to battle events and reports progress while the rout lasts.
 * onEvent sorts the events: a collision warning goes to evadeCharge and a melee result to
 * afterCloseCombat, which gather the hexes to shun, while a surviving leader flees at once. These
 * paths meet in rout, which searches for a way out and writes the route into the path-move data of
 * the same tree. When rout returns true, the caller starts the countdown in the tree's
 * RoutActionData, and tick runs it down.
 */
#include "behaviours/RoutAction.h"

#include "behaviours/BehaviourContext.h"
#include "behaviours/NodeDataAccess.h"
#include "behaviours/PathMoveAction.h"
#include "behaviours/SystemServices.h"
#include "behaviours/UnitFacts.h"
#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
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
#include "scripting/EventData.h"
#include "state/EntityManager.h"
#include "state/TurnRecords.h"
#include "staticmodel/Hex.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"
#include "utils/Geometry.h"
#include "utils/Log.h"

namespace behaviours {

using components::ComponentType;
using components::RoutedOrEvaded;
using scripting::EventData;
using scripting::EventTypeId;

namespace {

// tick answers Running for the values 4, 3 and 2 and Succeeded for 1, so a rout occupies this node
// for four ticks.
constexpr int32_t kRoutCountdown = 4;

// Compares the numeric values of the eras, so it relies on Era listing them in order of time.
// Renaissance itself still counts as early.
bool isEarlyEra(const staticmodel::Mod& mod)
{
    return static_cast<int32_t>(mod.getEra()) <= static_cast<int32_t>(staticmodel::Era::Renaissance);
}

} // namespace

void RoutAction::addEventTypes(EventTypeSet& types) const
{
    types.set(static_cast<size_t>(EventTypeId::CloseCombat));
    types.set(static_cast<size_t>(EventTypeId::CollisionWarning));
    types.set(static_cast<size_t>(EventTypeId::ActionCompleted));
    types.set(static_cast<size_t>(EventTypeId::LeaderSurvived));
}

void RoutAction::onEvent(const EventData& event, components::BehaviourTreeComponent& tree, BehaviourContext& context,
    uint32_t entity) const
{
    switch (event.id()) {
    case EventTypeId::LeaderSurvived: {
        // unitID attackerUnitID
        if (event.unsignedAt(0) != entity)
            return;
        const uint32_t attacker = event.unsignedAt(1);
        // The attacker's hex serves as the hint, and no hexes are barred by the caller. The move
        // is compulsory: a leader whose state is still No and who finds no route is scheduled for
        // destruction.
        if (rout(context, tree, entity, attacker, {}, {}, context.positions.getHexIndex(attacker), true))
            dataByType<RoutActionData>(tree, NodeType::Rout).countdown = kRoutCountdown;
        return;
    }
    case EventTypeId::CollisionWarning:
        evadeCharge(event, tree, context, entity);
        return;
    case EventTypeId::CloseCombat:
        afterCloseCombat(event, tree, context, entity);
        return;
    default:
        return;
    }
}

void RoutAction::evadeCharge(
    const EventData& event, components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity) const
{
    // movingID staticID
    auto& entities = context.entities;
    // Both units get named in the warning, but the one standing in the way is the one that reacts
    // here.
    if (event.unsignedAt(1) != entity || context.world == nullptr)
        return;
    const uint32_t mover = event.unsignedAt(0);
    const auto* mobility = entities.getComponent<components::MobilityComponent>(entity);
    const auto* moverTree = entities.getComponent<components::BehaviourTreeComponent>(mover);
    // A unit that already has a path keeps it, since rout would overwrite the route in the same
    // path-move data. A carried unit does not evade by itself.
    if (PathMoveAction::hasPath(&tree) || mobility == nullptr || moverTree == nullptr || hasParent(entities, entity))
        return;
    // An ordinary unit may do this while its state is No; after a rout or evasion it stays put.
    // Leaders are exempt and can flee repeatedly.
    if (!isLeader(entities, entity) && mobility->routedOrEvaded != RoutedOrEvaded::No)
        return;
    const auto* moverMove = findDataByType<PathMoveActionData>(*moverTree, NodeType::PathMove);
    if (moverMove == nullptr)
        return;
    const staticmodel::Hex* own = context.positions.getHex(entity);
    if (own == nullptr)
        return;
    const std::vector<int32_t> moverRoute = moverMove->route ? *moverMove->route : std::vector<int32_t>{};
    const staticmodel::Hex* from = nullptr;
    // Takes the first hex in route order that touches the unit, which is where the mover arrives.
    // With route hexes at distances 3, 2, 1 and 0 the third one is chosen.
    for (int32_t index : moverRoute) {
        const staticmodel::Hex* hex = context.world->hexAt(index);
        if (hex != nullptr && hex->distanceTo(*own) == 1) {
            from = hex;
            break;
        }
    }
    if (from == nullptr || evasionOf(m_services.mod, context, entity, mover, from) == 0)
        return;
    std::set<int32_t> avoid(moverRoute.begin(), moverRoute.end());
    const int32_t hint = moverRoute.empty() ? -1 : moverRoute.back();
    if (const staticmodel::Hex* last = context.world->hexAt(hint)) {
        // The two hexes beside the charger's way in are as dangerous as its route.
        const int d = vdl::utils::facingFromVector(last->centre() - own->centre());
        // The sides count round the hex, and adding 5 modulo 6 steps one back without going
        // negative: d = 0 gives sides 1 and 5. A side at the map edge has no neighbour and is
        // skipped.
        for (int side : {(d + 1) % 6, (d + 5) % 6}) {
            if (const staticmodel::Hex* next = own->neighbour(side))
                avoid.insert(next->index());
        }
    }
    if (rout(context, tree, entity, mover, std::move(avoid), {}, hint, true))
        dataByType<RoutActionData>(tree, NodeType::Rout).countdown = kRoutCountdown;
}

void RoutAction::afterCloseCombat(
    const EventData& event, components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity) const
{
    // hexIndex attackerID defenderID attackerHits defenderHits retreat
    auto& entities = context.entities;
    // The event reaches the defender's handling here, and a defender that died in the melee has
    // nothing left to rout.
    if (event.unsignedAt(2) != entity || entities.getComponent<components::AllegianceComponent>(entity) == nullptr ||
        !isAlive(entities, entity))
        return;
    const uint32_t attacker = event.unsignedAt(1);
    const int32_t attackerHits = event.signedAt(3);
    const int32_t defenderHits = event.signedAt(4);
    const auto* quality = entities.getComponent<components::QualityComponent>(entity);
    const int32_t threshold = quality != nullptr ? static_cast<int32_t>(quality->q) : 2;
    // A loss difference equal to the threshold is enough. With a threshold of 2 and 3 attacker
    // hits, 5 defender hits rout the unit (5 - 2 >= 3) and 4 do not.
    const bool routs = defenderHits - threshold >= attackerHits;
    logger_log(LOGGER_INFO, " Loss difference=%d; loss difference for rout=%d; D. will %srout.",
        defenderHits - attackerHits, threshold, routs ? "" : "not ");
    if (!routs)
        return;
    std::set<int32_t> avoid;
    // The hexes of the last charge are barred, so the loser does not flee back along the way the
    // charge came.
    const std::vector<int32_t>& charge = context.records.lastChargePath;
    avoid.insert(charge.begin(), charge.end());
    std::set<int32_t> keepAway;
    const auto* mobility = entities.getComponent<components::MobilityComponent>(entity);
    const staticmodel::Hex* attackerHex = context.positions.getHex(attacker);
    if (mobility != nullptr && mobility->movement > 1.99f && attackerHex != nullptr) {
        // A fast unit keeps out of the attacker's reach: not beside it, and not stopping one further.
        for (int side = 0; side < 6; ++side) {
            const staticmodel::Hex* next = attackerHex->neighbour(side);
            if (next == nullptr)
                continue;
            avoid.insert(next->index());
            // Going on from a neighbour in its own direction and in the next one reaches the
            // twelve hexes at distance 2 without repeats: six straight out and six between them.
            // They go into keepAway, so they may be crossed, whereas the six adjacent hexes in
            // avoid may not.
            for (int beyond : {side, (side + 1) % 6}) {
                if (const staticmodel::Hex* ring = next->neighbour(beyond))
                    keepAway.insert(ring->index());
            }
        }
    }
    // There is no route to point at after a melee, so -1 is given as the hint.
    if (rout(context, tree, entity, attacker, std::move(avoid), std::move(keepAway), -1, true))
        dataByType<RoutActionData>(tree, NodeType::Rout).countdown = kRoutCountdown;
}

// False covers two outcomes: the unit stays as it is, or it has been scheduled for destruction.
// Callers must start the countdown on true alone, because there is no new route otherwise.
bool RoutAction::rout(BehaviourContext& context, components::BehaviourTreeComponent& tree, uint32_t router,
    uint32_t threat, std::set<int32_t> avoid, std::set<int32_t> keepAway, int32_t hint, bool compulsory) const
{
    auto& entities = context.entities;
    auto* mobility = entities.getComponent<components::MobilityComponent>(router);
    const auto* allegiance = entities.getComponent<components::AllegianceComponent>(router);
    const auto* threatAllegiance = entities.getComponent<components::AllegianceComponent>(threat);
    const staticmodel::Hex* routerHex = context.positions.getHex(router);
    const staticmodel::Hex* threatHex = context.positions.getHex(threat);
    if (mobility == nullptr || allegiance == nullptr || threatAllegiance == nullptr || routerHex == nullptr ||
        threatHex == nullptr || context.world == nullptr)
        return false;
    const auto* side = entities.getComponent<components::SideComponent>(allegiance->side);
    if (side == nullptr)
        return false;
    const bool leader = isLeader(entities, router);
    // This test and the one below return before the search, so a unit stopped here is spared the
    // destruction that a failed compulsory rout brings.
    if (isEarlyEra(m_services.mod) && !leader &&
        context.moves.otherEntityInZone(allegiance->side, routerHex->index()))
        return false;
    if (threatHex->distanceTo(*routerHex) == 0)
        return false;

    // Nobody routs through where the other side's units are going.
    for (uint32_t other : entities.holdersInIdOrder(ComponentType::BehaviourTree)) {
        // Units on the threat's side are passed over. The routes added to avoid belong to units of
        // the remaining sides, the router's own among them.
        if (other == router || sideOf(entities, other) == threatAllegiance->side)
            continue;
        const auto* move = findDataByType<PathMoveActionData>(
            *entities.getComponent<components::BehaviourTreeComponent>(other), NodeType::PathMove);
        if (move != nullptr && move->route)
            avoid.insert(move->route->begin(), move->route->end());
    }

    const auto* obstruction = entities.getComponent<components::ObstructionComponent>(router);
    const auto* hitPoints = entities.getComponent<components::HitPointsComponent>(router);
    // The request keeps a pointer to this cache, and the search gets a pointer to the request, so
    // both must stay in scope until the route has been built.
    ai::EnemyDistanceCache enemies(entities, *context.world, allegiance->side, false);
    gamerules::RoutEvadeRequest request(mobility->ability, context.world, side,
        obstruction != nullptr ? obstruction->interpenetration : nullptr, &enemies, allegiance->side, 2,
        entities.getComponent<components::QualityComponent>(router),
        context.entityInfo.getTroopCategory(router),
        hitPoints != nullptr ? static_cast<int32_t>(hitPoints->c) : 0,
        entities.getComponent<components::RangedWeaponComponent>(router), allegiance->sideSpec,
        entities.getBlueprint(router), &context.positions, &entities);
    // Leaders search much farther than their movement: with a movement of 3 the limit is 131,
    // against 3 for another unit.
    request.limit = mobility->movement + (leader ? 128.0f : 0.0f);
    request.fleeingUnit = router;
    request.forbiddenHexes = std::move(avoid);
    request.excludedHexes = std::move(keepAway);
    // This is the caller's hint and not the hex of `threat`; the two differ after a charge, where
    // the hint is the end of the mover's route.
    request.threatHex = hint;
    // Leaders and units of the later eras keep out of enemy zones; the others only stop in them.
    request.zoneRule = leader || !isEarlyEra(m_services.mod) ? 2 : 1;

    std::shared_ptr<gamerules::RoutEvadeHexPath> found;
    // A unit without an ability is not searched for at all and is treated below like one that
    // found no route.
    if (mobility->ability != nullptr)
        found = gamerules::HexSearch::firstGoal(gamerules::RoutEvadeHexPath::create(routerHex->index(), &request),
            *context.world);
    if (found) {
        std::vector<int32_t> route = found->build();
        logger_log(LOGGER_DEBUG, "Entity %u will rout to hex %d", router, route.back());
        auto& move = dataByType<PathMoveActionData>(tree, NodeType::PathMove);
        move.route = std::make_unique<std::vector<int32_t>>(std::move(route));
        move.overAllowance = false;
        move.threatEntity = static_cast<int32_t>(threat);
        // Only the first flight changes the state; a leader fleeing again keeps the value it has.
        if (mobility->routedOrEvaded == RoutedOrEvaded::No)
            mobility->routedOrEvaded = RoutedOrEvaded::InProgress;
        return true;
    }
    // A unit that has already routed or evaded survives a failed search even when the move is
    // compulsory.
    if (!compulsory || mobility->routedOrEvaded != RoutedOrEvaded::No) {
        logger_log(LOGGER_INFO, "Could not find a rout path for entity %u", router);
        return false;
    }
    logger_log(LOGGER_INFO, "Destroying entity %u because no path could be found for its compulsory rout move.", router);
    // Both calls are deferred, so the unit still exists when this returns. The event stores the
    // hex now, while the unit still has one.
    context.treeSystem.scheduleDestroy(router, threat);
    context.treeSystem.queueEvent(std::make_unique<EventData>(
        EventData::make(EventTypeId::AutoRout, threat, router, routerHex->index())));
    return false;
}

// Idle is the same condition under which tick returns Failed: no data yet, or a negative
// countdown. The two must change together.
bool RoutAction::restsIdle(const components::BehaviourTreeComponent& tree) const
{
    const auto* data = findDataByType<RoutActionData>(tree, NodeType::Rout);
    return data == nullptr || data->countdown < 0;
}

NodeResult RoutAction::tick(components::BehaviourTreeComponent& tree, BehaviourContext&, uint32_t, float) const
{
    auto* data = findDataByType<RoutActionData>(tree, NodeType::Rout);
    if (data == nullptr || data->countdown < 0)
        return NodeResult::Failed;
    const int32_t was = data->countdown;
    // A finished countdown goes to -1 and not to 0, so Succeeded is reported once and the next
    // tick fails.
    data->countdown = was >= 2 ? was - 1 : -1;
    return was >= 2 ? NodeResult::Running : NodeResult::Succeeded;
}

} // namespace behaviours
