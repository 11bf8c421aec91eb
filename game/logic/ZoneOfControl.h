// The zone of control of one side: the hexes next to its units where enemy movement is
// hindered, and the hexes its units occupy.
//
// A unit exerts a zone when it belongs to the side, has a Position on the map, HitPoints with
// "zoc" set and at least 1 hit point, stands less than 0.2 above the ground and is not carried or
// attached (no ParentLink naming a parent). Its hex is occupied and its neighbours are in the
// zone; a unit whose Obstruction occupies neighbouring sides occupies all six neighbours instead
// and puts the ring of twelve hexes two steps away in the zone.
#pragma once

#include "state/Forward.h"
#include "staticmodel/Forward.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace logic {

class ZoneOfControl {
public:
    // An empty zone of the side numbered `side`; the World and store must outlive it.
    ZoneOfControl(const staticmodel::World& world, uint32_t side, const state::EntityManager& entities);

    // Recomputes both from the store as it is now.
    void rebuild();

    // The side's number (the identifier of the entity holding its Side).
    uint32_t side() const { return m_side; }
    // Whether the hex is in the zone.
    bool contains(int32_t hexIndex) const { return marked(hexIndex, kZone); }
    bool inZone(int32_t hexIndex) const { return contains(hexIndex); }
    // Whether the hex is in the zone because of an occupied neighbour that `viewingSide` can see
    // (its flag in that side's hex visibility); false when the viewing side has no Side.
    bool containsVisibleTo(int32_t hexIndex, uint32_t viewingSide) const;
    bool inZoneNextToVisibleOccupier(int32_t hexIndex, uint32_t viewingSide) const
    {
        return containsVisibleTo(hexIndex, viewingSide);
    }
    // The zone and the occupied hexes, ascending.
    const std::vector<int32_t>& zone() const { return m_zone; }
    const std::vector<int32_t>& occupied() const { return m_occupied; }

private:
    enum Mark : uint8_t { kZone = 1, kOccupied = 2 };
    bool marked(int32_t hexIndex, uint8_t mark) const
    {
        return hexIndex >= 0 && static_cast<std::size_t>(hexIndex) < m_marks.size() && (m_marks[static_cast<std::size_t>(hexIndex)] & mark) != 0;
    }

    // Whether the entity exerts a zone for this side; its hex index when it does.
    bool exertsZone(uint32_t id, int32_t& hexIndex) const;

    const staticmodel::World& m_world;
    uint32_t m_side;
    const state::EntityManager& m_entities;
    // Per hex, whether it is in the zone and whether it is occupied; the lists follow from them.
    std::vector<uint8_t> m_marks;
    std::vector<int32_t> m_zone;
    std::vector<int32_t> m_occupied;
};

} // namespace logic
