// One computer player's tactical picture: where the enemy fighting units stand, which hexes touch
// them, and how well one of its units could shoot from a hex. Rebuilt lazily: every completed
// action marks it dirty and the next question rebuilds it, at most once per action.
#pragma once

#include "logic/Forward.h"
#include "scripting/Forward.h"
#include "state/Forward.h"
#include "staticmodel/Forward.h"

#include <cstdint>
#include <map>
#include <set>
#include <utility>

namespace combat {
class CombatFactory;
} // namespace combat

namespace ai {

class AICache {
public:
    using HexSet = std::set<const staticmodel::Hex*>;

    // Subscribes to "ActionCompleted" (unsubscribed by the destructor).
    AICache(const staticmodel::World& world, state::EntityManager& entities, scripting::EventManager& events,
            uint32_t side, combat::CombatFactory& combatFactory, logic::PositionInfo& positions,
            logic::CombatInfo& combat, logic::EntityInfo& entityInfo, const staticmodel::Mod& mod);
    ~AICache();
    AICache(const AICache&) = delete;
    AICache& operator=(const AICache&) = delete;

    // Rebuilds the enemy picture when dirty.
    void ensureBuilt();
    // Enemy fighting units by id (ascending) with their hexes.
    const std::map<uint32_t, const staticmodel::Hex*>& enemyPositions();
    const HexSet& enemyHexes();
    // Neighbours of enemy hexes that hold no enemy; with `groundOnly` only around enemies that are
    // not in the air.
    const HexSet& enemyAdjacentHexes(bool groundOnly);
    // The best expected ranged result `unit` could achieve from `hexIndex` against the enemies it
    // could see and reach from there; 0 when it cannot shoot or the question does not apply.
    float bestRangedResultFrom(uint32_t unit, int32_t hexIndex);
    // Forgets everything and marks the cache dirty (run on "ActionCompleted").
    void clear();

private:
    void rebuild();

    // Ordered by id: walks over the enemies (nearest-enemy search, firing values) must not depend
    // on hash order.
    std::map<uint32_t, const staticmodel::Hex*> m_enemyPositions;
    HexSet m_enemyHexes;
    HexSet m_enemyAdjacentHexes;
    HexSet m_groundAdjacentHexes;
    // Answers of bestRangedResultFrom by (unit, hex): the filters of one decision ask the same
    // hexes again, and nothing they read changes before the next completed action.
    std::map<std::pair<uint32_t, int32_t>, float> m_bestResults;
    state::EntityManager& m_entities;
    scripting::EventManager& m_events;
    uint32_t m_side;
    bool m_dirty = true;
    const staticmodel::World& m_world;
    combat::CombatFactory& m_combatFactory;
    logic::PositionInfo& m_positions;
    logic::CombatInfo& m_combat;
    logic::EntityInfo& m_entityInfo;
    const staticmodel::Mod& m_mod;
};

} // namespace ai
