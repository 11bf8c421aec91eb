// Units that fight from beyond the map edge (off-map artillery). Every side gets a home edge,
// north or south, and its off-map units are lined up just beyond it so that they can be drawn,
// selected and ordered to fire. The step update does nothing.
#pragma once

#include "logic/Forward.h"
#include "orders/OffMapEntities.h"
#include "scripting/Forward.h"
#include "state/Forward.h"
#include "staticmodel/Forward.h"
#include "systems/System.h"

#include <cstdint>
#include <set>

namespace systems {

class OffMapEntitySystem final : public System, public orders::OffMapEntities {
public:
    // Subscribes PreGameStart (home edges) and StartTurn (layout).
    OffMapEntitySystem(state::EntityManager& entities, scripting::EventManager& events, logic::PositionInfo& positions,
        const staticmodel::Mod& mod);
    ~OffMapEntitySystem() override;
    OffMapEntitySystem(const OffMapEntitySystem&) = delete;
    OffMapEntitySystem& operator=(const OffMapEntitySystem&) = delete;

    // Keeps the world and lines the off-map units up.
    void scenarioLoaded(const staticmodel::World& world) override;
    void scenarioClosed() override { m_world = nullptr; }

    // Whether `entity` is lined up off the map and counts for `side`: always for its own side,
    // for another side only while it has a weapon that fired last turn.
    bool isOffMapFor(uint32_t entity, uint32_t side) const;
    // Whether `entity` is lined up off the map now (for any side).
    bool isOffMapEntity(uint32_t entity) const override { return m_offMap.count(entity) != 0; }
    // The entities lined up off the map, ascending.
    const std::set<uint32_t>& offMapEntities() const { return m_offMap; }
    // Whether `entity` still waits to arrive: its Deployment has not put it on the map, it stands
    // on no hex and is not lined up here. Until it arrives it is neither drawn nor offered.
    bool awaitsArrival(uint32_t entity) const;

    // ---- Handlers (public for tests) ----
    // The side whose units stand furthest north (largest mean y) gets North, every other South;
    // then the layout and OffMapLayout.
    void assignHomeEdges();
    void layOutOffMap();

private:
    void placeSideOffMap(uint32_t side);
    bool hasActiveRangedWeapon(uint32_t entity) const;

    state::EntityManager& m_entities;
    scripting::EventManager& m_events;
    logic::PositionInfo& m_positions;
    const bool m_showOffMapArtillery;
    std::set<uint32_t> m_offMap;
    const staticmodel::World* m_world = nullptr;
};

} // namespace systems
