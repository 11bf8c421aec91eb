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
    const float hillHeight = m_services.mod.getHillHeight();
    const FlightAltitude altitude = flightAltitude(mobility, hillHeight);
    const bool lands = altitude.lands || data.landAtEnd;
    auto ground = [&](ax::Vec2 point) { return world.groundHeightAt(point, staticmodel::HeightScale::MapUnits); };
    auto cruisingHeightAt = [&](ax::Vec2 point) {
        return altitude.followsGround ? ground(point) + altitude.height : altitude.height;
    };
    auto climb = [&](float speed) { context.requests.climbRequests.append({entity, speed}); };

    // A holding pattern: the unit's hex, then the waypoints, flown along a smoothed track.
    if (tree.currentOrder && tree.currentOrder->getType() == orders::OrderType::PathMove && !data.hasRoute() &&
        !data.track) {
        auto route = std::make_unique<std::vector<int32_t>>();
        if (hexNow != nullptr)
            route->push_back(hexIndexNow);
        for (const orders::Waypoint& waypoint : static_cast<const orders::PathMoveOrder&>(*tree.currentOrder).getWaypoints()) {
            // Hexes off the map and repeats have no way to be flown through.
            if (world.hexAt(waypoint.hex) != nullptr && (route->empty() || route->back() != waypoint.hex))
                route->push_back(waypoint.hex);
        }
        data.track = PathTrack::fromRoute(*route, -1, world);
        data.route = std::move(route);
        data.closestDistance = std::numeric_limits<float>::max();
        data.arrived = false;
        data.progress = 0.0f;
        data.phase = PathFlyActionData::kTakeOff;
        data.currentHex = hexIndexNow;
        position->position.z = cruisingHeightAt(at);
        tree.currentOrder.reset();
        if (data.track->empty()) {
            data.track.reset();
            data.route.reset();
            data.arrived = true;
        }
    }

    if (data.arrived && data.phase == PathFlyActionData::kHolding && std::fabs(move->acceleration.z) > kEpsilon)
        climb(0.0f);

    // A route from the path finding is flown straight from its first hex to its last.
    if (data.route && data.route->empty())
        data.route.reset();
    if (data.hasRoute() && !data.track) {
        position->position.z = cruisingHeightAt(at);
        data.closestDistance = std::numeric_limits<float>::max();
        data.arrived = false;
        data.currentHex = hexIndexNow;
        const int32_t first = data.route->front();
        const int32_t last = data.route->back();
        if (first != last && world.hexAt(first) != nullptr && world.hexAt(last) != nullptr)
            data.track = PathTrack::fromRoute({first, last}, -1, world);
        if (!data.track || data.track->empty()) {
            // Already where it should be.
            data.track.reset();
            data.route.reset();
            data.arrived = true;
        }
    }

    ax::Vec2 wanted = facing->direction;
    float speed = 0.0f;
    if (data.track) {
        data.nodeId = static_cast<int32_t>(nodeId());
        const PathTrack& track = *data.track;
        const float length = track.length();
        const float ahead = std::clamp(track.straightAhead(data.progress), 1.0f, 6.0f);
        const PathTrack::Place place =
            track.closestPointInRange(at, std::max(data.progress - 1.5f, 0.0f), std::min(length, data.progress + 1.5f));
        ax::Vec2 direction;
        const ax::Vec2 aim = track.pointAhead(place.item, place.point, std::min(length - place.along, ahead), direction);
        const float c = at.distance(aim);
        data.closestDistance = std::min(data.closestDistance, c);
        const bool passing = c < 0.4f && c > data.closestDistance;
        const float heightAboveGround = position->position.z - ground(at);
        const bool endOfFlight = c < 0.2f || data.phase == PathFlyActionData::kLanding ||
            data.phase == PathFlyActionData::kHolding || passing;

        if (!endOfFlight && !data.arrived) {
            if (data.phase != PathFlyActionData::kCruise) {
                if (heightAboveGround < 0.5f) {
                    climb(20.0f);
                    speed = move->maxSpeed * 0.1f;
                } else {
                    data.phase = PathFlyActionData::kCruise;
                }
            }
            if (data.phase == PathFlyActionData::kCruise) {
                wanted = (aim - at).getNormalized();
                float height = cruisingHeightAt(aim);
                // Coming in to land, the unit sinks as it closes on the end.
                if (c < 2.0f && lands)
                    height = ground(aim) + (height - ground(aim)) * c / 2.0f;
                climb(height - position->position.z);
                if (angleBetween(wanted, facing->direction) < kTurnBeforeSpeeding) {
                    speed = std::sqrt(std::max(move->maxAcceleration * c * 0.5f, 0.0f));
                    if (at.distance(track.endPoint()) > 10.0f)
                        speed *= data.speedFactor;
                } else {
                    speed = move->maxSpeed * 0.1f;
                }
            }
        }

        if (endOfFlight) {
            const float toEnd = at.distance(track.endPoint());
            const float currentSpeed = ax::Vec2{move->velocity.x, move->velocity.y}.length();
            speed = std::sqrt(std::max(toEnd * move->maxAcceleration * 0.5f - 0.01f, 0.001f));
            if (passing || speed < 0.01f || speed > currentSpeed || toEnd < 0.1f)
                speed = 0.0f;
            float vertical = 0.0f;
            if (lands) {
                data.phase = PathFlyActionData::kLanding;
                vertical = std::min(-0.025f * move->maxSpeed,
                    -std::sqrt(std::max((heightAboveGround - 0.05f) * move->maxAcceleration * 2.0f, 0.0f)));
            } else {
                data.phase = PathFlyActionData::kHolding;
                vertical = cruisingHeightAt(aim) - position->position.z;
            }
            climb(vertical);
            if (lands) {
                if (std::fabs(heightAboveGround) <= kEpsilon && std::fabs(move->velocity.z) <= kEpsilon &&
                    std::fabs(move->acceleration.z) <= kEpsilon) {
                    data.track.reset();
                    data.route.reset();
                    data.arrived = true;
                    data.currentHex = -1;
                    data.progress = 0.0f;
                    data.speedFactor = 1.0f;
                    // Touching down on a minefield sets it off.
                    if (hexNow != nullptr)
                        triggerMinefields(context, world, entity, *hexNow, nullptr);
                }
            } else if (std::fabs(move->velocity.x) <= kEpsilon && std::fabs(move->velocity.y) <= kEpsilon &&
                std::fabs(move->acceleration.x) <= kEpsilon && std::fabs(move->acceleration.y) <= kEpsilon) {
                data.track.reset();
                data.route.reset();
                data.arrived = true;
                data.speedFactor = 1.0f;
            }
        }
        if (data.track)
            data.progress = std::max(data.progress, place.along);
    }

    NodeResult result = NodeResult::Running;
    if (data.arrived && move->velocity.length() <= kEpsilon && move->acceleration.length() <= kEpsilon) {
        if (mobility != nullptr) {
            markMoved(entities, entity, *mobility,
                data.overAllowance ? components::MovedThisTurn::Strategic : components::MovedThisTurn::Normal, true);
            context.events.fire(EventData::make(EventTypeId::MoveCompleted, entity));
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
        changeFormationOnEntry(m_services, context, entity, old, hexNow, dt, false);
    }
    return result;
}

} // namespace behaviours
