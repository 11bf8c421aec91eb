/*
 * Marks the hexes one side occupies and those it controls, then answers queries from the marks.
 * rebuild walks the holders of HitPoints, lets exertsZone filter them, sets flags in one byte per
 * hex and finally turns the bytes into two ascending lists. Queries reflect the last rebuild, not
 * later moves in the store, though containsVisibleTo reads the viewing side's visibility live.
 * Before the first rebuild nothing is marked.
 */
#include "logic/ZoneOfControl.h"

#include "components/AllegianceComponent.h"
#include "components/HitPointsComponent.h"
#include "components/ObstructionComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/PositionComponent.h"
#include "components/SideComponent.h"
#include "state/EntityManager.h"
#include "staticmodel/World.h"

#include <algorithm>

namespace logic {

using components::ComponentType;

namespace {

// A unit this high above the ground or higher is airborne and exerts no zone.
constexpr float kAirborneClearance = 0.2f;

} // namespace

ZoneOfControl::ZoneOfControl(const staticmodel::World& world, uint32_t side, const state::EntityManager& entities)
    : m_world(world)
    , m_side(side)
    , m_entities(entities)
{
}

// hexIndex may be written even when the answer is false, so use it only after true. The entity
// must hold HitPoints, which is read without a null check; rebuild passes only such holders.
bool ZoneOfControl::exertsZone(uint32_t id, int32_t& hexIndex) const
{
    const auto* position = m_entities.getComponent<components::PositionComponent>(id);
    const auto* allegiance = m_entities.getComponent<components::AllegianceComponent>(id);
    if (position == nullptr || allegiance == nullptr || allegiance->side != m_side)
        return false;
    const auto* hitPoints = m_entities.getComponent<components::HitPointsComponent>(id);
    if (!hitPoints->zoc || hitPoints->c < 1)
        return false;
    const ax::Vec3& p = position->position;
    hexIndex = staticmodel::Hex::pointToHexIndex(m_world.grid(), ax::Vec2{p.x, p.y});
    if (hexIndex < 0)
        return false;
    // Over ground at height 1.0 a unit at 1.1 counts and one at 1.25 does not. The negated form
    // also rejects a height that is not a number.
    if (!(p.z < m_world.groundHeightAt(ax::Vec2{p.x, p.y}, staticmodel::HeightScale::MapUnits) + kAirborneClearance))
        return false;
    const auto* parentLink = m_entities.getComponent<components::ParentLinkComponent>(id);
    return parentLink == nullptr || parentLink->parent == state::kNoEntity;
}

void ZoneOfControl::rebuild()
{
    // A negative hex count would turn into a huge size_t, hence the floor of 0.
    m_marks.assign(static_cast<size_t>(std::max(m_world.hexCount(), 0)), 0);
    // Flags add up, so a hex occupied by one unit can also lie in the zone of another.
    auto mark = [&](const staticmodel::Hex& hex, Mark what) { m_marks[static_cast<size_t>(hex.index())] |= what; };
    // The marks are the same whatever order the store hands the units over in.
    for (const auto& entry : m_entities.componentsOfType(ComponentType::HitPoints)) {
        const uint32_t id = entry.first;
        int32_t hexIndex = -1;
        if (!exertsZone(id, hexIndex))
            continue;
        const staticmodel::Hex* hex = m_world.hexAt(hexIndex);
        if (hex == nullptr)
            continue;
        mark(*hex, kOccupied);
        const auto* obstruction = m_entities.getComponent<components::ObstructionComponent>(id);
        const bool occupiesNeighbours = obstruction != nullptr && obstruction->occupiedSides != 0;
        for (int side = 0; side < 6; ++side) {
            const staticmodel::Hex* neighbour = hex->neighbour(side);
            if (neighbour == nullptr)
                continue;
            if (!occupiesNeighbours) {
                mark(*neighbour, kZone);
                continue;
            }
            mark(*neighbour, kOccupied);
            // Going on in the same direction and in the next one gives two outer hexes per
            // neighbour, 6 x 2 = 12 in all; for side 5 the next is (5 + 1) % 6 = 0. This relies on
            // side numbers running round the hex in order.
            for (int outward : {side, (side + 1) % 6}) {
                if (const staticmodel::Hex* ring = neighbour->neighbour(outward))
                    mark(*ring, kZone);
            }
        }
    }
    m_zone.clear();
    m_occupied.clear();
    for (size_t index = 0; index < m_marks.size(); ++index) {
        if ((m_marks[index] & kZone) != 0)
            m_zone.push_back(static_cast<int32_t>(index));
        if ((m_marks[index] & kOccupied) != 0)
            m_occupied.push_back(static_cast<int32_t>(index));
    }
}

bool ZoneOfControl::containsVisibleTo(int32_t hexIndex, uint32_t viewingSide) const
{
    if (!contains(hexIndex))
        return false;
    const auto* viewer = m_entities.getComponent<components::SideComponent>(viewingSide);
    const staticmodel::Hex* hex = m_world.hexAt(hexIndex);
    if (viewer == nullptr || hex == nullptr)
        return false;
    for (int side = 0; side < 6; ++side) {
        const staticmodel::Hex* neighbour = hex->neighbour(side);
        if (neighbour == nullptr || !marked(neighbour->index(), kOccupied))
            continue;
        // A visibility list shorter than the map counts as unseen beyond its end. One visible
        // occupied neighbour is enough.
        const auto flag = static_cast<size_t>(neighbour->index());
        if (flag < viewer->hexVisibility.size() && viewer->hexVisibility[flag])
            return true;
    }
    return false;
}

} // namespace logic
