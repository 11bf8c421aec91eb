// The order in which a computer player considers its units: off-map units first, then the units
// on the map from the nearest to the farthest from an enemy. Rebuilt once per game turn.
#pragma once

#include "state/Forward.h"
#include "staticmodel/Forward.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace ai {

class UnitVisitOrder {
public:
    UnitVisitOrder(const state::EntityManager& entities, const staticmodel::World& world, uint32_t side);

    // Rebuilds the list when the game turn changed since the last build; true when it did.
    // False without a turn counter.
    bool refresh();
    std::size_t size() const { return m_units.size(); }
    uint32_t unitAt(std::size_t index) const { return m_units[index]; }
    // Appends a unit of this side that has Position, Allegiance and BehaviourTree, unless listed.
    void addSpawnedUnit(uint32_t id);

    // The list as built at the start of the turn (distances change as units move, so a saved
    // game keeps the list instead of rebuilding it).
    const std::vector<uint32_t>& units() const { return m_units; }
    int32_t turn() const { return m_turn; }
    void restore(std::vector<uint32_t> units, int32_t turn)
    {
        m_units = std::move(units);
        m_turn = turn;
    }

private:
    void rebuild();

    const state::EntityManager& m_entities;
    const staticmodel::World& m_world;
    std::vector<uint32_t> m_units;
    uint32_t m_side;
    int32_t m_turn = -1;
};

} // namespace ai
