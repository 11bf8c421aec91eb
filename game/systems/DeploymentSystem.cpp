// Arrival points are the world's deployment points whose names contain the reinforcement's
// arrival name, taken in ascending id order (the world keeps them in no defined order). The
// random phase draws one die value per attempt, so two machines that start from the same die
// state place the same entities on the same hexes.
#include "state/TurnCounter.h"
#include "systems/DeploymentSystem.h"

#include "components/AllegianceComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/DeploymentComponent.h"
#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/MoralePointsComponent.h"
#include "components/ObstructionComponent.h"
#include "components/PositionComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SideComponent.h"
#include "components/StaticDrawComponent.h"
#include "components/TurnCounterComponent.h"
#include "gamerules/Die.h"
#include "components/MovementAbility.h"
#include "gamerules/MovementContext.h"
#include "logic/PositionInfo.h"
#include "scripting/EventManager.h"
#include "state/EntityManager.h"
#include "staticmodel/World.h"
#include "utils/Log.h"
#include "utils/StringPool.h"

#include <algorithm>
#include <deque>
#include <map>

namespace systems {

using components::ComponentType;
using components::componentBit;
using scripting::EventData;
using scripting::EventTypeId;

DeploymentSystem::DeploymentSystem(
    scripting::EventManager& events, state::EntityManager& entities, logic::PositionInfo& positions, gamerules::Die& die)
    : m_events(events)
    , m_entities(entities)
    , m_positions(positions)
    , m_die(die)
{
    // Nothing is placed at game start. The empty set means that only areas with waiting entities
    // have their markers looked at.
    m_events.subscribe(EventTypeId::StartGame, this, [this] { updateArrivalMarkers({}); });
    m_events.subscribe(EventTypeId::StartTurn, this, [this] { deployArrivals(false); });
    // A completed move may have freed an arrival hex, so waiting entities get another try within
    // the turn.
    m_events.subscribe(EventTypeId::MoveCompleted, this, [this](uint32_t) { deployArrivals(true); });
}

DeploymentSystem::~DeploymentSystem()
{
    // The handlers capture this and must not outlive the system.
    for (auto event : {EventTypeId::StartGame, EventTypeId::StartTurn, EventTypeId::MoveCompleted})
        m_events.unsubscribe(event, this);
}

std::vector<DeploymentSystem::Point> DeploymentSystem::arrivalPoints(const std::string& name) const
{
    // Needs a world, which deployArrivals has checked before any call gets here.
    std::vector<const staticmodel::DeploymentPoint*> found = m_world->deploymentsContaining(name);
    // A die value is turned into an index into this list, so the order must be the same on each
    // machine.
    std::sort(found.begin(), found.end(), [](const auto* a, const auto* b) { return a->id < b->id; });
    std::vector<Point> points;
    for (const staticmodel::DeploymentPoint* point : found)
        points.push_back({ax::Vec2{point->position.x, point->position.y}, point->facing});
    return points;
}

bool DeploymentSystem::isWaiting(uint32_t entity) const
{
    // Waiting is judged by a negative hex index, not by the deployed flag. The component test also
    // lets deployArrivals read the Allegiance without a null check.
    const auto* deployment = m_entities.getComponent<components::DeploymentComponent>(entity);
    return deployment != nullptr && deployment->area != nullptr && *vdl::utils::StringPool::c_str(deployment->area) != '\0'
        && m_entities.hasComponents(entity, componentBit(ComponentType::Position) | componentBit(ComponentType::Allegiance))
        && m_positions.getHexIndex(entity) < 0;
}

void DeploymentSystem::deployArrivals(bool afterMove)
{
    if (m_world == nullptr)
        return;
    const auto* counterOrNull = state::turnCounter(m_entities);
    if (counterOrNull == nullptr)
        return;
    const auto& counter = *counterOrNull;
    std::map<std::string, size_t> counts;
    std::set<int32_t> usedMarkers;
    // Id order fixes which entity draws from the die first, and so belongs to the repeatable
    // result.
    for (uint32_t id : m_entities.holdersInIdOrder(ComponentType::Deployment)) {
        const auto* deployment = m_entities.getComponent<components::DeploymentComponent>(id);
        // The turn is a lower bound: an entity due on turn 3 that found no room is tried again on
        // turn 4 and later, whenever its side is phasing.
        if (deployment == nullptr || counter.gameTurn < static_cast<int32_t>(deployment->turn) || !isWaiting(id)
            || m_entities.getComponent<components::AllegianceComponent>(id)->side != counter.phasingSide)
            continue;
        const std::string name = vdl::utils::StringPool::c_str(deployment->area);
        std::vector<Point> points = arrivalPoints(name);
        // With three points for a name, up to three entities arrive at turn start and one after a
        // move. A fourth entity due at turn start waits for a later call.
        const size_t limit = afterMove && !points.empty() ? 1 : points.size();
        if (points.empty()) {
            logger_log(LOGGER_WARNING, "No deployments named '%s'", name.c_str());
            continue;
        }
        if (counts[name] < limit) {
            const int32_t marker = m_world->depfValue(name);
            // The point list is handed over because deployEntity uses it up while drawing. A
            // failed attempt is not counted, so the next entity with the same name may still be
            // tried.
            if (deployEntity(id, counter.phasingSide, std::move(points), name)) {
                ++counts[name];
                if (marker != -1)
                    usedMarkers.insert(marker);
            }
        }
    }
    // The used markers are passed on because an area whose last entity has just arrived no longer
    // shows up among the waiting ones, and its marker must still be hidden.
    if (!afterMove)
        updateArrivalMarkers(usedMarkers);
}

bool DeploymentSystem::mayEnter(uint32_t entity, uint32_t side, int32_t hex) const
{
    const auto* mobility = m_entities.getComponent<components::MobilityComponent>(entity);
    const staticmodel::Hex* cell = m_world->hexAt(hex);
    // An entity without a movement rule may enter any hex that exists; a hex index the world does
    // not know is refused.
    if (mobility == nullptr || mobility->ability == nullptr || cell == nullptr)
        return cell != nullptr;
    // The context holds pointers to the entity's own components, null where it has none, and
    // serves this one query.
    gamerules::MovementContext context;
    context.entities = &m_entities;
    context.positions = &m_positions;
    context.side = side;
    context.sideComponent = m_entities.getComponent<components::SideComponent>(side);
    context.obstruction = m_entities.getComponent<components::ObstructionComponent>(entity);
    context.childLinks = m_entities.getComponent<components::ChildLinksComponent>(entity);
    context.quality = m_entities.getComponent<components::QualityComponent>(entity);
    context.hitPoints = m_entities.getComponent<components::HitPointsComponent>(entity);
    context.rangedWeapon = m_entities.getComponent<components::RangedWeaponComponent>(entity);
    context.moralePoints = m_entities.getComponent<components::MoralePointsComponent>(entity);
    context.formation = context.childLinks != nullptr ? context.childLinks->formation : nullptr;
    context.facing = m_entities.getComponent<components::FacingComponent>(entity);
    // The cost query needs this argument, but its result plays no part in the answer.
    int boarding = 0;
    const int cost = mobility->ability->moveCost(context, *cell, boarding);
    return cost != 0 && cost != 3;
}

bool DeploymentSystem::place(uint32_t entity, int32_t hex, ax::Vec2 facing)
{
    auto* position = m_entities.getComponent<components::PositionComponent>(entity);
    const staticmodel::Hex* cell = m_world->hexAt(hex);
    // Checked before anything is written, so a false result leaves the entity as it was.
    if (position == nullptr || cell == nullptr)
        return false;
    position->position = ax::Vec3{cell->centre().x, cell->centre().y, cell->z()};
    if (auto* ownFacing = m_entities.getComponent<components::FacingComponent>(entity))
        ownFacing->direction = facing;
    // Not checked for null: the entities come from deployArrivals, which walks the holders of this
    // component.
    m_entities.getComponent<components::DeploymentComponent>(entity)->deployed = true;
    // Marked before the event is fired, so that listeners and the next arrival in the same pass
    // look up the new place.
    m_positions.markDirty();
    m_events.fire(EventData::make(EventTypeId::Deployment, entity, static_cast<uint32_t>(hex)));
    return true;
}

bool DeploymentSystem::deployEntity(uint32_t entity, uint32_t side, std::vector<Point> points, const std::string& name)
{
    const auto* mobility = m_entities.getComponent<components::MobilityComponent>(entity);
    const bool hasAbility = mobility != nullptr && mobility->ability != nullptr;
    // After the random phase this holds the facing of the last point drawn, which the outward
    // search then uses for the hex it finds.
    ax::Vec2 facing{0.0f, 1.0f};
    while (!points.empty()) {
        // The remainder picks among the points still left. A die value of 5 with three points
        // gives index 2; if that point is blocked and erased, another 5 with two points gives
        // index 1.
        const size_t i = m_die.next() % points.size();
        facing = points[i].facing;
        const staticmodel::Hex* hex = m_world->hexAtPoint(points[i].position);
        if (hex == nullptr)
            break;
        if (!hasAbility)
            return place(entity, hex->index(), facing);
        if (mayEnter(entity, side, hex->index()))
            return place(entity, hex->index(), facing);
        // Each blocked point leaves the list, so the loop makes at most one draw per point.
        points.erase(points.begin() + static_cast<std::ptrdiff_t>(i));
    }

    // Alternative phase: only when some point is not held by the entity's own side.
    const std::vector<Point> all = arrivalPoints(name);
    const uint64_t blockers = componentBit(ComponentType::Allegiance) | componentBit(ComponentType::Obstruction)
        | componentBit(ComponentType::HitPoints);
    // A point held by the other side counts as free here, as does one that lies on no hex. With
    // one own-held and one enemy-held point the search goes on; with both own-held the entity
    // keeps waiting.
    bool someFree = false;
    std::vector<uint32_t> inHex;
    for (const Point& point : all) {
        const staticmodel::Hex* hex = m_world->hexAtPoint(point.position);
        inHex.clear();
        if (hex != nullptr)
            m_positions.findEntitiesInHex(hex->index(), blockers, inHex);
        const bool own = std::any_of(inHex.begin(), inHex.end(), [&](uint32_t other) {
            return m_entities.getComponent<components::AllegianceComponent>(other)->side == side;
        });
        if (!own) {
            someFree = true;
            break;
        }
    }
    if (!someFree)
        return false;
    logger_log(LOGGER_INFO, "Allowing alternative reinforcement hex for entity %u", entity);
    // Breadth-first search from the hexes of all points together, so the hex found is the fewest
    // steps from any of them. Ties go by point id and then by neighbour number, and no die value
    // is drawn, which keeps the result repeatable.
    std::deque<int32_t> queue;
    for (const Point& point : all) {
        if (const staticmodel::Hex* hex = m_world->hexAtPoint(point.position))
            queue.push_back(hex->index());
    }
    std::set<int32_t> visited;
    while (!queue.empty()) {
        // The queue is filled from hexes the world returned, so this lookup is used without a null
        // check.
        const staticmodel::Hex* hex = m_world->hexAt(queue.front());
        queue.pop_front();
        visited.insert(hex->index());
        for (int side6 = 0; side6 < 6; ++side6) {
            const staticmodel::Hex* next = hex->neighbour(side6);
            if (next == nullptr || visited.count(next->index()) != 0)
                continue;
            // Neighbours are tested when their hex is expanded. The start hexes are not tested for
            // themselves, since the random phase has dealt with the points.
            if (!hasAbility || mayEnter(entity, side, next->index()))
                return place(entity, next->index(), facing);
            queue.push_back(next->index());
        }
    }
    // No reachable hex would take the entity; it stays off the map and is tried again at a later
    // call.
    return false;
}

void DeploymentSystem::updateArrivalMarkers(const std::set<int32_t>& usedMarkers)
{
    if (m_world == nullptr)
        return;
    const auto* counter = state::turnCounter(m_entities);
    // Without a turn counter the game counts as being on turn 0, so arrivals due on turn 1 are
    // announced.
    const int32_t turn = counter != nullptr ? counter->gameTurn : 0;
    std::set<int32_t> markers = usedMarkers;
    std::set<int32_t> due;
    for (uint32_t id : m_entities.holdersInIdOrder(ComponentType::Deployment)) {
        if (!isWaiting(id))
            continue;
        const auto* deployment = m_entities.getComponent<components::DeploymentComponent>(id);
        const int32_t marker = m_world->depfValue(vdl::utils::StringPool::c_str(deployment->area));
        if (marker == -1)
            continue;
        markers.insert(marker);
        // On turn 3 an area with an entity due on turn 4 is shown. One whose entities are due on
        // turn 5, or are overdue from turn 3, is hidden. Both sides' entities count.
        if (static_cast<int32_t>(deployment->turn) == turn + 1)
            due.insert(marker);
    }
    for (int32_t marker : markers) {
        // The value the world gives for an area name is used as the entity id of its marker.
        auto* draw = m_entities.getComponent<components::StaticDrawComponent>(static_cast<uint32_t>(marker));
        if (draw == nullptr)
            continue;
        const bool hidden = due.count(marker) == 0;
        // Compared first, so that a marker that stays as it is does not get flagged for redrawing.
        if (draw->hidden != hidden) {
            draw->hidden = hidden;
            draw->changed = true;
        }
    }
}

} // namespace systems
