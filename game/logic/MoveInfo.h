// Movement questions about the running battle that need more than one unit: so far the zones of
// control, one per side, built when a World is attached and rebuilt after every completed action.
#pragma once

#include "logic/ZoneOfControl.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace scripting {
class EventManager;
}
namespace staticmodel {
class World;
}
namespace state {
class EntityManager;
}

namespace logic {

class MoveInfo {
public:
    // Zones over `entities`, which must outlive this.
    explicit MoveInfo(const state::EntityManager& entities);
    // Drops the ActionCompleted subscription, if any.
    ~MoveInfo();
    MoveInfo(const MoveInfo&) = delete;
    MoveInfo& operator=(const MoveInfo&) = delete;

    // ---- Lifetime of the zones ----
    // One zone for every entity holding a Side, all built now.
    void attachWorld(const staticmodel::World& world);
    // Frees the zones (the scenario closes).
    void detachWorld();
    // Makes the zones again for the sides the store holds now and builds them (after a reload
    // of the state alone, and after every completed action). Nothing without a World.
    void rebuildZones();
    // From now on every ActionCompleted event of `events` rebuilds the zones; `events` must
    // outlive this (the subscription is dropped when this goes).
    void listenForActions(scripting::EventManager& events);

    // ---- Queries ----
    // Whether the hex lies in the zone of a side other than `side`.
    bool otherEntityInZone(uint32_t side, int32_t hexIndex) const;
    // The zone of `side`, or null.
    const ZoneOfControl* findZone(uint32_t side) const;

private:
    const state::EntityManager& m_entities;
    const staticmodel::World* m_world = nullptr;
    scripting::EventManager* m_events = nullptr;
    std::vector<std::unique_ptr<ZoneOfControl>> m_zones; // by ascending side number
};

} // namespace logic
