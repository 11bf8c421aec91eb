/*
 * Carries out the joining and parting of units: attaching, merging, loading, setting down,
 * fetching cargo by air, flying off the map and crashing. Carriage is recorded at both ends, in a
 * slot of the holder's ChildLinksComponent and in the passenger's ParentLinkComponent, and the two
 * have to change together. Vertical movement is asked for through climbRequests, while longer
 * flights are handed over with startFlight. The airborne actions run in phases: a tick looks at
 * the present height and links, does the next step and returns Running until the work is done.
 */
#include "behaviours/TransportActions.h"

#include "behaviours/BehaviourContext.h"
#include "behaviours/FlightActions.h"
#include "behaviours/MorphAction.h"
#include "behaviours/NodeDataAccess.h"
#include "behaviours/UnitFacts.h"
#include "components/BuffComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/MoveComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/PositionComponent.h"
#include "components/QualityComponent.h"
#include "components/TurnCounterComponent.h"
#include "components/VictoryPointsComponent.h"
#include "gamerules/HexGeometry.h"
#include "logic/EntityInfo.h"
#include "logic/PositionInfo.h"
#include "orders/LoadOrder.h"
#include "scripting/EventData.h"
#include "scripting/EventManager.h"
#include "state/EntityManager.h"
#include "state/TurnCounter.h"
#include "staticmodel/Hex.h"
#include "staticmodel/MapGrid.h"
#include "staticmodel/TransporterSpec.h"
#include "staticmodel/WeaponSpec.h"
#include "staticmodel/WeaponSpecManager.h"
#include "staticmodel/World.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace behaviours {

using components::ComponentType;
using scripting::EventData;
using scripting::EventTypeId;

namespace {

using gamerules::kHexWidth;

// Without a world the ground counts as 0 and the result is the plain z. At z = 3.2 over ground at
// 3.0 it is 0.2.
float heightAboveGround(const BehaviourContext& context, const components::PositionComponent& position)
{
    const float ground = context.world != nullptr
        ? context.world->groundHeightAt({position.position.x, position.position.y}, staticmodel::HeightScale::MapUnits)
        : 0.0f;
    return position.position.z - ground;
}

// The slot a carried unit takes: the first free one that is not a permanent part. -1 when full.
int32_t freeCarrySlot(const components::ChildLinksComponent& links)
{
    for (size_t i = 0; i < links.links.size(); ++i) {
        if (!links.links[i].permanent && links.links[i].entity == kNoEntity)
            return static_cast<int32_t>(i);
    }
    return -1;
}

// Adds the component when it is missing, so callers can set the parent at once. It is fetched
// again afterwards because ownership of the new object has passed to the entity manager.
components::ParentLinkComponent& parentLinkOf(state::EntityManager& entities, uint32_t entity)
{
    if (entities.getComponent<components::ParentLinkComponent>(entity) == nullptr)
        entities.addComponent(std::make_unique<components::ParentLinkComponent>(), entity);
    return *entities.getComponent<components::ParentLinkComponent>(entity);
}

// Not carried by anything, and standing on a hex.
bool mayAttach(BehaviourContext& context, uint32_t entity)
{
    return !hasParent(context.entities, entity) && context.positions.getHexIndex(entity) >= 0;
}

// Where a flight from the unit starts: the centre of its hex, or where it is when off the map.
ax::Vec2 flightStart(BehaviourContext& context, uint32_t entity)
{
    if (const staticmodel::Hex* hex = context.positions.getHex(entity))
        return hex->centre();
    return context.positions.getPosition2D(entity);
}

bool onTheMap(const staticmodel::World& world, ax::Vec2 point)
{
    return world.hexAtPoint(point) != nullptr;
}

} // namespace

// ---- Load ----

NodeResult LoadAction::tick(components::BehaviourTreeComponent&, BehaviourContext& context, uint32_t entity, float dt) const
{
    return load(context, entity, dt);
}

// Tries three things in order, and the first that fits ends the call: attaching as leader or gun,
// merging with a unit, boarding a transport. merge calls back into this method for passengers left
// without a ride. Finding nothing still counts as Succeeded, so the tree does not hang on a load
// that cannot happen.
NodeResult LoadAction::load(BehaviourContext& context, uint32_t entity, float dt) const
{
    auto& entities = context.entities;
    const int32_t hex = context.positions.getHexIndex(entity);
    std::vector<uint32_t> candidates;
    // Off the map the list stays empty, and the method falls through to its end. Asking for
    // ChildLinks in the mask is what lets the transport loop use the component without a null
    // check.
    if (hex >= 0)
        context.positions.findEntitiesInHex(
            hex, componentMask({ComponentType::Allegiance, ComponentType::ChildLinks}), candidates);
    // The unit stands in the searched hex itself and must not become its own holder.
    candidates.erase(std::remove(candidates.begin(), candidates.end(), entity), candidates.end());

    // A leader or a gun attaches to a unit that has a form with it.
    auto attach = [&](uint32_t holder, const components::Blueprint* variant, int32_t mode, bool leader) {
        parentLinkOf(entities, entity).parent = holder;
        // A holder that already has the wanted form is left as it is; morphing it again would be
        // pointless.
        const bool morphed = entities.getBlueprint(holder) != variant;
        if (morphed) {
            if (auto* holderTree = entities.getComponent<components::BehaviourTreeComponent>(holder))
                MorphAction(0, m_services, mode).morph(*holderTree, context, holder, nullptr, dt);
        }
        // The morph may have replaced the holder's child links.
        if (auto* links = entities.getComponent<components::ChildLinksComponent>(holder)) {
            const int32_t slot = freeCarrySlot(*links);
            if (slot >= 0)
                links->links[static_cast<size_t>(slot)].entity = entity;
            // The leader is recorded just when this call changed the holder's form. A holder
            // already in the leader form keeps its entry.
            if (morphed && leader)
                links->leader = entity;
        }
        context.events.fire(EventData::make(EventTypeId::LoadUnit, entity, holder));
        return NodeResult::Succeeded;
    };
    const bool leader = isLeader(entities, entity);
    // A unit that is carried or stands on no hex skips the attachment but may still merge or board
    // below.
    if (mayAttach(context, entity)) {
        if (leader) {
            for (uint32_t holder : candidates) {
                // The first candidate with a leader form wins; a null variant means that the
                // holder has none.
                if (const auto* variant = context.entityInfo.getLeaderVariantBlueprint(holder))
                    return attach(holder, variant, MorphAction::kWithLeader, true);
            }
        } else if (context.entityInfo.getTroopCategory(entity) == 2) {
            for (uint32_t holder : candidates) {
                if (const auto* variant = context.entityInfo.getArtilleryVariantBlueprint(holder))
                    return attach(holder, variant, MorphAction::kWithArtillery, false);
            }
        }
    }

    uint32_t mergeInto = kNoEntity;
    for (uint32_t other : candidates) {
        if (context.entityInfo.canMergeUnits(entity, other)) {
            mergeInto = other;
            break;
        }
    }
    // The unit is destroyed by the merge, so nothing after this may touch it.
    if (mergeInto != kNoEntity)
        return merge(context, entity, mergeInto, dt);

    for (uint32_t transport : candidates) {
        auto* links = entities.getComponent<components::ChildLinksComponent>(transport);
        if (!links->transport)
            continue;
        // A transport without a specification carries one unit.
        const int32_t capacity = links->transporter != nullptr ? links->transporter->capacity : 1;
        const auto carried = std::count_if(links->links.begin(), links->links.end(),
            [](const components::ChildLink& link) { return !link.permanent && link.entity != kNoEntity; });
        const int32_t slot = freeCarrySlot(*links);
        // Both limits apply. With a capacity of 2 and three ordinary slots, two of them taken, a
        // slot is free but the transport counts as full. Permanent parts use up neither.
        if (carried >= capacity || slot < 0)
            continue;
        links->links[static_cast<size_t>(slot)].entity = entity;
        parentLinkOf(entities, entity).parent = transport;
        context.events.fire(EventData::make(EventTypeId::LoadUnit, entity, transport));
        return NodeResult::Succeeded;
    }
    return NodeResult::Succeeded;
}

// Folds `entity` into `into` and removes it. Everything needed from the vanishing unit, from its
// hit points to its passengers, has to be read before the destruction at the end.
NodeResult LoadAction::merge(BehaviourContext& context, uint32_t entity, uint32_t into, float dt) const
{
    auto& entities = context.entities;
    auto* ownHitPoints = entities.getComponent<components::HitPointsComponent>(entity);
    if (auto* hitPoints = entities.getComponent<components::HitPointsComponent>(into); hitPoints != nullptr)
        hitPoints->c += ownHitPoints != nullptr ? ownHitPoints->c : 0;
    const auto* ownQuality = entities.getComponent<components::QualityComponent>(entity);
    auto* quality = entities.getComponent<components::QualityComponent>(into);
    // The merged unit takes the lower of the two values: 3 joining 4 gives 3, and 4 joining 3
    // changes nothing.
    if (ownQuality != nullptr && quality != nullptr && ownQuality->q < quality->q) {
        quality->q = ownQuality->q;
        context.events.fire(EventData::make(EventTypeId::ChangeQuality, entity));
    }
    // A unit that has not moved counts as moved after taking in another; a stronger or different
    // mark is left alone.
    if (auto* mobility = entities.getComponent<components::MobilityComponent>(into);
        mobility != nullptr && mobility->moved == components::MovedThisTurn::No)
        mobility->moved = components::MovedThisTurn::Normal;
    if (entities.getComponent<components::VictoryPointsComponent>(into) == nullptr)
        entities.addComponent(std::make_unique<components::VictoryPointsComponent>(), into);
    auto* points = entities.getComponent<components::VictoryPointsComponent>(into);
    if (const auto* own = entities.getComponent<components::VictoryPointsComponent>(entity)) {
        points->mergedValue += own->value;
        // Earlier merges are carried over before the unit itself is counted. One that had absorbed
        // two others raises the count by 3.
        points->mergedCount += own->mergedCount;
    }
    points->mergedCount += 1;

    // The merged unit's passengers look for another ride in the hex.
    std::vector<uint32_t> passengers;
    if (auto* links = entities.getComponent<components::ChildLinksComponent>(entity)) {
        for (auto& link : links->links) {
            if (link.permanent || link.entity == kNoEntity)
                continue;
            auto* parent = entities.getComponent<components::ParentLinkComponent>(link.entity);
            // Passengers whose parent link names another holder are left alone. The others are
            // unlinked at both ends first, because a unit that still has a parent may not attach
            // to a new holder.
            if (parent == nullptr || parent->parent != entity)
                continue;
            passengers.push_back(link.entity);
            parent->parent = kNoEntity;
            link.entity = kNoEntity;
        }
    }
    // Loading waits until the loop over the links is over, since it can change links, morph
    // holders or merge a passenger away.
    for (uint32_t passenger : passengers)
        load(context, passenger, dt);
    entities.destroyEntity(entity, 3);
    return NodeResult::Running;
}

// ---- UnloadAndLeave ----

NodeResult UnloadAndLeaveAction::tick(
    components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity, float dt) const
{
    // Works through three stages over successive ticks: sink to the ground while carrying, set
    // down the cargo, then fly to the exit point. The links alone tell which stage is due, so
    // there is no stage variable.
    auto& entities = context.entities;
    auto* position = entities.getComponent<components::PositionComponent>(entity);
    const auto* move = entities.getComponent<components::MoveComponent>(entity);
    auto* links = entities.getComponent<components::ChildLinksComponent>(entity);
    // A unit that cannot fly or carry drops the order, otherwise it would come back to it without
    // end.
    if (position == nullptr || move == nullptr || links == nullptr) {
        tree.currentOrder.reset();
        return NodeResult::Succeeded;
    }
    const bool carrying = std::any_of(links->links.begin(), links->links.end(),
        [](const components::ChildLink& link) { return !link.permanent && link.entity != kNoEntity; });
    if (carrying) {
        const float height = heightAboveGround(context, *position);
        if (height > kEpsilon) {
            // Whichever descends faster: a least sink rate, or the speed from which it can just stop
            // above the ground.
            const float speed = std::min(-0.025f * move->maxSpeed,
                -std::sqrt(std::max(0.0f, (height - 0.05f) * 2.0f * move->maxAcceleration)));
            context.requests.climbRequests.append({entity, speed});
            return NodeResult::Running;
        }
        for (auto& link : links->links) {
            if (link.permanent || link.entity == kNoEntity)
                continue;
            const uint32_t passenger = link.entity;
            link.entity = kNoEntity;
            if (auto* parent = entities.getComponent<components::ParentLinkComponent>(passenger))
                parent->parent = kNoEntity;
            // With several passengers the last one set down remains here.
            links->linked = passenger;
            if (auto* passengerPosition = entities.getComponent<components::PositionComponent>(passenger)) {
                // The offset must be taken before the passenger is moved. Its children shift by
                // the same amount and so keep their formation: a passenger at x = 10 under a
                // transport at 14 gives 4, and a child at 11 lands at 15.
                const ax::Vec3 offset = position->position - passengerPosition->position;
                passengerPosition->position = position->position;
                if (const auto* own = entities.getComponent<components::ChildLinksComponent>(passenger)) {
                    for (const auto& child : own->links) {
                        if (auto* childPosition = entities.getComponent<components::PositionComponent>(child.entity))
                            childPosition->position = childPosition->position + offset;
                    }
                }
            }
            context.events.fire(EventData::make(EventTypeId::UnloadUnit, passenger, entity));
        }
        // The positions were written straight into the components, so the position lookup has to
        // be told. Running brings the unit back next tick with no cargo, which starts its
        // departure.
        context.positions.markDirty();
        return NodeResult::Running;
    }
    startFlight(tree, flightStart(context, entity), context.positions.getExitPoint(entity), false);
    tree.currentOrder.reset();
    return NodeResult::Succeeded;
}

// ---- ReturnAndLoad ----

NodeResult ReturnAndLoadAction::tick(
    components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity, float dt) const
{
    auto& entities = context.entities;
    auto* links = entities.getComponent<components::ChildLinksComponent>(entity);
    // The check of the order type is what makes the cast to LoadOrder below valid.
    if (!tree.currentOrder || tree.currentOrder->getType() != orders::OrderType::Load || links == nullptr ||
        !links->transport || !links->lmou)
        return NodeResult::Failed;
    const uint32_t cargo = static_cast<const orders::LoadOrder&>(*tree.currentOrder).getCargo();
    const bool aboard = std::any_of(links->links.begin(), links->links.end(),
        [&](const components::ChildLink& link) { return link.entity == cargo; });
    const int32_t slot = freeCarrySlot(*links);
    auto* position = entities.getComponent<components::PositionComponent>(entity);

    // With the cargo aboard, the rest is the climb away. Full slots without this cargo mean that
    // the order cannot be met.
    if (slot < 0 || aboard) {
        if (!aboard || position == nullptr)
            return NodeResult::Failed;
        if (heightAboveGround(context, *position) < 0.5f) {
            context.requests.climbRequests.append({entity, 20.0f});
            return NodeResult::Running;
        }
        // Once at 0.5 or higher it asks for a vertical speed of 0 and waits until both speed and
        // acceleration have settled. The order is cleared only then; until that point it leads
        // each tick back to this stage.
        context.requests.climbRequests.append({entity, 0.0f});
        const auto* move = entities.getComponent<components::MoveComponent>(entity);
        if (move == nullptr ||
            (std::fabs(move->velocity.z) <= kEpsilon && std::fabs(move->acceleration.z) <= kEpsilon)) {
            tree.currentOrder.reset();
            return NodeResult::Succeeded;
        }
        return NodeResult::Running;
    }
    // Cargo that something else has picked up in the meantime, or that has no position, cannot be
    // fetched.
    if (hasParent(entities, cargo) || position == nullptr ||
        entities.getComponent<components::PositionComponent>(cargo) == nullptr)
        return NodeResult::Failed;
    const ax::Vec2 pickUp = flightStart(context, cargo);
    const ax::Vec2 at{position->position.x, position->position.y};
    // Succeeded here ends the tick and not the order. The order stays in place, so a later tick
    // measures the distance again and loads once within 0.5.
    if (at.distance(pickUp) > 0.5f) {
        startFlight(tree, at, pickUp, true);
        return NodeResult::Succeeded;
    }
    // Both ends are linked, and the next tick then finds the cargo aboard and begins the climb.
    links->links[static_cast<size_t>(slot)].entity = cargo;
    parentLinkOf(entities, cargo).parent = entity;
    return NodeResult::Running;
}

// ---- RemoveByAir ----

void RemoveByAirAction::addEventTypes(EventTypeSet& types) const
{
    // Without air support the action does not wait for a signal, so it does not ask for the event.
    if (m_airSupport)
        types.set(static_cast<size_t>(EventTypeId::AirSupportDeparture));
}

void RemoveByAirAction::addHandledEventTypes(EventTypeSet& types) const
{
    types.set(static_cast<size_t>(EventTypeId::AirSupportDeparture));
}

void RemoveByAirAction::onEvent(const scripting::EventData& event, components::BehaviourTreeComponent& tree,
    BehaviourContext&, uint32_t entity) const
{
    // The flag is stored under the node's id and not its type, so two such nodes in one tree do
    // not share it.
    if (event.id() == EventTypeId::AirSupportDeparture && event.unsignedAt(0) == entity)
        dataById<RemoveByAirActionData>(tree, nodeId()).departing = true;
}

NodeResult RemoveByAirAction::tick(
    components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity, float dt) const
{
    if (m_airSupport) {
        auto* data = findDataById<RemoveByAirActionData>(tree, nodeId());
        if (data == nullptr || !data->departing)
            return NodeResult::Invalid;
        // Clearing the flag makes one departure event start one flight.
        data->departing = false;
    }
    const ax::Vec2 at = context.positions.getPosition2D(entity);
    ax::Vec2 end;
    if (m_airSupport && context.world != nullptr) {
        // Straight out from the map's centre, one hex width beyond its edge.
        const staticmodel::MapGrid& grid = context.world->grid();
        const ax::Vec2 centre = (grid.minCorner() + grid.maxCorner()) * 0.5f;
        ax::Vec2 direction = at - centre;
        // A unit at the very centre has no outward direction, and normalising a zero vector gives
        // none either, so it leaves along positive x.
        direction = direction.length() < kEpsilon ? ax::Vec2{1.0f, 0.0f} : direction.getNormalized();
        end = at;
        // Steps out until the point has no hex, then goes one step more. From 2.5 hex widths
        // inside the edge, three steps end 0.5 outside and the fourth 1.5 outside. A unit already
        // off the map takes just the last step.
        while (onTheMap(*context.world, end))
            end = end + direction * kHexWidth;
        end = end + direction * kHexWidth;
    } else {
        end = context.positions.getExitPoint(entity);
    }
    startFlight(tree, at, end, false);
    return NodeResult::Succeeded;
}

// ---- Crash ----

void CrashAction::addEventTypes(EventTypeSet& types) const
{
    types.set(static_cast<size_t>(EventTypeId::Hit));
    types.set(static_cast<size_t>(EventTypeId::BuffAdded));
}

void CrashAction::onEvent(const scripting::EventData& event, components::BehaviourTreeComponent& tree,
    BehaviourContext& context, uint32_t entity) const
{
    auto& entities = context.entities;
    const auto* buffs = entities.getComponent<components::BuffComponent>(entity);
    // Read from the component and not from the event's buff, so the buff must already be in place
    // when BuffAdded arrives.
    const bool immobilised = buffs != nullptr && buffs->hasBuff(staticmodel::BuffType::Immobilised);
    if (event.id() == EventTypeId::BuffAdded) {
        // entity attacker buff
        const auto* position = entities.getComponent<components::PositionComponent>(entity);
        if (event.unsignedAt(0) != entity || !immobilised || position == nullptr)
            return;
        const float height = heightAboveGround(context, *position);
        if (height < 0.5f)
            return;
        // Creating this data is what starts the crash, as tick returns Invalid without it. A unit
        // lower than 0.5 does not get that far.
        dataByType<CrashActionData>(tree, NodeType::Crash).startHeight = height;
        // The fall is part of the action that caused it: it must not end before the crash.
        if (auto* counter = state::turnCounter(entities))
            counter->pendingEntities.insert(entity);
        return;
    }
    if (event.id() == EventTypeId::Hit && event.unsignedAt(1) == entity) {
        // shooterID victimID weaponSpec type flankAttack indirectFire x y z primaryHitEvent deltaStrength
        const components::BehaviourTreeComponent& seen = tree;
        const auto* hitPoints = entities.getComponent<components::HitPointsComponent>(entity);
        // Zero hit points also shut out the Hit event that tick fires on impact, which names this
        // same unit as the victim.
        if (!immobilised || hitPoints == nullptr || hitPoints->c == 0 || findDataByType<CrashActionData>(seen, NodeType::Crash) == nullptr)
            return; // nothing written: a sleeping tree stays asleep
        auto* data = findDataByType<CrashActionData>(tree, NodeType::Crash);
        data->attacker = event.unsignedAt(0);
        // Kept for the impact, where the final Hit event credits this attacker and weapon. The
        // lookup result may be null, which tick checks for.
        data->weapon = m_services.weapons.getForDisplay(event.text());
    }
}

NodeResult CrashAction::tick(
    components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity, float dt) const
{
    auto& entities = context.entities;
    auto* data = findDataByType<CrashActionData>(tree, NodeType::Crash);
    auto* position = entities.getComponent<components::PositionComponent>(entity);
    if (data == nullptr || position == nullptr)
        return NodeResult::Invalid;
    const float height = heightAboveGround(context, *position);
    if (height > kEpsilon) {
        // Faster the further it has fallen.
        context.requests.climbRequests.append({entity, -0.3f * (data->startHeight - height) - 0.1f});
        return NodeResult::Running;
    }
    auto* hitPoints = entities.getComponent<components::HitPointsComponent>(entity);
    // The strength is saved before it is zeroed, because the event reports it as a loss: 4 becomes
    // -4. A unit without hit points reports -1.
    const uint32_t old = hitPoints != nullptr ? hitPoints->c : 1;
    if (hitPoints != nullptr)
        hitPoints->c = 0;
    // If no hit was recorded there is no weapon to name, so the event is left out, but the unit is
    // destroyed all the same.
    if (data->weapon != nullptr) {
        const float ground = position->position.z - height;
        context.events.fire(EventData::make(EventTypeId::Hit, data->attacker, entity, data->weapon->name, int32_t{0},
            uint32_t{0}, uint32_t{0}, position->position.x, position->position.y, ground + 0.001f, uint32_t{1},
            -static_cast<int32_t>(old)));
    }
    // Children go down with the unit, and leaders aboard do not survive. This comes after the
    // event, which still names the unit.
    components::ChildLinksComponent::destroyWithChildren(
        entity, kNoEntity, entities, context.events, components::ChildLinksComponent::LeadersSurvive::No);
    return NodeResult::Succeeded;
}

} // namespace behaviours
