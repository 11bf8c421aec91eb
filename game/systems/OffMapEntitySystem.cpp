/*
 * Keeps the set of ranged units that fight from beyond the map edge and lines them up there, one
 * row per side. Before the game starts, assignHomeEdges compares the mean y of the sides' units
 * and gives each side an edge; at every StartTurn the layout is rebuilt from scratch. The layout
 * reads the home edges, so a side whose edge is unset is left out until it gets one. The query
 * methods answer from the set left by the last layout.
 */
#include "systems/OffMapEntitySystem.h"

#include "components/AllegianceComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/DeploymentComponent.h"
#include "components/PositionComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SideComponent.h"
#include "logic/PositionInfo.h"
#include "scripting/EventManager.h"
#include "state/EntityManager.h"
#include "staticmodel/HexMetrics.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"
#include "systems/Airborne.h"

#include <vector>

namespace systems {

using components::ComponentType;
using components::componentBit;
using scripting::EventTypeId;

namespace {

using staticmodel::kHexWidth;
// The smallest positive normal float: a side needs a larger mean y than this to win North.
constexpr float kSmallestNormal = 1.1754944e-38f;

// Both bits are asked for before a Position component is dereferenced without a null check, so
// Position has to stay in this mask.
constexpr uint64_t kPlacedMask = componentBit(ComponentType::Position) | componentBit(ComponentType::Selectable);

bool hasRangedWeapon(const state::EntityManager& entities, uint32_t entity)
{
    const auto* weapons = entities.getComponent<components::RangedWeaponComponent>(entity);
    if (weapons == nullptr)
        return false;
    for (const components::RangedWeaponLink& link : weapons->links) {
        if (link.weapon != nullptr)
            return true;
    }
    return false;
}

} // namespace

OffMapEntitySystem::OffMapEntitySystem(state::EntityManager& entities, scripting::EventManager& events,
    logic::PositionInfo& positions, const staticmodel::Mod& mod)
    : m_entities(entities)
    , m_events(events)
    , m_positions(positions)
    , m_showOffMapArtillery(mod.showOffMapArtillery())
{
    // The handlers capture this, so the destructor has to unsubscribe both.
    m_events.subscribe(EventTypeId::PreGameStart, this, [this] { assignHomeEdges(); });
    m_events.subscribe(EventTypeId::StartTurn, this, [this] { layOutOffMap(); });
}

OffMapEntitySystem::~OffMapEntitySystem()
{
    m_events.unsubscribe(EventTypeId::PreGameStart, this);
    m_events.unsubscribe(EventTypeId::StartTurn, this);
}

void OffMapEntitySystem::scenarioLoaded(const staticmodel::World& world)
{
    // Only the address is kept: the world must stay alive until scenarioClosed clears the pointer.
    m_world = &world;
    layOutOffMap();
}

bool OffMapEntitySystem::hasActiveRangedWeapon(uint32_t entity) const
{
    const auto fired = [&](uint32_t id) {
        const auto* weapons = m_entities.getComponent<components::RangedWeaponComponent>(id);
        return weapons != nullptr && weapons->firedLastTurn;
    };
    if (fired(entity))
        return true;
    if (const auto* links = m_entities.getComponent<components::ChildLinksComponent>(entity)) {
        for (const components::ChildLink& link : links->links) {
            if (fired(link.entity))
                return true;
        }
    }
    return false;
}

bool OffMapEntitySystem::isOffMapFor(uint32_t entity, uint32_t side) const
{
    if (m_offMap.count(entity) == 0)
        return false;
    const auto* allegiance = m_entities.getComponent<components::AllegianceComponent>(entity);
    if (allegiance != nullptr && allegiance->side == side)
        return true;
    // A unit without an allegiance also ends up here, so it is reported only while a weapon fired
    // last turn.
    return hasActiveRangedWeapon(entity);
}

bool OffMapEntitySystem::awaitsArrival(uint32_t entity) const
{
    const auto* deployment = m_entities.getComponent<components::DeploymentComponent>(entity);
    return deployment != nullptr && !deployment->deployed && m_offMap.count(entity) == 0
        && m_positions.getHexIndex(entity) < 0;
}

void OffMapEntitySystem::assignHomeEdges()
{
    const std::vector<uint32_t> sides = m_entities.holdersInIdOrder(ComponentType::Side);
    uint32_t winner = components::kNoSide;
    float best = kSmallestNormal;
    for (uint32_t side : sides) {
        if (m_entities.getComponent<components::SideComponent>(side)->homeEdge != components::HomeEdge::Unset)
            continue;
        double sum = 0.0;
        int count = 0;
        for (uint32_t id : m_entities.holdersInIdOrder(ComponentType::Allegiance)) {
            if (m_entities.getComponent<components::AllegianceComponent>(id)->side != side
                || !m_entities.hasComponents(id, kPlacedMask) || m_positions.getHexIndex(id) < 0)
                continue;
            // Summed in double, so that many units do not cost precision before the mean is
            // narrowed to float.
            sum += m_entities.getComponent<components::PositionComponent>(id)->position.y;
            ++count;
        }
        // A side with no unit on a hex cannot compete, and the division below needs a count above
        // zero.
        if (count == 0)
            continue;
        const float mean = static_cast<float>(sum / count);
        // Means of 12 and 30 make the second side the winner; on equal means the side with the
        // lower id keeps it.
        if (mean > best) {
            best = mean;
            winner = side;
        }
    }
    for (uint32_t side : sides) {
        m_entities.getComponent<components::SideComponent>(side)->homeEdge
            = side == winner ? components::HomeEdge::North : components::HomeEdge::South;
    }
    // Runs after the edges are written, because placement reads them, and before the event, so
    // that listeners find the units in place.
    layOutOffMap();
    m_events.fire(scripting::EventData(EventTypeId::OffMapLayout));
}

void OffMapEntitySystem::layOutOffMap()
{
    m_offMap.clear();
    for (uint32_t side : m_entities.holdersInIdOrder(ComponentType::Side))
        placeSideOffMap(side);
}

void OffMapEntitySystem::placeSideOffMap(uint32_t side)
{
    if (m_world == nullptr || !m_showOffMapArtillery)
        return;
    const components::HomeEdge edge = m_entities.getComponent<components::SideComponent>(side)->homeEdge;
    if (edge == components::HomeEdge::Unset)
        return;
    std::vector<uint32_t> candidates;
    for (uint32_t id : m_entities.holdersInIdOrder(ComponentType::Allegiance)) {
        // A unit lined up earlier still has no hex and passes again; one that has entered the map
        // or left the ground drops out.
        if (m_entities.getComponent<components::AllegianceComponent>(id)->side != side || !m_entities.hasComponents(id, kPlacedMask)
            || !hasRangedWeapon(m_entities, id) || m_positions.getHexIndex(id) >= 0 || isAboveGround(m_entities, *m_world, id))
            continue;
        candidates.push_back(id);
        m_offMap.insert(id);
    }
    const ax::Vec2 low = m_world->grid().minCorner();
    const ax::Vec2 high = m_world->grid().maxCorner();
    // Three units around a map centre of x = 50 stand at 50 - 1.5, 50 - 0.5 and 50 + 0.5 hex
    // widths. The row follows entity ids, and z is left as it was.
    float x = (low.x + high.x) / 2.0f - static_cast<float>(candidates.size()) * 0.5f * kHexWidth;
    // One map unit outside the grid: y = 41 above a top corner at 40, y = -1 below a bottom corner
    // at 0.
    const float y = edge == components::HomeEdge::North ? high.y + 1.0f : low.y - 1.0f;
    for (uint32_t id : candidates) {
        ax::Vec3& p = m_entities.getComponent<components::PositionComponent>(id)->position;
        p.x = x;
        p.y = y;
        x += kHexWidth;
    }
    if (!candidates.empty())
        m_positions.markDirty();
}

} // namespace systems
