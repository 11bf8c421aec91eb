// One step, in this order: facing requests, turret requests, move requests, climb requests,
// point requests (each table emptied after it is read), then the integration of every Move
// component in ascending entity id order. "Instant" play (accelerated, no networked player)
// completes turns at once and raises speed limits to at least 20.
#include "systems/MoveSystem.h"

#include "behaviours/BehaviourTree.h"
#include "behaviours/RequestTables.h"
#include "components/BehaviourTreeComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/FacingComponent.h"
#include "components/MobilityComponent.h"
#include "components/ModelDrawComponent.h"
#include "components/MoveComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/PositionComponent.h"
#include "components/SymbolDrawComponent.h"
#include "components/TurnCounterComponent.h"
#include "core/AccelerationControl.h"
#include "core/PlayerRoster.h"
#include "logic/PositionInfo.h"
#include "scripting/EventManager.h"
#include "state/EntityManager.h"
#include "state/TurnCounter.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"
#include "systems/AntiAircraftSystem.h"
#include "systems/BehaviourTreeSystem.h"
#include "systems/EntityLinkSystem.h"
#include "utils/Geometry.h"

#include <algorithm>
#include <cmath>

namespace systems {

using components::ComponentType;

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kFullTurn = 6.28318531f;
// Threshold for the horizontal speed checks on move requests and end points; integrate() judges
// started and stopped by the coarser kRestSpeed instead.
constexpr float kMoveEpsilon = 1.1920929e-7f;
constexpr float kRestSpeed = 1e-5f;
constexpr int32_t kLargeMapHexes = 3600;
// Turn rates are radians per unit of dt, before the multipliers of the callers: 120 degrees for a
// symbol, 30 for a model, 10 for a mount.
constexpr float kSymbolTurnRate = 2.0943952f;
constexpr float kModelTurnRate = 0.5235988f;
constexpr float kMountTurnRate = 0.17453292f;
constexpr float kBombingHeight = 1.1f;
constexpr float kBobPeriod = 18.0f;
constexpr float kBobLift = 0.2f;

float length2(ax::Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
float length3(const ax::Vec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// A zero vector comes back unchanged instead of being divided by zero, so a zero facing yields a
// zero direction.
ax::Vec2 normalised(ax::Vec2 v)
{
    const float l = length2(v);
    return l > 0.0f ? ax::Vec2{v.x / l, v.y / l} : v;
}

// Turns `current` towards `wanted` by at most `rate` radians; true when it arrived.
ax::Vec2 turnTowards(ax::Vec2 current, ax::Vec2 wanted, float rate, bool instant, float& angle)
{
    const ax::Vec2 from = normalised(current);
    const ax::Vec2 to = normalised(wanted);
    // The caller gets the angle as it was before this turn, not what is left after it;
    // turnFacings() relies on that to recognise a large turn even when it completes at once.
    angle = vdl::utils::angleBetween(from, to);
    if (angle <= rate || instant)
        return to;
    // The sign of the cross product picks the shorter way round: from (1,0) to (0,1) it is 1, so
    // the angle grows. Exactly opposite directions give 0 and count as positive, which keeps the
    // choice deterministic.
    const float sign = from.x * to.y - from.y * to.x >= 0.0f ? 1.0f : -1.0f;
    const float c = std::cos(sign * rate);
    const float s = std::sin(sign * rate);
    return ax::Vec2{from.x * c - from.y * s, from.x * s + from.y * c};
}

void markDrawingChanged(state::EntityManager& entities, uint32_t entity)
{
    if (auto* draw = entities.getComponent<components::ModelDrawComponent>(entity))
        draw->changed = true;
    if (auto* symbol = entities.getComponent<components::SymbolDrawComponent>(entity))
        symbol->changed = true;
}

// An entity without Mobility is not air, so callers that need a real ground unit must test the
// pointer as well.
bool isAir(const components::MobilityComponent* mobility)
{
    return mobility != nullptr && mobility->abilityKind() == gamerules::MovementAbilityType::Air;
}

// Neither moving nor pushed (either zero of a float counts).
bool atRest(const components::MoveComponent& move)
{
    return move.velocity.x == 0.0f && move.velocity.y == 0.0f && move.velocity.z == 0.0f && move.acceleration.x == 0.0f &&
        move.acceleration.y == 0.0f && move.acceleration.z == 0.0f;
}

} // namespace

MoveSystem::MoveSystem(state::EntityManager& entities, const staticmodel::Mod& mod, BehaviourTreeSystem& behaviourTrees,
    logic::PositionInfo& positions, scripting::EventManager& events, const core::AccelerationControl& speed,
    const core::PlayerRoster& players)
    : m_entities(entities)
    , m_mod(mod)
    , m_behaviourTrees(behaviourTrees)
    , m_positions(positions)
    , m_events(events)
    , m_speed(speed)
    , m_players(players)
{
    // The handler captures this, so the destructor has to unsubscribe it. The newcomer gets its
    // height first; only then does the link system hear of an entity with child links.
    m_events.subscribe(scripting::EventTypeId::EntitySpawned, this, [this](uint32_t entity, uint32_t) {
        placeNewcomer(entity);
        if (m_links != nullptr && m_entities.getComponent<components::ChildLinksComponent>(entity) != nullptr)
            m_links->entityMoved(entity);
    });
}

MoveSystem::~MoveSystem() { m_events.unsubscribe(scripting::EventTypeId::EntitySpawned, this); }

// On a large map 10 becomes 30, 15 would become 45 and is held at 36, and a unit already at 36 or
// more keeps its own limit.
float MoveSystem::effectiveMaxSpeed(const components::MoveComponent& move) const
{
    if (m_largeMap && move.maxSpeed < 36.0f)
        return std::min(move.maxSpeed * 3.0f, 36.0f);
    return move.maxSpeed;
}

float MoveSystem::effectiveMaxAcceleration(const components::MoveComponent& move) const
{
    return m_largeMap ? std::max(move.maxAcceleration, 5.0f) : move.maxAcceleration;
}

// Reports the limit without the speed factor or the instant-play minimum, which integrate()
// applies for itself. An entity without a Move component gets 0.
float MoveSystem::decelerationLimit(uint32_t entity) const
{
    const auto* move = m_entities.getComponent<components::MoveComponent>(entity);
    return move != nullptr ? effectiveMaxAcceleration(*move) : 0.0f;
}

void MoveSystem::engageAircraft(uint32_t entity, int32_t hexIndex)
{
    if (m_antiAircraft != nullptr)
        m_antiAircraft->onAircraftChangedHex(entity, 0, hexIndex);
}

// An own entry wins even when its offset is 0, and the search goes only one parent up. The offset
// keeps its last value while an aircraft is moving, since only a hovering step in integrate()
// rewrites it.
float MoveSystem::bobOffset(uint32_t entity) const
{
    auto it = m_bob.find(entity);
    if (it != m_bob.end())
        return it->second.offset;
    if (const auto* parent = m_entities.getComponent<components::ParentLinkComponent>(entity)) {
        it = m_bob.find(parent->parent);
        if (it != m_bob.end())
            return it->second.offset;
    }
    return 0.0f;
}

void MoveSystem::placeNewcomer(uint32_t entity)
{
    // Entities spawned before a world is set are skipped here and placed later by
    // scenarioLoaded(), which goes through every holder of Mobility.
    if (m_world == nullptr)
        return;
    const auto* mobility = m_entities.getComponent<components::MobilityComponent>(entity);
    auto* position = m_entities.getComponent<components::PositionComponent>(entity);
    if (mobility == nullptr || position == nullptr)
        return;
    ax::Vec3& p = position->position;
    if (!isAir(mobility)) {
        p.z = m_world->groundHeightAt(ax::Vec2{p.x, p.y}, staticmodel::HeightScale::MapUnits);
    } else if (mobility->fie) {
        // The phase only decides where in its bob a hovering aircraft starts; it is drawn, never
        // saved or hashed, so it comes from the entity id rather than from the game's die.
        const uint32_t value = entity * 2654435761u;
        // The multiplication wraps in 32 bits to scatter neighbouring ids. Entity 1 gives
        // 2654435761, remainder 761, phase 13.698; the largest remainder, 999, gives 17.982 and so
        // stays below the period.
        m_bob[entity].phase = static_cast<float>(value % 1000u) * kBobPeriod * 0.001f;
        // Being in this set lets the first hovering step continue from the phase just chosen;
        // integrate() restarts an absent aircraft at phase 0.
        m_bobbing.insert(entity);
    }
}

void MoveSystem::scenarioLoaded(const staticmodel::World& world)
{
    // The world has to be set before the loop, because placeNewcomer() returns at once without
    // one.
    m_world = &world;
    m_largeMap = world.hexCount() > kLargeMapHexes;
    for (uint32_t id : m_entities.holdersInIdOrder(ComponentType::Mobility))
        placeNewcomer(id);
}

// A null world also stops update() and the placing of newcomers until the next scenario. The two
// per-step maps need no clearing here, as update() empties them before they are filled.
void MoveSystem::scenarioClosed()
{
    m_wheelTurns.clear();
    m_started.clear();
    m_stopped.clear();
    m_turned.clear();
    m_childrenTurned.clear();
    m_world = nullptr;
    m_bob.clear();
    m_bobbing.clear();
    // A wheel left over from an earlier scenario would keep a later entity of the same id from
    // wheeling, on this machine only.
    m_wheeling.clear();
}

// These containers are keyed by id, so an entry left behind would pass its bob or its wheeling
// mark to a later entity with the same id.
void MoveSystem::entityRemoved(uint32_t entity)
{
    m_bob.erase(entity);
    m_bobbing.erase(entity);
    m_wheeling.erase(entity);
}

void MoveSystem::entityMoved(uint32_t entity)
{
    if (m_links != nullptr)
        m_links->entityMoved(entity);
}

// A symbol takes precedence over a model, so an entity with both turns at the faster symbol rate.
float MoveSystem::turnRate(uint32_t entity) const
{
    if (m_entities.getComponent<components::SymbolDrawComponent>(entity) != nullptr)
        return kSymbolTurnRate;
    // Models hold no standing frames until the map presentation loads them: a model turns at the
    // rate of a model without standing frames, and no linked figure offers frames either.
    if (m_entities.getComponent<components::ModelDrawComponent>(entity) != nullptr)
        return kModelTurnRate;
    // A unit drawn only through its figures turns at the rate of its first figure with a model.
    if (const auto* links = m_entities.getComponent<components::ChildLinksComponent>(entity)) {
        for (const components::ChildLink& link : links->links) {
            if (m_entities.getComponent<components::ModelDrawComponent>(link.entity) != nullptr)
                return kModelTurnRate;
        }
    }
    // With a rate of 0 a facing request makes no progress unless play is instant or the entity
    // already faces the right way.
    return 0.0f;
}

void MoveSystem::turnFacings(float dt, bool instant)
{
    auto& table = m_behaviourTrees.requests().facingRequests;
    for (const behaviours::FacingRequest& request : table) {
        auto* facing = m_entities.getComponent<components::FacingComponent>(request.entity);
        if (facing == nullptr)
            continue;
        const auto* mobility = m_entities.getComponent<components::MobilityComponent>(request.entity);
        auto* move = m_entities.getComponent<components::MoveComponent>(request.entity);
        float rate = turnRate(request.entity) * dt;
        if (!isAir(mobility)) {
            // A ground unit above half its effective top speed turns ten times as fast and the
            // request's own rate is ignored: with a limit of 10 this starts just above speed 5.
            // Slower units, and those without Move or Mobility, use the request's rate. Aircraft
            // use neither factor.
            if (move != nullptr && mobility != nullptr
                && length2(ax::Vec2{move->velocity.x, move->velocity.y}) > effectiveMaxSpeed(*move) * 0.5f)
                rate *= 10.0f;
            else
                rate *= request.turnRate;
        }
        const ax::Vec2 wanted{request.x, request.y};
        float angle = 0.0f;
        facing->direction = turnTowards(facing->direction, wanted, rate, instant, angle);
        entityMoved(request.entity);
        m_turned.append(request.entity);
        const auto* links = m_entities.getComponent<components::ChildLinksComponent>(request.entity);
        // A formation turning by more than 90 degrees is reported once, not on every step of the
        // turn. At 30 degrees a step, a turn of 160 is reported at 160, held back by the
        // m_wheeling mark at 130 and 100, and the mark is dropped at 70. After an instant turn the
        // mark stays until the next facing request with a small angle.
        if (angle > kPi / 2.0f) {
            if (links != nullptr && links->formation != nullptr && m_wheeling.count(request.entity) == 0) {
                m_wheelTurns.append(WheelTurn{request.entity, wanted});
                m_wheeling.insert(request.entity);
            }
        } else {
            m_wheeling.erase(request.entity);
        }
        markDrawingChanged(m_entities, request.entity);
        // The horizontal velocity is swung onto the new facing at unchanged speed, and the
        // vertical part is left alone. applyMoveRequests() accelerates along the facing from the
        // length of the velocity alone, so a velocity still pointing the old way would make the
        // unit slide sideways.
        if (move != nullptr) {
            const float speed = length2(ax::Vec2{move->velocity.x, move->velocity.y});
            const ax::Vec2 direction = normalised(facing->direction);
            move->velocity.x = direction.x * speed;
            move->velocity.y = direction.y * speed;
        }
    }
    // Requests count for one step only; skipped ones are dropped here too.
    table.clear();
}

void MoveSystem::turnTurrets(float dt, bool instant)
{
    auto& table = m_behaviourTrees.requests().turretRequests;
    for (const behaviours::TurretRequest& request : table) {
        auto* links = m_entities.getComponent<components::ChildLinksComponent>(request.entity);
        // The mount is an index into the child links, so it is checked against both ends before
        // use. The carrier must have a Facing component, although its direction is not read.
        if (request.mount < 0 || links == nullptr || static_cast<size_t>(request.mount) >= links->links.size()
            || m_entities.getComponent<components::FacingComponent>(request.entity) == nullptr)
            continue;
        bool hasModel = m_entities.getComponent<components::ModelDrawComponent>(request.entity) != nullptr;
        // Else the model of one of its own (inner) figures; carried units do not count.
        for (const components::ChildLink& link : links->links)
            hasModel = hasModel || (link.permanent && m_entities.getComponent<components::ModelDrawComponent>(link.entity) != nullptr);
        if (!hasModel)
            continue;
        components::ChildLink& link = links->links[static_cast<size_t>(request.mount)];
        m_childrenTurned.append(link.entity);
        // At a request rate of 1 this comes to 30 degrees per unit of dt, three times the mount
        // constant.
        const float rate = request.turnRate * kMountTurnRate * dt * 3.0f;
        float angle = 0.0f;
        const ax::Vec2 turned = turnTowards(ax::Vec2{link.f[0], link.f[1]}, ax::Vec2{request.x, request.y}, rate, instant, angle);
        link.f = {turned.x, turned.y};
        // The link system and the drawing are told about the carrier, while m_childrenTurned names
        // the child on the turned mount.
        entityMoved(request.entity);
        markDrawingChanged(m_entities, request.entity);
    }
    table.clear();
}

void MoveSystem::applyMoveRequests(float dt, bool instant)
{
    auto& table = m_behaviourTrees.requests().moveRequests;
    const ax::Vec2 low = m_world->grid().minCorner();
    const ax::Vec2 high = m_world->grid().maxCorner();
    for (const behaviours::MoveRequest& request : table) {
        const auto* facing = m_entities.getComponent<components::FacingComponent>(request.entity);
        auto* move = m_entities.getComponent<components::MoveComponent>(request.entity);
        const auto* position = m_entities.getComponent<components::PositionComponent>(request.entity);
        if (facing == nullptr || move == nullptr)
            continue;
        float limit = effectiveMaxSpeed(*move);
        // A factor can only raise the limit; 1 or less is ignored. It is remembered for
        // integrate(), which would otherwise cut the unit back to its ordinary top speed in the
        // same step.
        if (request.speedFactor > 1.0000001f) {
            m_speedFactors[request.entity] = request.speedFactor;
            limit *= request.speedFactor;
        }
        if (instant && limit < 20.0f)
            limit = 20.0f;
        const float wanted = std::min(request.speed, limit);
        const ax::Vec2 direction = normalised(facing->direction);
        const float current = length2(ax::Vec2{move->velocity.x, move->velocity.y});
        const bool inside = position != nullptr && position->position.x >= low.x && position->position.x <= high.x
            && position->position.y >= low.y && position->position.y <= high.y;
        if (inside) {
            // This acceleration would reach the wanted speed in a single step; integrate() then
            // cuts it to the unit's limit. From speed 2 to 6 with dt 0.1 it is 40, and with a
            // limit of 5 the unit ends the step at 2.5. A wanted speed below the current one gives
            // a negative factor, which brakes. dt must not be 0.
            move->acceleration.x = direction.x * (wanted - current) / dt;
            move->acceleration.y = direction.y * (wanted - current) / dt;
        } else {
            // Outside the map bounds, or without a Position, the speed is taken on at once. Starts
            // and stops are noted here because integrate() compares speeds before and after its
            // own acceleration and would find no change.
            move->velocity = ax::Vec3{direction.x * wanted, direction.y * wanted, 0.0f};
            move->acceleration.x = 0.0f;
            move->acceleration.y = 0.0f;
            if (current <= kMoveEpsilon && wanted > kMoveEpsilon)
                m_started.append(request.entity);
            if (wanted <= kMoveEpsilon && current > kMoveEpsilon)
                m_stopped.append(request.entity);
        }
        // Kept for this step only, so a unit that should halt at a point must be given it again
        // with every move request.
        if (request.stopAtEnd != 0)
            m_endPoints[request.entity] = ax::Vec2{request.endX, request.endY};
    }
    table.clear();
}

void MoveSystem::applyClimbAndPointRequests(float dt)
{
    auto& climbs = m_behaviourTrees.requests().climbRequests;
    for (const behaviours::ClimbRequest& request : climbs) {
        auto* move = m_entities.getComponent<components::MoveComponent>(request.entity);
        if (move == nullptr)
            continue;
        // Climbing is bound by the component's own maxSpeed, without the large-map increase, speed
        // factor or instant minimum. std::clamp needs that maxSpeed to be non-negative.
        const float wanted = std::clamp(request.speed, -move->maxSpeed, move->maxSpeed);
        const float a = (wanted - move->velocity.z) / dt;
        // A tiny remainder becomes exactly 0, because atRest() compares with 0 and would otherwise
        // treat the unit as still being pushed.
        move->acceleration.z = std::fabs(a) < 1e-6f ? 0.0f : a;
    }
    climbs.clear();

    auto& points = m_behaviourTrees.requests().pointRequests;
    for (const behaviours::PointRequest& request : points) {
        auto* move = m_entities.getComponent<components::MoveComponent>(request.entity);
        if (move == nullptr)
            continue;
        const ax::Vec2 requested{request.vx, request.vy};
        const float wanted = std::min(length2(requested), move->maxSpeed);
        const ax::Vec2 direction = normalised(requested);
        const float current = length3(move->velocity);
        // This replaces the whole acceleration, vertical part included, so a point request
        // overrides a move or climb request of the same step. The direction comes from the
        // request, not from the facing.
        move->acceleration = ax::Vec3{direction.x * (wanted - current) / dt, direction.y * (wanted - current) / dt, 0.0f};
    }
    points.clear();
}

void MoveSystem::integrate(float dt, bool instant)
{
    const components::TurnCounterComponent* counter = state::turnCounter(m_entities);
    // Collects the aircraft that hover in this step and replaces m_bobbing at the end, so one that
    // flew in between is missing from it and starts its next bob from phase 0.
    std::set<uint32_t> bobbing;
    bool moved = false;
    for (uint32_t id : m_entities.holdersInIdOrder(ComponentType::Move)) {
        auto* move = m_entities.getComponent<components::MoveComponent>(id);
        // A unit standing still with nothing pushing it and nowhere to go stays where it is; the
        // step below would only make its velocity's zero the plain one. Aircraft take that step,
        // which keeps them bobbing.
        if (atRest(*move) && m_endPoints.count(id) == 0 && !isAir(m_entities.getComponent<components::MobilityComponent>(id))) {
            move->velocity = ax::Vec3{};
            continue;
        }
        auto* position = m_entities.getComponent<components::PositionComponent>(id);
        float maxSpeed = effectiveMaxSpeed(*move);
        float maxAcceleration = effectiveMaxAcceleration(*move);
        if (const auto factor = m_speedFactors.find(id); factor != m_speedFactors.end()) {
            maxSpeed *= factor->second;
            // The acceleration limit grows only while the unit is faster than its raised top
            // speed. With limit 10 and factor 1.5, a unit at 16 may change speed by 7.5 instead of
            // 5 per unit of dt; at 12 it stays at 5.
            if (length3(move->velocity) > maxSpeed)
                maxAcceleration *= factor->second;
        }
        if (instant) {
            maxSpeed = std::max(maxSpeed, 20.0f);
            maxAcceleration = std::max(maxAcceleration, 5.0f);
        }
        const float accelerationLength = length3(move->acceleration);
        // Scaling all three parts keeps the direction, so climbing and horizontal acceleration
        // share one limit.
        if (accelerationLength > maxAcceleration && accelerationLength > 0.0f) {
            const float scale = maxAcceleration / accelerationLength;
            move->acceleration = ax::Vec3{move->acceleration.x * scale, move->acceleration.y * scale, move->acceleration.z * scale};
        }
        const float oldSpeed = length3(move->velocity);
        // The velocity is updated before the position, which therefore moves with the new, already
        // capped velocity.
        move->velocity = ax::Vec3{move->velocity.x + move->acceleration.x * dt, move->velocity.y + move->acceleration.y * dt,
            move->velocity.z + move->acceleration.z * dt};
        const float newSpeed = length3(move->velocity);
        const auto endPoint = m_endPoints.find(id);
        const auto* mobility = m_entities.getComponent<components::MobilityComponent>(id);

        if (newSpeed >= kRestSpeed) {
            if (newSpeed > maxSpeed && newSpeed > 0.0f) {
                const float scale = maxSpeed / newSpeed;
                move->velocity = ax::Vec3{move->velocity.x * scale, move->velocity.y * scale, move->velocity.z * scale};
            }
            if (oldSpeed < kRestSpeed)
                m_started.append(id);
            // Without a Position only the velocity changes; there is nothing to place and no end
            // point to reach.
            if (position == nullptr)
                continue;
            ax::Vec3& p = position->position;
            p = ax::Vec3{p.x + move->velocity.x * dt, p.y + move->velocity.y * dt, p.z + move->velocity.z * dt};
            // The distance walked includes height gained or lost through the velocity, but not the
            // height correction below.
            if (auto* draw = m_entities.getComponent<components::ModelDrawComponent>(id))
                draw->walked += length3(move->velocity) * dt;
            const float ground = m_world->groundHeightAt(ax::Vec2{p.x, p.y}, staticmodel::HeightScale::MapUnits);
            const auto* tree = m_entities.getComponent<components::BehaviourTreeComponent>(id);
            // A bombing run fixes the height above the ground whatever the vertical velocity says,
            // so it has to be tested before the ordinary ground and air cases. An entity without
            // Mobility and without such a run keeps its integrated height.
            if (tree != nullptr && tree->tree != nullptr && behaviours::treeOf(*tree)->hasNodeType(behaviours::NodeType::BombingRun)) {
                p.z = ground + kBombingHeight;
            } else if (mobility != nullptr && !isAir(mobility)) {
                p.z = ground;
            } else if (isAir(mobility) && p.z < ground) {
                // An aircraft that sank into the terrain is lifted to the surface and loses its
                // downward motion, while its horizontal flight goes on.
                p.z = ground;
                move->velocity.z = std::max(move->velocity.z, 0.0f);
                move->acceleration.z = std::max(move->acceleration.z, 0.0f);
            }
            if (auto* symbol = m_entities.getComponent<components::SymbolDrawComponent>(id))
                symbol->changed = true;
            if (m_entities.getComponent<components::ChildLinksComponent>(id) != nullptr)
                entityMoved(id);
            if (endPoint != m_endPoints.end()) {
                const ax::Vec2 horizontal{move->velocity.x, move->velocity.y};
                const ax::Vec2 toEnd{endPoint->second.x - p.x, endPoint->second.y - p.y};
                // A dot product of 0 or less means the end point is level with the unit or behind
                // it. Flying at (4,0) towards x = 10, a step from 9.8 to 10.2 leaves -0.2 to go
                // and a product of -0.8, so the unit is put back on 10. Without the speed test a
                // purely vertical climb would give 0 and count as arrival.
                if (length2(horizontal) > kMoveEpsilon && toEnd.x * horizontal.x + toEnd.y * horizontal.y <= 0.0f) {
                    p.x = endPoint->second.x;
                    p.y = endPoint->second.y;
                    move->velocity = ax::Vec3{};
                    move->acceleration = ax::Vec3{};
                    // Listed here because the velocity is now 0, so the next step would no longer
                    // see a unit coming to a stop.
                    m_stopped.append(id);
                }
            }
            moved = true;
        } else {
            move->velocity = ax::Vec3{};
            // A unit that comes to rest with an end point is set exactly on it. This is why the
            // shortcut at the top of the loop lets units with an end point through even when they
            // are at rest.
            if (position != nullptr && endPoint != m_endPoints.end()) {
                position->position.x = endPoint->second.x;
                position->position.y = endPoint->second.y;
                moved = true;
            }
            if (oldSpeed >= kRestSpeed)
                m_stopped.append(id);
            const auto bob = m_bob.find(id);
            // Only aircraft given an entry by placeNewcomer() bob, and not while the turn counter
            // lists them as pending.
            if (position != nullptr && isAir(mobility) && mobility->fie && bob != m_bob.end()
                && (counter == nullptr || counter->pendingEntities.count(id) == 0)) {
                const ax::Vec3& p = position->position;
                // The required clearance of 0.2 is twice the bob's height of 0.1, so the lowest
                // point of the bob stays above the ground.
                if (p.z - m_world->groundHeightAt(ax::Vec2{p.x, p.y}, staticmodel::HeightScale::MapUnits) > kBobLift) {
                    Bob& state = bob->second;
                    state.phase = m_bobbing.count(id) != 0 ? state.phase + dt : 0.0f;
                    if (state.phase >= kBobPeriod)
                        state.phase -= kBobPeriod;
                    // One full sine wave per period: phase 4.5 gives the top at 0.1, phase 13.5
                    // the bottom at -0.1. Only the offset changes, never the position, and
                    // bobOffset() hands it out.
                    state.offset = std::sin(state.phase / kBobPeriod * kFullTurn) * 0.1f;
                    bobbing.insert(id);
                    if (auto* symbol = m_entities.getComponent<components::SymbolDrawComponent>(id))
                        symbol->changed = true;
                }
            }
        }
    }
    m_bobbing = std::move(bobbing);
    // Marked once after the loop rather than per unit. Bobbing alone does not count, since it
    // leaves positions untouched.
    if (moved)
        m_positions.markDirty();
}

void MoveSystem::update(bool, float dt)
{
    // Until there is a world and a turn counter the request tables are left as they are. The later
    // methods use m_world without testing it and depend on this check.
    if (m_world == nullptr || m_entities.firstHolder(ComponentType::TurnCounter) == state::kNoEntity)
        return;
    const bool instant = m_speed.isAccelerated() && !m_players.isNetworkGame();
    // Both maps are filled by applyMoveRequests() and read by integrate(); entries left from the
    // previous step would keep an old speed factor or end point in force.
    m_speedFactors.clear();
    m_endPoints.clear();
    // Facings come first because move requests accelerate along the facing, and integration comes
    // last because it uses up the accelerations the requests have set.
    turnFacings(dt, instant);
    turnTurrets(dt, instant);
    applyMoveRequests(dt, instant);
    applyClimbAndPointRequests(dt);
    integrate(dt, instant);
}

} // namespace systems
