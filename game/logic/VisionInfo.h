// Which airborne enemy units a side sees. Hex visibility (fog of war) covers what stands on the
// ground; an aircraft over a hex the side cannot see is still seen when one of the side's units
// with a Vision has line of sight to it within range. Answers are kept per side and recomputed on
// the next question after an entity spawned, changed sides or entered another hex.
#pragma once

#include "scripting/Forward.h"
#include "state/Forward.h"
#include "staticmodel/Forward.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace logic {

class PositionInfo;

class VisionInfo {
public:
    VisionInfo(const state::EntityManager& entities, PositionInfo& positions, const staticmodel::Mod& mod,
        scripting::EventManager& events);
    ~VisionInfo();
    VisionInfo(const VisionInfo&) = delete;
    VisionInfo& operator=(const VisionInfo&) = delete;

    void attachWorld(const staticmodel::World& world);
    void refresh() { reset(); }
    void closeScenario();
    // Forgets every side's answers.
    void reset();

    // Whether `side` sees the airborne enemy `id`; false while no World is attached.
    bool canSideSeeAirborne(uint32_t side, uint32_t id);

private:
    struct SideRecord {
        std::set<uint32_t> seen;
        bool dirty = true;
    };

    void markAllDirty();
    void update(uint32_t side, SideRecord& record);

    const state::EntityManager& m_entities;
    PositionInfo& m_positions;
    const staticmodel::Mod& m_mod;
    scripting::EventManager& m_events;
    const staticmodel::World* m_world = nullptr;
    std::map<uint32_t, std::unique_ptr<SideRecord>> m_sides;
    std::vector<std::unique_ptr<SideRecord>> m_spare;
};

} // namespace logic
