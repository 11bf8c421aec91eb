#include "behaviours/FlightActions.h"

#include "behaviours/BehaviourContext.h"
#include "behaviours/NodeDataAccess.h"
#include "behaviours/PathMoveAction.h"
#include "components/ChildLinksComponent.h"
#include "components/FacingComponent.h"
#include "components/MobilityComponent.h"
#include "components/MoveComponent.h"
#include "components/PositionComponent.h"
#include "orders/PathMoveOrder.h"
#include "scripting/EventData.h"
#include "scripting/EventManager.h"
#include "state/EntityManager.h"
#include "staticmodel/HeightModel.h"
#include "staticmodel/Hex.h"
#include "staticmodel/Mod.h"
#include "staticmodel/WeaponSpec.h"
#include "staticmodel/World.h"
#include "utils/Log.h"

#include <algorithm>
#include <cmath>

namespace behaviours {

using components::ComponentType;
using scripting::EventData;
using scripting::EventTypeId;

namespace {

constexpr float kTurnBeforeSpeeding = 0.52f;

// How high the unit flies: `height` above the ground, or at that height whatever the ground when
// it does not follow the terrain; and whether it lands at the end of a flight.
struct FlightAltitude {
    float height = 1.1f;
    bool followsGround = true;
    bool lands = true;
};

FlightAltitude flightAltitude(const components::MobilityComponent* mobility, float hillHeight)
{
    FlightAltitude altitude;
    if (mobility != nullptr) {
        altitude.height = static_cast<float>(mobility->da) * hillHeight;
        altitude.followsGround = mobility->aa;
        altitude.lands = mobility->al;
    }
    return altitude;
}

// One tick of a flight: the unit, its components, where it is and how high it flies.
struct FlightTick {
    BehaviourContext& context;
    uint32_t entity;
    components::PositionComponent& position;
    components::FacingComponent& facing;
    components::MoveComponent& move;
    PathFlyActionData& data;
    const staticmodel::World& world;
    FlightAltitude altitude;
    bool lands;
    ax::Vec2 at;
    const staticmodel::Hex* hexNow;
    int32_t hexIndexNow;

    float ground(ax::Vec2 point) const { return world.groundHeightAt(point, staticmodel::HeightScale::MapUnits); }
    float cruisingHeightAt(ax::Vec2 point) const
    {
        return altitude.followsGround ? ground(point) + altitude.height : altitude.height;
    }
    void climb(float speed) const { context.requests.climbRequests.append({entity, speed}); }
    // The flight is over: no track or route any more.
    void arrive() const
    {
        data.track.reset();
        data.route.reset();
        data.arrived = true;
    }
};

// A holding pattern for a PathMove order: the unit's hex, then the waypoints, flown along a
// smoothed track.
void startHoldingPattern(components::BehaviourTreeComponent& tree, const FlightTick& flight)
{
    PathFlyActionData& data = flight.data;
    auto route = std::make_unique<std::vector<int32_t>>();
    if (flight.hexNow != nullptr)
        route->push_back(flight.hexIndexNow);
    for (const orders::Waypoint& waypoint : static_cast<const orders::PathMoveOrder&>(*tree.currentOrder).getWaypoints()) {
        // Hexes off the map and repeats have no way to be flown through.
        if (flight.world.hexAt(waypoint.hex) != nullptr && (route->empty() || route->back() != waypoint.hex))
            route->push_back(waypoint.hex);
    }
    data.track = PathTrack::fromRoute(*route, -1, flight.world);
    data.route = std::move(route);
    data.closestDistance = std::numeric_limits<float>::max();
    data.arrived = false;
    data.progress = 0.0f;
    data.phase = PathFlyActionData::kTakeOff;
    data.currentHex = flight.hexIndexNow;
    flight.position.position.z = flight.cruisingHeightAt(flight.at);
    tree.currentOrder.reset();
    if (data.track->empty())
        flight.arrive();
}

// A route from the path finding is flown straight from its first hex to its last.
void trackFromRoute(const FlightTick& flight)
{
    PathFlyActionData& data = flight.data;
    flight.position.position.z = flight.cruisingHeightAt(flight.at);
    data.closestDistance = std::numeric_limits<float>::max();
    data.arrived = false;
    data.currentHex = flight.hexIndexNow;
    const int32_t first = data.route->front();
    const int32_t last = data.route->back();
    if (first != last && flight.world.hexAt(first) != nullptr && flight.world.hexAt(last) != nullptr)
        data.track = PathTrack::fromRoute({first, last}, -1, flight.world);
    // Without a track the unit is already where it should be.
    if (!data.track || data.track->empty())
        flight.arrive();
}

// Taking off, then cruising towards `aim` (`c` away) at its height, sinking towards the end when
// the flight lands; returns the speed asked for and sets the direction wanted.
float cruise(const FlightTick& flight, const PathTrack& track, ax::Vec2 aim, float c, float heightAboveGround,
    ax::Vec2& wanted)
{
    PathFlyActionData& data = flight.data;
    const components::MoveComponent& move = flight.move;
    float speed = 0.0f;
    if (data.phase != PathFlyActionData::kCruise) {
        if (heightAboveGround < 0.5f) {
            flight.climb(20.0f);
            speed = move.maxSpeed * 0.1f;
        } else {
            data.phase = PathFlyActionData::kCruise;
        }
    }
    if (data.phase != PathFlyActionData::kCruise)
        return speed;
    wanted = (aim - flight.at).getNormalized();
    float height = flight.cruisingHeightAt(aim);
    // Coming in to land, the unit sinks as it closes on the end.
    if (c < 2.0f && flight.lands)
        height = flight.ground(aim) + (height - flight.ground(aim)) * c / 2.0f;
    flight.climb(height - flight.position.position.z);
    if (angleBetween(wanted, flight.facing.direction) < kTurnBeforeSpeeding) {
        speed = std::sqrt(std::max(move.maxAcceleration * c * 0.5f, 0.0f));
        if (flight.at.distance(track.endPoint()) > 10.0f)
            speed *= data.speedFactor;
    } else {
        speed = move.maxSpeed * 0.1f;
    }
    return speed;
}

// The end of a flight: slowing to the end of the track, then landing (a minefield there goes off)
// or holding at cruising height until the unit stands still; returns the speed asked for.
float endFlight(const FlightTick& flight, const PathTrack& track, ax::Vec2 aim, bool passing, float heightAboveGround)
{
    PathFlyActionData& data = flight.data;
    const components::MoveComponent& move = flight.move;
    const float toEnd = flight.at.distance(track.endPoint());
    const float currentSpeed = ax::Vec2{move.velocity.x, move.velocity.y}.length();
    float speed = std::sqrt(std::max(toEnd * move.maxAcceleration * 0.5f - 0.01f, 0.001f));
    if (passing || speed < 0.01f || speed > currentSpeed || toEnd < 0.1f)
        speed = 0.0f;
    float vertical = 0.0f;
    if (flight.lands) {
        data.phase = PathFlyActionData::kLanding;
        vertical = std::min(-0.025f * move.maxSpeed,
            -std::sqrt(std::max((heightAboveGround - 0.05f) * move.maxAcceleration * 2.0f, 0.0f)));
    } else {
        data.phase = PathFlyActionData::kHolding;
        vertical = flight.cruisingHeightAt(aim) - flight.position.position.z;
    }
    flight.climb(vertical);
    if (flight.lands) {
        if (std::fabs(heightAboveGround) <= kEpsilon && std::fabs(move.velocity.z) <= kEpsilon &&
            std::fabs(move.acceleration.z) <= kEpsilon) {
            flight.arrive();
            data.currentHex = -1;
            data.progress = 0.0f;
            data.speedFactor = 1.0f;
            // Touching down on a minefield sets it off.
            if (flight.hexNow != nullptr)
                triggerMinefields(flight.context, flight.world, flight.entity, *flight.hexNow, nullptr);
        }
    } else if (std::fabs(move.velocity.x) <= kEpsilon && std::fabs(move.velocity.y) <= kEpsilon &&
        std::fabs(move.acceleration.x) <= kEpsilon && std::fabs(move.acceleration.y) <= kEpsilon) {
        flight.arrive();
        data.speedFactor = 1.0f;
    }
    return speed;
}

// One step along the track: cruising, or ending the flight at its end (or when the unit passes
// the point it aimed at); returns the speed asked for and sets the direction wanted.
float followTrack(const FlightTick& flight, ax::Vec2& wanted)
{
    PathFlyActionData& data = flight.data;
    const PathTrack& track = *data.track;
    const float length = track.length();
    const float ahead = std::clamp(track.straightAhead(data.progress), 1.0f, 6.0f);
    const PathTrack::Place place = track.closestPointInRange(flight.at, std::max(data.progress - 1.5f, 0.0f),
        std::min(length, data.progress + 1.5f));
    ax::Vec2 direction;
    const ax::Vec2 aim = track.pointAhead(place.item, place.point, std::min(length - place.along, ahead), direction);
    const float c = flight.at.distance(aim);
    data.closestDistance = std::min(data.closestDistance, c);
    const bool passing = c < 0.4f && c > data.closestDistance;
    const float heightAboveGround = flight.position.position.z - flight.ground(flight.at);
    const bool endOfFlight = c < 0.2f || data.phase == PathFlyActionData::kLanding ||
        data.phase == PathFlyActionData::kHolding || passing;

    float speed = 0.0f;
    if (!endOfFlight && !data.arrived)
        speed = cruise(flight, track, aim, c, heightAboveGround, wanted);
    if (endOfFlight)
        speed = endFlight(flight, track, aim, passing, heightAboveGround);
    if (data.track)
        data.progress = std::max(data.progress, place.along);
    return speed;
}

} // namespace

void startFlight(components::BehaviourTreeComponent& tree, ax::Vec2 from, ax::Vec2 to, bool landAtEnd)
{
    auto& data = dataByType<PathFlyActionData>(tree, NodeType::PathFly);
    data.closestDistance = std::numeric_limits<float>::max();
    data.route.reset();
    data.track = PathTrack::line(from, to);
    // A fresh flight takes off like any other: a phase left over from an earlier flight, or
    // the arrival of one, would keep this one from ever starting.
    data.phase = PathFlyActionData::kTakeOff;
    data.arrived = false;
    data.progress = 0.0f;
    data.speedFactor = 4.0f;
    data.landAtEnd = landAtEnd;
}

bool PathFlyAction::isFlying(const components::BehaviourTreeComponent* tree)
{
    const auto* data = tree == nullptr ? nullptr : findDataByType<PathFlyActionData>(*tree, NodeType::PathFly);
    return data != nullptr && (data->hasRoute() || data->track != nullptr);
}

NodeResult PathFlyAction::tick(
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
    if (context.world == nullptr)
        return NodeResult::Failed;
    const staticmodel::World& world = *context.world;
    const ax::Vec2 at{position->position.x, position->position.y};
    const staticmodel::Hex* hexNow = world.hexAtPoint(at);
    const int32_t hexIndexNow = hexNow != nullptr ? hexNow->index() : -1;
    auto& data = dataByType<PathFlyActionData>(tree, NodeType::PathFly);
    auto* mobility = entities.getComponent<components::MobilityComponent>(entity);
    const FlightAltitude altitude = flightAltitude(mobility, m_services.mod.getHillHeight());
    const FlightTick flight{context, entity, *position, *facing, *move, data, world, altitude,
        altitude.lands || data.landAtEnd, at, hexNow, hexIndexNow};

    if (tree.currentOrder && tree.currentOrder->getType() == orders::OrderType::PathMove && !data.hasRoute() &&
        !data.track)
        startHoldingPattern(tree, flight);
    if (data.arrived && data.phase == PathFlyActionData::kHolding && std::fabs(move->acceleration.z) > kEpsilon)
        flight.climb(0.0f);
    if (data.route && data.route->empty())
        data.route.reset();
    if (data.hasRoute() && !data.track)
        trackFromRoute(flight);

    ax::Vec2 wanted = facing->direction;
    float speed = 0.0f;
    if (data.track) {
        data.nodeId = static_cast<int32_t>(nodeId());
        speed = followTrack(flight, wanted);
    }

    NodeResult result = NodeResult::Running;
    if (data.arrived && move->velocity.length() <= kEpsilon && move->acceleration.length() <= kEpsilon) {
        if (mobility != nullptr) {
            markMoved(entities, entity, *mobility,
                data.overAllowance ? components::MovedThisTurn::Strategic : components::MovedThisTurn::Normal, true);
            context.events.fire(EventData::make(EventTypeId::MoveCompleted, entity));
            // A trigger may have removed the unit, and its data with it.
            if (!entities.exists(entity))
                return NodeResult::Failed;
        }
        data.landAtEnd = false;
        result = NodeResult::Succeeded;
    } else {
        context.requests.facingRequests.append({entity, wanted.x, wanted.y, 1.0f});
        context.requests.moveRequests.append({entity, speed, data.speedFactor, 0, 0.0f, 0.0f});
    }

    if (hexIndexNow != data.currentHex) {
        const staticmodel::Hex* old = world.hexAt(data.currentHex);
        data.currentHex = hexIndexNow;
        context.events.fire(EventData::make(EventTypeId::ChangeHexes, entity,
            old != nullptr ? old->index() : int32_t{-1}, hexIndexNow));
        if (!entities.exists(entity))
            return NodeResult::Failed;
        changeFormationOnEntry(m_services, context, entity, old, hexNow, dt, false);
    }
    return result;
}

} // namespace behaviours
