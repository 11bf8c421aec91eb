/*
 * Moves a unit along its stored route by turning the route into a track, steering towards a point
 * a little ahead on it and posting facing, speed or point requests for the motion code to carry
 * out. The progress lives in the unit's tree data, not in the node, so tick, the event handler and
 * the static queries all work on the same record. Each tick first steers or completes the move,
 * then handles a change of hex, with its events, mines, formation changes, leader capture and
 * overwatch checks. Fired events can remove the unit, so its existence has to be checked again
 * before its data is touched. An event can also turn a running move into a walk back along the
 * route.
 */
#include "behaviours/PathMoveAction.h"

#include "behaviours/BehaviourContext.h"
#include "behaviours/MorphAction.h"
#include "behaviours/NodeDataAccess.h"
#include "behaviours/SystemServices.h"
#include "behaviours/UnitFacts.h"
#include "components/AllegianceComponent.h"
#include "components/AncientDefenceComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/MorphTypes.h"
#include "components/MoveComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/ObstructionComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/PositionComponent.h"
#include "components/QualityComponent.h"
#include "components/SideComponent.h"
#include "components/MovementAbility.h"
#include "components/SpaceDefenceComponent.h"
#include "combat/AncientCloseCombat.h"
#include "combat/CombatContext.h"
#include "combat/NapoleonicCloseCombat.h"
#include "combat/SpaceCloseCombat.h"
#include "logic/EntityInfo.h"
#include "logic/MoveInfo.h"
#include "logic/PositionInfo.h"
#include "orders/ChargeOrder.h"
#include "orders/MoveOrder.h"
#include "scripting/EventData.h"
#include "scripting/EventManager.h"
#include "state/EntityManager.h"
#include "staticmodel/Area.h"
#include "staticmodel/Hex.h"
#include "staticmodel/Mod.h"
#include "staticmodel/WeaponSpec.h"
#include "staticmodel/World.h"
#include "utils/Log.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace behaviours {

using components::ComponentType;
using scripting::EventData;
using scripting::EventTypeId;

namespace {

// An angle to the wanted direction at or above this keeps the speed at zero until the unit has
// turned.
constexpr float kTurnOnTheSpot = 0.52f;
// Greatest distance at which an enemy listed in nearbyEnemies sets off a CollisionWarning.
constexpr float kWarningDistance = 2.309401f;

// Acceleration counts as well as velocity, so a unit that is only just starting from a standstill
// is not taken for one that has stopped.
bool atRest(const components::MoveComponent& move)
{
    return move.velocity.length() <= kEpsilon && move.acceleration.length() <= kEpsilon;
}


// The track of a new route (towards the charge's target hex for a charge), and the hex sides the
// route leaves by told in "EntityWillMove"; a one-hex route gives no track: the unit is where it
// should be.
void startTrack(const components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity,
    PathMoveActionData& data)
{
    const staticmodel::World& world = *context.world;
    // -1 tells the track builder that there is no target hex beyond the route, which is the case
    // for anything but a charge.
    int32_t finalHex = -1;
    if (tree.currentOrder && tree.currentOrder->getType() == orders::OrderType::Charge)
        finalHex = static_cast<const orders::ChargeOrder&>(*tree.currentOrder).getTargetHex();
    data.track = PathTrack::fromRoute(*data.route, finalHex, world);
    data.closestDistance = std::numeric_limits<float>::max();
    data.arrived = false;
    data.trackEnd = data.track->endPoint();
    // One bit per hex side used along the route: leaving by side 0 and later by side 2 gives 1 | 4
    // = 5. A side used twice sets the same bit, and a one-hex route leaves the mask at 0.
    uint32_t facings = 0;
    for (size_t i = 0; i + 1 < data.route->size(); ++i) {
        const staticmodel::Hex* from = world.hexAt((*data.route)[i]);
        const staticmodel::Hex* to = world.hexAt((*data.route)[i + 1]);
        if (from == nullptr || to == nullptr)
            continue;
        const int side = from->sideTowards(*to);
        // Hexes that are not neighbours may give no valid side; the range check keeps such a value
        // out of the shift.
        if (side >= 0 && side < 6)
            facings |= 1u << side;
    }
    // Fired while track and route are still in place, and before the check for an empty track, so
    // a one-hex route announces itself too.
    context.events.fire(EventData::make(EventTypeId::EntityWillMove, entity, facings));
    // A trigger may have removed the unit, and its data with it.
    if (!context.entities.exists(entity))
        return;
    // Setting arrived here lets the same tick go on to complete the move if the unit is already at
    // rest.
    if (data.track->empty()) {
        data.track.reset();
        data.route.reset();
        data.arrived = true;
    }
}

// The unit stands at the end of its move: marked moved by the kind of move (strategic beyond its
// allowance, a leader's forced march, a charge), its rout or evasion completed.
void completeMove(components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity,
    const PathMoveActionData& data)
{
    auto& entities = context.entities;
    auto* mobility = entities.getComponent<components::MobilityComponent>(entity);
    if (mobility == nullptr)
        return;
    components::MovedThisTurn moved = components::MovedThisTurn::Normal;
    // The order of the tests decides: a move beyond the allowance is marked Strategic even when it
    // was also a forced march or a charge.
    if (data.overAllowance) {
        moved = components::MovedThisTurn::Strategic;
    } else if (tree.currentOrder && tree.currentOrder->getType() == orders::OrderType::Move &&
        static_cast<const orders::MoveOrder&>(*tree.currentOrder).isForcedMarch()) {
        moved = components::MovedThisTurn::Leader;
        // The forced march order is used up by the finished move; the other branches leave the
        // current order in place.
        tree.currentOrder.reset();
    } else if (tree.currentOrder && tree.currentOrder->getType() == orders::OrderType::Charge) {
        moved = components::MovedThisTurn::Charge;
    }
    if (mobility->routedOrEvaded == components::RoutedOrEvaded::InProgress)
        mobility->routedOrEvaded = components::RoutedOrEvaded::Completed;
    const auto* links = entities.getComponent<components::ChildLinksComponent>(entity);
    // A transport moving by sea marks itself alone, so the units aboard keep their own moved
    // state.
    const bool seaTransport =
        links != nullptr && links->transport && mobility->abilityKind() == gamerules::MovementAbilityType::Sea;
    // Marked before the event goes out, so handlers of MoveCompleted already see the unit as
    // moved. The event may remove the unit, which is why tick checks for it after this call.
    markMoved(entities, entity, *mobility, moved, !seaTransport);
    context.events.fire(EventData::make(EventTypeId::MoveCompleted, entity));
}

} // namespace

// These must match the events onEvent handles: a type handled there but not listed here would not
// be asked for.
void PathMoveAction::addEventTypes(EventTypeSet& types) const
{
    types.set(static_cast<size_t>(EventTypeId::LeadershipTest));
    types.set(static_cast<size_t>(EventTypeId::Fire));
}

bool PathMoveAction::hasPath(const components::BehaviourTreeComponent* tree)
{
    const auto* data = tree == nullptr ? nullptr : findDataByType<PathMoveActionData>(*tree, NodeType::PathMove);
    return data != nullptr && data->hasRoute();
}

// The pointer belongs to the unit's data and is null without data or track. Arrival, a new charge
// target or a walk back replaces or frees the track, so callers should not keep it across ticks.
const PathTrack* PathMoveAction::currentTrack(const components::BehaviourTreeComponent* tree)
{
    const auto* data = tree == nullptr ? nullptr : findDataByType<PathMoveActionData>(*tree, NodeType::PathMove);
    return data == nullptr ? nullptr : data->track.get();
}

// Returns Running until the unit has both arrived and come to rest, then Succeeded. Failed means a
// missing component, an empty route or a unit removed by an event during the tick.
NodeResult PathMoveAction::tick(
    components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity, float dt) const
{
    auto& entities = context.entities;
    auto* position = entities.getComponent<components::PositionComponent>(entity);
    auto* facing = entities.getComponent<components::FacingComponent>(entity);
    auto* move = entities.getComponent<components::MoveComponent>(entity);
    if (position == nullptr || facing == nullptr || move == nullptr) {
        logger_log(LOGGER_WARNING, "Not all necessary components exist when moving %u", entity);
        return NodeResult::Failed;
    }
    const ax::Vec2 at{position->position.x, position->position.y};
    // Found from the position at the start of the tick; the same hex is compared with currentHex
    // at the end, after the requests are posted.
    const staticmodel::Hex* hexNow = context.world != nullptr ? context.world->hexAtPoint(at) : nullptr;
    auto& data = dataByType<PathMoveActionData>(tree, NodeType::PathMove);

    // Without a track these defaults hold: keep the present facing, at speed zero.
    ax::Vec2 wanted = facing->direction;
    float speed = 0.0f;
    bool near = false;
    bool direct = false;

    // An empty route has no last hex to steer to: the move fails at once, asking nothing of the
    // unit, so that it neither becomes busy nor completes a move it never made.
    if (data.route && data.route->empty() && !data.track) {
        data.route.reset();
        return NodeResult::Failed;
    }

    // A route without a track is a new one. The track is built once and then reused until arrival
    // or a change of course.
    if (data.hasRoute() && !data.track && context.world != nullptr) {
        startTrack(tree, context, entity, data);
        if (!entities.exists(entity))
            return NodeResult::Failed;
    }

    bool turning = false;
    if (data.track) {
        // The data is found by node type, so it also records which node is driving the move;
        // onEvent uses this to let just that node react.
        data.nodeId = static_cast<int32_t>(nodeId());
        float d = at.distance(data.track->endPoint());
        // The target is checked only this close to the end, when the charger is about to make
        // contact. Retargeting may give the track another end point, so the distance is measured
        // again.
        if (d < 0.7f && tree.currentOrder && tree.currentOrder->getType() == orders::OrderType::Charge) {
            retargetCharge(tree, context, entity, data);
            d = at.distance(data.track->endPoint());
        }
        near = d < 0.75f;
        // Updated before the arrival test, so `d > closestDistance` there can be true only if an
        // earlier tick was nearer.
        data.closestDistance = std::min(data.closestDistance, d);
        // Within 0.1 the unit has arrived. Within 0.2 it has also arrived once it starts to move
        // away: 0.12 on one tick and 0.15 on the next ends the move, where otherwise the unit
        // would turn back for a point it has just passed.
        if (d < 0.1f || (d < 0.2f && d > data.closestDistance)) {
            data.track.reset();
            data.route.reset();
            // trackEnd is kept although the track goes, because the stop requests of the following
            // ticks still need the end point.
            data.arrived = true;
            data.nearbyEnemies.clear();
            data.watchers.clear();
        } else if (!data.arrived) {
            const PathTrack& track = *data.track;
            const float length = track.length();
            const PathTrack::Place place = track.closestPoint(at);
            ax::Vec2 direction;
            // Aims up to 0.5 ahead of the nearest track point, cut to what is left: on a track of
            // length 3 with 2.8 behind, the aim lies 0.2 ahead, at the end itself. Aiming ahead
            // brings a unit that has drifted aside back to the track smoothly.
            const ax::Vec2 aim = track.pointAhead(place.item, place.point, std::min(length - place.along, 0.5f), direction);
            wanted = (aim - at).getNormalized();
            // A track shorter than 0.5 is covered without turning first: the unit is sent straight
            // to the point whatever its facing.
            if (length < 0.5f)
                direct = true;
            else if (angleBetween(wanted, facing->direction) >= kTurnOnTheSpot)
                turning = true;
            if (!turning) {
                // Without motion data the unit's maximum acceleration stands in for its braking
                // limit.
                const float deceleration =
                    context.motion != nullptr ? context.motion->decelerationLimit(entity) : move->maxAcceleration;
                for (auto it = data.nearbyEnemies.begin(); it != data.nearbyEnemies.end();) {
                    const auto* enemy = entities.getComponent<components::PositionComponent>(*it);
                    if (enemy != nullptr && ax::Vec2{enemy->position.x, enemy->position.y}.distance(at) <= kWarningDistance) {
                        context.events.fire(EventData::make(EventTypeId::CollisionWarning, entity, *it));
                        if (!entities.exists(entity))
                            return NodeResult::Failed;
                        // Erased once warned about, so the same enemy raises one warning for its
                        // entry in the list. Enemies still too far away stay listed.
                        it = data.nearbyEnemies.erase(it);
                    } else {
                        ++it;
                    }
                }
                // The highest speed from which the unit can still brake to a stop 0.05 short of
                // the end, from v² = 2·a·s. With d = 0.55 and a deceleration of 1 this is sqrt(0.5
                // · 2 · 1) = 1. The max keeps the root from a negative number when d is below
                // 0.05.
                speed = std::sqrt(std::max((d - 0.05f) * 2.0f * deceleration, 0.0f));
            }
        }
    }

    NodeResult result = NodeResult::Running;
    // Arrival alone is not enough: while the unit still rolls, the branches below go on posting
    // stop requests, and the move completes on a later tick.
    if (data.arrived && atRest(*move)) {
        completeMove(tree, context, entity, data);
        if (!entities.exists(entity))
            return NodeResult::Failed;
        result = NodeResult::Succeeded;
    } else if (direct) {
        // A point request takes a velocity vector and replaces both the facing and the move
        // request, so the unit shifts without being asked to turn.
        context.requests.pointRequests.append({entity, wanted.x * speed, wanted.y * speed});
    } else {
        float rate = 1.0f;
        // A threat speeds up the turn: rate 16 if its maximum speed is above 0.62, otherwise 2,
        // which also covers a threat that has no move component any more. -1 means no threat and
        // the plain rate of 1.
        if (data.threatEntity != -1) {
            const auto* threat = entities.getComponent<components::MoveComponent>(static_cast<uint32_t>(data.threatEntity));
            rate = threat != nullptr && threat->maxSpeed > 0.62f ? 16.0f : 2.0f;
        }
        context.requests.facingRequests.append({entity, wanted.x, wanted.y, rate});
        // Stops close to the end, or when there is no track. A unit turning on the spot far from
        // the end has speed zero but no stop flag, since its move goes on.
        const bool stop = near || (!data.track && speed < FLT_MIN);
        MoveRequest request{entity, speed, 1.0f, static_cast<uint8_t>(stop ? 1 : 0), 0.0f, 0.0f};
        if (stop) {
            request.endX = data.trackEnd.x;
            request.endY = data.trackEnd.y;
        }
        context.requests.moveRequests.append(request);
    }

    // Mines are noted in changeHexes, further down the tick, so those met now are destroyed on a
    // later tick and still exist when their attack requests are queued.
    if (m_minesweeper) {
        for (uint32_t mine : data.minesToClear)
            entities.destroyEntity(mine, 0);
        data.minesToClear.clear();
    }

    const int32_t newIndex = hexNow != nullptr ? hexNow->index() : -1;
    // currentHex starts at -1, so the first tick on the map also counts as a change, with no hex
    // left behind.
    if (newIndex != data.currentHex) {
        const staticmodel::Hex* old = context.world != nullptr ? context.world->hexAt(data.currentHex) : nullptr;
        // Stored before changeHexes, whose events may take the unit and this data away; storing it
        // later could write to freed data.
        data.currentHex = newIndex;
        // True means the unit was taken away, which overrides the result above. A unit that still
        // exists but has left the game counts as a success.
        if (changeHexes(context, entity, data, old, hexNow, dt))
            return entities.exists(entity) ? NodeResult::Succeeded : NodeResult::Failed;
    }
    return result;
}

bool PathMoveAction::changeHexes(BehaviourContext& context, uint32_t entity, PathMoveActionData& data,
    const staticmodel::Hex* from, const staticmodel::Hex* to, float dt) const
{
    auto& entities = context.entities;
    // -1 stands for a missing hex, on entering or leaving the map.
    context.events.fire(EventData::make(EventTypeId::ChangeHexes, entity, from != nullptr ? from->index() : int32_t{-1},
        to != nullptr ? to->index() : int32_t{-1}));
    if (!entities.exists(entity))
        return true;

    const uint32_t side = sideOf(entities, entity);
    if (from != nullptr && to != nullptr && context.world != nullptr && side != kNoEntity) {
        std::vector<const staticmodel::Area*> entered;
        context.world->areasContainingHex(to->index(), entered);
        for (const staticmodel::Area* area : entered) {
            // An area that holds both hexes was entered earlier; only crossing its border raises
            // the event.
            if (area->contains(from->index()))
                continue;
            context.events.fire(EventData::make(EventTypeId::UnitEnteredArea, entity, side, area->name()));
            // Tests for the tree rather than the entity, as a trigger may take a unit out of the
            // game without destroying it. The path-move data lives in the tree and goes with it.
            if (entities.getComponent<components::BehaviourTreeComponent>(entity) == nullptr)
                return true;
        }
    }

    // `to` was looked up in context.world, so a non-null `to` means the world exists. Mines are
    // collected for removal only by a minesweeper, but they attack it all the same.
    if (to != nullptr)
        triggerMinefields(context, *context.world, entity, *to, m_minesweeper ? &data.minesToClear : nullptr);

    changeFormationOnEntry(m_services, context, entity, from, to, dt, true);
    if (!entities.exists(entity))
        return true;

    // A lone enemy leader in the entered hex is captured where action points are used.
    if (to != nullptr && side != kNoEntity && m_services.mod.usesActionPoints()) {
        std::vector<uint32_t> present;
        // One bit per component type: only entities with both a behaviour tree and morale points
        // are looked at.
        const uint64_t mask = (uint64_t{1} << static_cast<uint32_t>(ComponentType::BehaviourTree)) |
            (uint64_t{1} << static_cast<uint32_t>(ComponentType::MoralePoints));
        context.positions.findEntitiesInHex(to->index(), mask, present);
        uint32_t leader = kNoEntity;
        bool defended = false;
        for (uint32_t other : present) {
            // Units of the mover's own side neither defend the hex nor count as the leader to
            // capture.
            if (sideOf(entities, other) == side)
                continue;
            if (isLeader(entities, other))
                leader = other;
            else
                defended = true;
        }
        // One enemy that is not a leader is enough to protect the leader: a leader alone is lost,
        // a leader with a single unit beside him is not.
        if (leader != kNoEntity && !defended) {
            components::ChildLinksComponent::destroyWithChildren(
                leader, entity, entities, context.events, components::ChildLinksComponent::LeadersSurvive::No);
            if (!entities.exists(entity))
                return true;
        }
    }

    if (to != nullptr) {
        for (const auto& [watcher, range] : data.watchers) {
            const auto* watcherPosition = entities.getComponent<components::PositionComponent>(watcher);
            if (watcherPosition == nullptr || context.world == nullptr)
                continue;
            const staticmodel::Hex* watcherHex =
                context.world->hexAtPoint({watcherPosition->position.x, watcherPosition->position.y});
            const uint32_t watcherSide = sideOf(entities, watcher);
            const auto* sideComponent = entities.getComponent<components::SideComponent>(watcherSide);
            // The entered hex must lie within the watcher's range: with range 3, a distance of 3
            // still counts and 4 does not.
            if (watcherHex == nullptr || range < watcherHex->distanceTo(*to) || sideComponent == nullptr)
                continue;
            const auto index = static_cast<size_t>(to->index());
            // Sight is judged for the watcher's whole side, so a hex seen by a friend of the
            // watcher is enough. A hex index beyond the table counts as unseen.
            if (index < sideComponent->hexVisibility.size() && sideComponent->hexVisibility[index])
                context.events.fire(EventData::make(EventTypeId::CheckOverwatch, entity, watcher));
        }
    }
    return false;
}

// Works on the current order as a charge without testing its type, so the caller must have checked
// that first. If no better target is found, order and track stay as they were.
void PathMoveAction::retargetCharge(
    components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity, PathMoveActionData& data) const
{
    auto& entities = context.entities;
    if (!entities.hasComponents(entity, componentMask({ComponentType::Allegiance, ComponentType::CloseWeapon})) ||
        !data.hasRoute() || context.world == nullptr)
        return;
    const auto& charge = static_cast<const orders::ChargeOrder&>(*tree.currentOrder);
    const uint32_t target = charge.getTarget();
    // A target that has no route and still stands in the ordered hex is kept.
    if (!hasPath(entities.getComponent<components::BehaviourTreeComponent>(target)) &&
        context.positions.getHexIndex(target) == charge.getTargetHex())
        return;
    // The charger ends its move here, so candidates are sought around this hex and the odds are
    // worked out from it.
    const staticmodel::Hex* last = context.world->hexAt(data.route->back());
    if (last == nullptr)
        return;
    const uint32_t side = sideOf(entities, entity);
    const auto* close = entities.getComponent<components::CloseWeaponComponent>(entity);
    combat::CombatContext rules{m_services.mod, entities, context.positions, context.combat, context.world};
    rules.entityInfo = &context.entityInfo;
    uint32_t best = kNoEntity;
    float bestScore = 0.0f;
    for (uint32_t other : entitiesAround(context, *last, componentMask({ComponentType::Allegiance, ComponentType::HitPoints}))) {
        // Leaves out friends, units attached to a parent, and units with a route of their own,
        // which could slip away like the first target.
        if (sideOf(entities, other) == side || entities.getComponent<components::ParentLinkComponent>(other) != nullptr ||
            hasPath(entities.getComponent<components::BehaviourTreeComponent>(other)))
            continue;
        // The fight's odds as the rules of the candidate's family expect them: what the defender
        // would lose against what the charger would.
        float score = 0.0f;
        if (entities.getComponent<components::AncientDefenceComponent>(other) != nullptr) {
            const combat::AncientCloseCombat fight(entity, other, close->weapon, rules, last, true);
            score = fight.expectedDefenderHits - fight.expectedAttackerHits;
        } else if (entities.getComponent<components::NapoleonicDefenceComponent>(other) != nullptr) {
            const combat::NapoleonicCloseCombat fight(entity, other, close->weapon, rules, last);
            score = fight.expectedDefenderHits - fight.expectedAttackerHits;
        } else if (entities.getComponent<components::SpaceDefenceComponent>(other) != nullptr) {
            const combat::SpaceCloseCombat fight(entity, other, close->weapon, true, rules);
            score = fight.attack.expectedLosses - fight.counterAttack.expectedLosses;
        } else {
            continue;
        }
        // The first candidate is taken whatever its score, so a poor fight still beats none:
        // scores of -1 and then 0.5 pick the second. On a tie the earlier one stays.
        if (best == kNoEntity || score > bestScore) {
            best = other;
            bestScore = score;
        }
    }
    if (best == kNoEntity)
        return;
    logger_log(LOGGER_INFO, "The original charge target evaded, but found secondary target: %u", best);
    const int32_t bestHex = context.positions.getHexIndex(best);
    // The `charge` reference above may die with the order replaced here, so it must not be read
    // after this line.
    tree.currentOrder = std::make_shared<orders::ChargeOrder>(entity, last->index(), bestHex, best);
    // The route stays the same; only the last stretch, towards the target hex, is laid anew.
    // trackEnd has to follow, or the stop requests would name the old end.
    data.track = PathTrack::fromRoute(*data.route, bestHex, *context.world);
    data.trackEnd = data.track->endPoint();
}

void markMoved(state::EntityManager& entities, uint32_t entity, components::MobilityComponent& mobility,
    components::MovedThisTurn moved, bool carriedToo)
{
    mobility.moved = moved;
    // With carriedToo false the links stay null and only the unit itself is marked.
    const auto* links = carriedToo ? entities.getComponent<components::ChildLinksComponent>(entity) : nullptr;
    if (links == nullptr)
        return;
    // Reaches direct children only; units carried by a child are not marked.
    for (const auto& link : links->links) {
        if (link.permanent || link.entity == kNoEntity)
            continue;
        if (auto* child = entities.getComponent<components::MobilityComponent>(link.entity))
            child->moved = moved;
    }
}

void triggerMinefields(BehaviourContext& context, const staticmodel::World& world, uint32_t entity,
    const staticmodel::Hex& hex, std::set<uint32_t>* cleared)
{
    // Going in id order keeps the attack requests in the same order on each run. The list holds
    // only entities with a close weapon, so `weapon` needs no null check, while a mine without a
    // position is skipped.
    for (uint32_t mine : context.entities.holdersInIdOrder(ComponentType::CloseWeapon)) {
        const auto* weapon = context.entities.getComponent<components::CloseWeaponComponent>(mine);
        const auto* minePosition = context.entities.getComponent<components::PositionComponent>(mine);
        // Hexes are compared by address, so `hex` must come from this same world. The mine's side
        // plays no part: a unit sets off its own side's mines too.
        if (weapon->weapon == nullptr || !weapon->weapon->minefield || minePosition == nullptr ||
            world.hexAtPoint({minePosition->position.x, minePosition->position.y}) != &hex)
            continue;
        // The attack is only queued here, so the unit still exists when the caller goes on to the
        // formation change.
        context.requests.closeAttackRequests.append({mine, entity, weapon->weapon});
        if (cleared != nullptr)
            cleared->insert(mine);
    }
}

void changeFormationOnEntry(const NodeServices& services, BehaviourContext& context, uint32_t entity,
    const staticmodel::Hex* from, const staticmodel::Hex* to, float dt, bool wallsEitherSide)
{
    auto& entities = context.entities;
    auto* tree = entities.getComponent<components::BehaviourTreeComponent>(entity);
    if (tree == nullptr || to == nullptr)
        return;
    // Unformed is also what the obstacle case further down uses when no forced morph applies.
    components::MorphTo morphTo = components::MorphTo::Unformed;
    // Asked before the checks on `from`, so a unit entering without a previous hex can still be
    // forced to change. A forced morph ends the function, and the obstacle rule is not applied on
    // top.
    if (context.moves.getForcedMorphOnEntry(entity, from != nullptr ? from->index() : -1, to->index(), morphTo,
            context.entityInfo)) {
        // A temporary node is used just to run the morph at once on this tree; it is not part of
        // the tree.
        MorphAction(0, services, static_cast<int32_t>(morphTo)).morph(*tree, context, entity, nullptr, dt);
        return;
    }
    const auto* defence = entities.getComponent<components::NapoleonicDefenceComponent>(entity);
    // Only Napoleonic units in a formation listed before Square are affected, so the order of that
    // enum matters here.
    if (from == nullptr || defence == nullptr ||
        static_cast<int32_t>(defence->f) >= static_cast<int32_t>(components::NapoleonicFormation::Square))
        return;
    const int side = from->sideTowards(*to);
    // Without a shared edge between the two hexes there is no obstacle to cross.
    if (side < 0)
        return;
    using staticmodel::HexSideTerrainType;
    // Climbing a fence or wall, or wading a stream at the hex edge, loosens a line or column for a while.
    const bool obstacle = from->hasHexSideTerrain(side, HexSideTerrainType::Fence) ||
        from->hasHexSideTerrain(side, HexSideTerrainType::FarmWall) ||
        (wallsEitherSide ? from->hasHexSideTerrainEitherSide(HexSideTerrainType::DefensiveWall, side)
                         : from->hasHexSideTerrain(side, HexSideTerrainType::DefensiveWall)) ||
        (wallsEitherSide ? from->hasHexSideTerrainEitherSide(HexSideTerrainType::Palisade, side)
                         : from->hasHexSideTerrain(side, HexSideTerrainType::Palisade)) ||
        from->hasHexSideTerrain(side, HexSideTerrainType::EdgeStream);
    if (obstacle)
        MorphAction(0, services, static_cast<int32_t>(morphTo), 1).morph(*tree, context, entity, nullptr, dt);
}

void PathMoveAction::onEvent(const scripting::EventData& event, components::BehaviourTreeComponent& tree,
    BehaviourContext& context, uint32_t entity) const
{
    auto& entities = context.entities;
    // The data is looked at read-only first: a handler that changes nothing leaves a sleeping tree
    // asleep.
    const components::BehaviourTreeComponent& seen = tree;
    if (event.id() == EventTypeId::Fire) {
        // Looks the data up through the const tree, and the next test leaves without changes if
        // nobody is watching.
        const auto* watching = findDataByType<PathMoveActionData>(seen, NodeType::PathMove);
        if (watching == nullptr || watching->watchers.empty())
            return;
        // A figure's shot is its unit's; a unit carried aboard something fires on its own account.
        const uint32_t shooter = context.entityInfo.getOuterEntity(event.unsignedAt(0));
        // A watcher that has fired is dropped, so it raises no further CheckOverwatch for this
        // move. The changeable data is fetched only now that there is something to erase.
        if (watching->watchers.count(shooter) != 0)
            findDataByType<PathMoveActionData>(tree, NodeType::PathMove)->watchers.erase(shooter);
        return;
    }
    // Reacts only to this unit's own test, and only when both further values of the event are 1.
    if (event.id() != EventTypeId::LeadershipTest || event.unsignedAt(0) != entity || event.signedAt(1) != 1 ||
        event.signedAt(2) != 1)
        return;
    const auto* moving = findDataByType<PathMoveActionData>(seen, NodeType::PathMove);
    // Several path-move nodes in a tree share the data; only the one that last drove the move
    // turns it round.
    if (moving == nullptr || moving->nodeId != static_cast<int32_t>(nodeId()))
        return;
    auto* data = findDataByType<PathMoveActionData>(tree, NodeType::PathMove);

    // Back from the end of the move to the first hex free of other living non-leader obstructions.
    auto occupied = [&](int32_t hex) {
        std::vector<uint32_t> present;
        const uint64_t mask = (uint64_t{1} << static_cast<uint32_t>(ComponentType::Allegiance)) |
            (uint64_t{1} << static_cast<uint32_t>(ComponentType::Obstruction));
        context.positions.findEntitiesInHex(hex, mask, present);
        for (uint32_t other : present) {
            if (other == entity || isLeader(entities, other))
                continue;
            const auto* hitPoints = entities.getComponent<components::HitPointsComponent>(other);
            if (hitPoints == nullptr || hitPoints->c > 0)
                return true;
        }
        return false;
    };
    // Built from the end of the route backwards, so it again starts with the hex nearest the unit.
    // For route 10, 11, 12, 13 with 12 occupied and 11 free it becomes 13, 12, 11.
    auto shortened = std::make_unique<std::vector<int32_t>>();
    if (data->route && data->route->size() > 1) {
        const auto& route = *data->route;
        for (size_t i = route.size(); i-- > 0;) {
            shortened->push_back(route[i]);
            // The last hex is taken without asking whether it is free, as the way back begins
            // there. If no hex is free, the path runs all the way back to the start.
            if (i + 1 < route.size() && !occupied(route[i]))
                break;
        }
    }
    // Happens only when the route is missing or has fewer than two hexes, as a longer one yields
    // at least two. There is then no way back to walk.
    if (shortened->size() < 2) {
        data->route = std::make_unique<std::vector<int32_t>>();
        data->track.reset();
        data->arrived = true;
    } else {
        data->route = std::move(shortened);
        if (context.world != nullptr) {
            // The way back has no target hex beyond its end, hence -1.
            data->track = PathTrack::fromRoute(*data->route, -1, *context.world);
            data->trackEnd = data->track->endPoint();
        }
        data->arrived = false;
    }
    if (auto* close = entities.getComponent<components::CloseWeaponComponent>(entity))
        close->a = true;
    // The way back does not count as a move beyond the allowance, so completeMove will not mark it
    // Strategic.
    data->overAllowance = false;
    // The old closest distance belongs to the former end point; kept, it could end the new move
    // too early.
    data->closestDistance = std::numeric_limits<float>::max();
    data->nearbyEnemies.clear();
    data->watchers.clear();
    // Without the order the unit is no longer charging: tick will not look for a new target, and
    // completeMove marks the move as Normal.
    tree.currentOrder.reset();
}

} // namespace behaviours
