// The script queries that need the rule services: side totals, areas, stacks, sight, dice and
// weapons, and the component reads around them. They join the query manager's table (a name that
// is already there keeps its first record). The player roster and the entity queries come later
// than the query manager (setLateServices); until then the rows that need them answer 0.
#pragma once

#include "components/Forward.h"
#include "core/Forward.h"
#include "gamerules/Forward.h"
#include "scripting/Forward.h"
#include "state/Forward.h"
#include "staticmodel/Forward.h"

#include <cstdint>
#include <string>

namespace logic {

class CombatInfo;
class EntityInfo;
class PositionInfo;

class ScriptQueries {
public:
    // Registers the queries with `queries`; every reference must outlive the query manager's use.
    ScriptQueries(scripting::QueryManager& queries, const state::EntityManager& entities, PositionInfo& positions,
        gamerules::Die& die, CombatInfo& combat, const staticmodel::Mod& mod);
    ScriptQueries(const ScriptQueries&) = delete;
    ScriptQueries& operator=(const ScriptQueries&) = delete;

    void setLateServices(const core::PlayerRoster* players, EntityInfo* entityInfo);
    // The loaded scenario's world; null when it closes.
    void setWorld(const staticmodel::World* world) { m_world = world; }
    void clearWorld() { m_world = nullptr; }

private:
    void registerQueries(scripting::QueryManager& queries);
    void registerSideQueries(scripting::QueryManager& queries);
    void registerAreaQueries(scripting::QueryManager& queries);
    void registerEntityQueries(scripting::QueryManager& queries);
    // The side's record, or null.
    const components::SideComponent* sideRecord(uint32_t side) const;
    // The named area for a side query; logs and gives null for an unknown side or area.
    const staticmodel::Area* areaFor(const std::string& name, uint32_t side, bool checkSide) const;
    bool inArea(uint32_t id, const staticmodel::Area& area) const;
    bool isMapUnit(uint32_t id) const;
    bool isStackUnit(uint32_t id) const;
    float canSeeEnemy(uint32_t id) const;

    const state::EntityManager& m_entities;
    PositionInfo& m_positions;
    gamerules::Die& m_die;
    CombatInfo& m_combat;
    const staticmodel::Mod& m_mod;
    const staticmodel::World* m_world = nullptr;
    const core::PlayerRoster* m_players = nullptr;
    EntityInfo* m_entityInfo = nullptr;
};

} // namespace logic
