/*
 * Picks the route for a Move or Charge order with two searches and prepares the data of the node
 * that carries it out. tick takes the displayed route and looks for its farthest hex in a search
 * of the true situation; if that finds no hex the unit may stop on, checkRoute works out what is
 * in the way. The outcome is a route to a reachable hex, a refusal, or a new charge order left in
 * the tree for a later tick. Only once a route is accepted does the unit leave its carrier. The
 * route data is filled after that, because the events fired on the way can remove the unit.
 */
#include "behaviours/PathfindAction.h"

#include "behaviours/BehaviourContext.h"
#include "behaviours/FlightActions.h"
#include "behaviours/MorphAction.h"
#include "behaviours/NodeDataAccess.h"
#include "behaviours/PathMoveAction.h"
#include "behaviours/SystemServices.h"
#include "behaviours/UnitFacts.h"
#include "components/AllegianceComponent.h"
#include "components/Blueprint.h"
#include "components/BuffComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/ObstructionComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/PositionComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "components/MovementAbility.h"
#include "logic/PositionInfo.h"
#include "orders/ChargeOrder.h"
#include "orders/MoveOrder.h"
#include "scripting/EventData.h"
#include "scripting/EventManager.h"
#include "state/EntityManager.h"
#include "state/TurnRecords.h"
#include "staticmodel/Hex.h"
#include "staticmodel/WeaponSpec.h"
#include "staticmodel/World.h"
#include "utils/Log.h"
#include "utils/Strings.h"

#include <algorithm>

namespace behaviours {

using components::ComponentType;
using scripting::EventData;
using scripting::EventTypeId;

namespace {

using vdl::utils::endsWith;

// What a ground move watches on its way: the enemies beside the route's hexes (and the charge's
// target), and the cautious, unsuppressed enemies with ranged weapons and their longest range.
void noteRouteThreats(BehaviourContext& context, uint32_t entity, const std::vector<int32_t>& route, uint32_t target,
    PathMoveActionData& moveData)
{
    auto& entities = context.entities;
    const uint32_t side = sideOf(entities, entity);
    moveData.nearbyEnemies.clear();
    if (target != kNoEntity)
        moveData.nearbyEnemies.insert(target);
    const uint64_t obstruction = componentMask({ComponentType::Allegiance, ComponentType::Obstruction});
    // Index 0 is the start hex and is skipped. Units with a parent are left out, as are those on
    // the mover's own side.
    for (size_t i = 1; i < route.size(); ++i) {
        const staticmodel::Hex* hex = context.world->hexAt(route[i]);
        if (hex == nullptr)
            continue;
        for (uint32_t other : entitiesAround(context, *hex, obstruction)) {
            if (sideOf(entities, other) != side && !hasParent(entities, other))
                moveData.nearbyEnemies.insert(other);
        }
    }
    moveData.watchers.clear();
    // No distance is tested here: a watcher may stand anywhere, and its range is stored beside its
    // id.
    for (uint32_t other : entities.holdersInIdOrder(ComponentType::Buff)) {
        const auto* buffs = entities.getComponent<components::BuffComponent>(other);
        if (sideOf(entities, other) == side ||
            !entities.hasComponents(other, componentMask({ComponentType::Position, ComponentType::BehaviourTree})) ||
            !buffs->hasBuff(staticmodel::BuffType::Cautious) || buffs->hasBuff(staticmodel::BuffType::Suppressed))
            continue;
        const auto* weapons = entities.getComponent<components::RangedWeaponComponent>(other);
        if (weapons == nullptr || weapons->links.empty())
            continue;
        int32_t range = 0;
        // A link without a weapon counts as range 0, so ranges 4, none and 7 store 7.
        for (const auto& link : weapons->links)
            range = std::max(range, link.weapon != nullptr ? link.weapon->maximumRange : 0);
        moveData.watchers[other] = range;
    }
}

} // namespace

NodeResult PathfindAction::tick(
    components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity, float dt) const
{
    auto& entities = context.entities;
    // This copy keeps the order alive after the tree's own pointer is reset, since finish still
    // reads it.
    const std::shared_ptr<orders::Order> order = tree.currentOrder;
    if (!order) {
        logger_log(LOGGER_WARNING, "PathfindAction: null order");
        return NodeResult::Failed;
    }
    const bool charging = order->getType() == orders::OrderType::Charge;
    // The casts below rely on this check. Other order types fail here and stay in the tree.
    if (order->getType() != orders::OrderType::Move && !charging) {
        logger_log(LOGGER_WARNING, "PathfindAction: expected move order, got %s",
            std::string(orders::orderTypeName(order->getType())).c_str());
        return NodeResult::Failed;
    }
    const int32_t destination = charging ? static_cast<const orders::ChargeOrder&>(*order).getDestination()
                                         : static_cast<const orders::MoveOrder&>(*order).getHex();
    const uint32_t target = charging ? static_cast<const orders::ChargeOrder&>(*order).getTarget() : kNoEntity;
    if (order->getEntity() != entity)
        logger_log(LOGGER_WARNING, "PathfindAction: orderEntity=%u, entity=%u", order->getEntity(), entity);

    const int32_t startHex = context.positions.getHexIndex(entity);
    if (startHex < 0 || context.world == nullptr) {
        if (const auto* position = entities.getComponent<components::PositionComponent>(entity))
            logger_log(LOGGER_WARNING, "PathfindAction: Entity %u is off-map (%f, %f, %f)", entity,
                static_cast<double>(position->position.x), static_cast<double>(position->position.y),
                static_cast<double>(position->position.z));
        else
            logger_log(LOGGER_WARNING, "PathfindAction: Entity %u is off-map (no position)", entity);
        tree.currentOrder.reset();
        return NodeResult::Failed;
    }

    // A Move order is cleared only if it is still the current one, so an order given meanwhile by
    // a trigger survives; the tree is looked up again because events may have changed the entity's
    // components. A charge order stays in the tree, and only the notes about a blocking enemy are
    // wiped.
    auto finish = [&](NodeResult result) {
        if (order->getType() == orders::OrderType::Move) {
            if (auto* current = entities.getComponent<components::BehaviourTreeComponent>(entity);
                current != nullptr && current->currentOrder == order)
                current->currentOrder.reset();
        } else if (auto* data = findDataByType<PathMoveActionData>(tree, NodeType::PathMove)) {
            data->blockingEnemy = -1;
            data->attackFromHex = -1;
        }
        return result;
    };

    bool highlight = true;
    // The follow-up charge against an enemy met on the way is searched with the true situation.
    if (charging) {
        // blockingEnemy still names the target when an earlier tick replaced the order with this
        // charge.
        if (const auto* data = findDataByType<PathMoveActionData>(tree, NodeType::PathMove);
            data != nullptr && data->blockingEnemy != -1 && static_cast<uint32_t>(data->blockingEnemy) == target)
            highlight = false;
    }
    const std::map<int32_t, RouteNode> shown = context.routes.shortestPaths(entity, startHex, highlight, charging);
    const auto shownNode = shown.find(destination);
    if (shownNode == shown.end()) {
        logger_log(LOGGER_WARNING, "Could not find a highlight path to %d for entity %u", destination, entity);
        // finish would leave a charge order in place, so it is dropped here first.
        tree.currentOrder.reset();
        return finish(NodeResult::Failed);
    }
    const std::vector<int32_t> displayed = shownNode->second.route;
    const std::map<int32_t, RouteNode> actual = context.routes.shortestPaths(entity, startHex, false, charging);

    const RouteNode* node = nullptr;
    // Walks the displayed route back from its end to the first hex the true search also reached.
    // With 10, 11, 12, 13 displayed and 13 out of reach, node is the one for 12. It points into
    // actual, which must outlive it.
    for (auto it = displayed.rbegin(); it != displayed.rend() && node == nullptr; ++it) {
        const auto found = actual.find(*it);
        if (found != actual.end())
            node = &found->second;
    }
    auto& moveData = dataByType<PathMoveActionData>(tree, NodeType::PathMove);
    // A hex the unit may stop on is accepted without this check, even if it lies short of the
    // destination.
    if (node == nullptr || !node->mayEndHere)
        node = checkRoute(context, entity, displayed, actual, charging, moveData);

    if (node == nullptr) {
        if (moveData.blockingEnemy == -1) {
            logger_log(LOGGER_WARNING, "Could not find an actual path to %d for entity %u", destination, entity);
            return finish(NodeResult::Failed);
        }
        // An enemy stands in the route itself: there is no hex beside it to charge from, and a
        // charge to hex -1 would go nowhere. The move is refused.
        if (moveData.attackFromHex < 0) {
            logger_log(LOGGER_INFO, "Active entity %u: no hex to charge %d from", entity, moveData.blockingEnemy);
            tree.currentOrder.reset();
            return finish(NodeResult::Failed);
        }
        const auto enemy = static_cast<uint32_t>(moveData.blockingEnemy);
        logger_log(LOGGER_INFO, "Active entity %u: Found charge target in Fog of War: %u", entity, enemy);
        // The order becomes a charge from the hex beside the enemy. finish is not called: if the
        // order was already a charge, it would wipe blockingEnemy, which the next tick compares
        // with the target to choose the true search.
        tree.currentOrder = std::make_shared<orders::ChargeOrder>(
            entity, moveData.attackFromHex, context.positions.getHexIndex(enemy), enemy);
        return NodeResult::Failed;
    }

    const std::vector<int32_t> route = node->route;
    auto* mobility = entities.getComponent<components::MobilityComponent>(entity);
    // A cost equal to the allowance is not over it; the margin absorbs float rounding.
    const bool overAllowance = mobility != nullptr && node->cost - mobility->movement > kEpsilon;
    const bool air = mobility != nullptr && mobility->abilityKind() == gamerules::MovementAbilityType::Air;

    if (!air)
        noteRouteThreats(context, entity, route, target, moveData);

    if (charging) {
        // Recorded before the event is fired, so a handler of AttackOrdered finds this charge and
        // not the previous one.
        context.records.lastChargedEntity = entity;
        context.records.lastChargePath = route;
        context.events.fire(EventData::make(EventTypeId::AttackOrdered, entity, target, int32_t{-1}));
    }

    leaveCarrier(context, entity, dt);
    // A trigger on AttackOrdered or UnloadUnit may have removed the unit, and its data with it.
    if (!entities.exists(entity))
        return NodeResult::Failed;

    if (!air) {
        moveData.overAllowance = overAllowance;
        moveData.route = std::make_unique<std::vector<int32_t>>(route);
        moveData.threatEntity = -1;
        moveData.currentHex = startHex;
    }
    if (air) {
        auto& flyData = dataByType<PathFlyActionData>(tree, NodeType::PathFly);
        flyData.overAllowance = overAllowance;
        flyData.route = std::make_unique<std::vector<int32_t>>(route);
        // The flight starts from the beginning: the old track is released and progress returns to
        // 0, so nothing of an earlier flight carries over.
        flyData.phase = PathFlyActionData::kTakeOff;
        flyData.currentHex = startHex;
        flyData.track.reset();
        flyData.arrived = false;
        flyData.progress = 0.0f;
        flyData.speedFactor = 1.0f;
    }

    // Setting off ends Cautious; a unit without a space defence component loses it in every case.
    if (auto* buffs = entities.getComponent<components::BuffComponent>(entity)) {
        const auto* space = entities.getComponent<components::SpaceDefenceComponent>(entity);
        if (space == nullptr || !space->r)
            buffs->removeBuff(staticmodel::BuffType::Cautious, entity, context.events);
    }
    return finish(NodeResult::Succeeded);
}

// For a unit without a parent, links that still name it are cleared wherever they are found.
// Otherwise the order matters: the carrier's link is emptied, the carrier may morph, UnloadUnit is
// fired, and the unit's own parent link is cleared last.
void PathfindAction::leaveCarrier(BehaviourContext& context, uint32_t entity, float dt) const
{
    auto& entities = context.entities;
    auto* parentLink = entities.getComponent<components::ParentLinkComponent>(entity);
    if (parentLink == nullptr || parentLink->parent == kNoEntity) {
        for (uint32_t owner : entities.holdersInIdOrder(ComponentType::ChildLinks)) {
            for (auto& link : entities.getComponent<components::ChildLinksComponent>(owner)->links) {
                if (link.entity == entity) {
                    logger_log(LOGGER_WARNING, "Asymmetric ChildLink existed from %u to %u", owner, entity);
                    link.entity = kNoEntity;
                }
            }
        }
    } else {
        const uint32_t parent = parentLink->parent;
        bool released = false;
        if (auto* links = entities.getComponent<components::ChildLinksComponent>(parent)) {
            for (auto& link : links->links) {
                // A permanent link stays as it is and does not count as a release, so on its own
                // it brings neither a morph nor an event.
                if (link.entity == entity && !link.permanent) {
                    link.entity = kNoEntity;
                    released = true;
                }
            }
        }
        if (released) {
            const components::Blueprint* blueprint = entities.getBlueprint(parent);
            int32_t mode = -1;
            // The end of the carrier's blueprint name decides the morph. With any other ending
            // mode stays -1 and the carrier keeps its form, but UnloadUnit is still fired.
            if (blueprint != nullptr && endsWith(blueprint->name(), "-leader"))
                mode = MorphAction::kWithoutLeader;
            else if (blueprint != nullptr && endsWith(blueprint->name(), "-artillery"))
                mode = MorphAction::kWithoutArtillery;
            if (auto* parentTree = entities.getComponent<components::BehaviourTreeComponent>(parent); mode >= 0 && parentTree)
                MorphAction(0, m_services, mode).morph(*parentTree, context, parent, nullptr, dt);
            context.events.fire(EventData::make(EventTypeId::UnloadUnit, entity, parent));
        }
        parentLink->parent = kNoEntity;
    }
}

// Keeps two answers while walking the displayed route. candidate is the last hex the true search
// reached, set back to none when an enemy is met; fallback is the last one reached up to that
// enemy. A null result with blockingEnemy set makes tick charge or refuse, and without it the
// order fails for lack of a path.
const RouteNode* PathfindAction::checkRoute(BehaviourContext& context, uint32_t entity,
    const std::vector<int32_t>& displayed, const std::map<int32_t, RouteNode>& actual, bool charging,
    PathMoveActionData& data) const
{
    auto& entities = context.entities;
    data.blockingEnemy = -1;
    data.attackFromHex = -1;
    data.threatEntity = -1;
    const uint32_t side = sideOf(entities, entity);
    if (side == kNoEntity || context.world == nullptr)
        return nullptr;
    const auto* obstruction = entities.getComponent<components::ObstructionComponent>(entity);
    const bool wide = obstruction != nullptr && obstruction->occupiedSides != 0;
    const uint64_t units = componentMask({ComponentType::Allegiance, ComponentType::HitPoints});

    auto isEnemy = [&](uint32_t other) { return sideOf(entities, other) != side && !isLeader(entities, other); };
    const RouteNode* candidate = nullptr;
    const RouteNode* fallback = nullptr;
    bool enemyFound = false;
    for (size_t i = 1; i < displayed.size(); ++i) {
        // Done even after an enemy was found: a later hex that the true search reaches sets
        // candidate again, so the unit can go on past that enemy.
        const auto reached = actual.find(displayed[i]);
        if (reached != actual.end())
            candidate = &reached->second;
        if (enemyFound)
            continue;
        const staticmodel::Hex* hex = context.world->hexAt(displayed[i]);
        if (hex == nullptr)
            continue;
        std::vector<uint32_t> inRoute;
        context.positions.findEntitiesInHex(hex->index(), units, inRoute);
        // For a unit that occupies hex sides, enemies around the hex count as standing in the
        // route itself, which leaves attackFromHex at -1.
        if (wide) {
            const auto more = entitiesAround(context, *hex, units);
            inRoute.insert(inRoute.end(), more.begin(), more.end());
        }
        const auto blocker = std::find_if(inRoute.begin(), inRoute.end(), isEnemy);
        if (blocker != inRoute.end()) {
            data.blockingEnemy = static_cast<int32_t>(*blocker);
            enemyFound = true;
            candidate = nullptr;
            continue;
        }
        // Set before the units beside the hex are examined, so a unit may stop next to a zoc enemy
        // but not in a hex where an enemy blocks it.
        fallback = candidate;
        std::vector<uint32_t> beside = entitiesAround(context, *hex, units);
        for (uint32_t other : beside) {
            const auto* hitPoints = entities.getComponent<components::HitPointsComponent>(other);
            if (isEnemy(other) && hitPoints != nullptr && hitPoints->zoc) {
                // With 10, 11, 12, 13 displayed and all but 13 reached, a zoc enemy beside 12
                // gives attackFromHex 12, a fallback of 12 and no candidate.
                data.blockingEnemy = static_cast<int32_t>(other);
                data.attackFromHex = hex->index();
                enemyFound = true;
                candidate = nullptr;
                break;
            }
        }
    }
    if (enemyFound && charging && candidate == nullptr)
        logger_log(LOGGER_INFO, "Choose path to different target.");
    // A unit without a close weapon is not sent into a charge; it halts at the last hex reached
    // before or beside the enemy.
    if (candidate == nullptr && entities.getComponent<components::CloseWeaponComponent>(entity) == nullptr)
        return fallback;
    return candidate;
}

} // namespace behaviours
