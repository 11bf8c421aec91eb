// How far a hex is from the nearest enemy unit of one side, memoised per hex.
//
// A short-lived value: built for one decision or one search, queried, dropped. It is never
// invalidated, so it must not outlive the positions it was computed from. It lives with the rules
// (namespace `ai` by name) because the path searches, the move builder and rout all hold one.
#pragma once

#include "components/Forward.h"
#include "state/Forward.h"
#include "staticmodel/Forward.h"

#include <cstdint>
#include <unordered_map>

namespace ai {

class EnemyDistanceCache {
public:
    // Distances for `side`. With `countUnseen` false only enemies on hexes the side sees count
    // (none at all when the side has no Side component).
    EnemyDistanceCache(const state::EntityManager& entities, const staticmodel::World& world, uint32_t side,
                       bool countUnseen);

    // Hex distance from `hexIndex` to the nearest counted enemy (an entity of another side with
    // Position and HitPoints standing on a map hex); the largest int when none counts or when
    // `hexIndex` is not a hex of the map. A hex asked for the first time is answered from the
    // entities as they stand at that moment; a hex asked before keeps its first answer.
    int32_t getNearestEnemyDistance(int32_t hexIndex);

private:
    // The nearest counted enemy as the entities stand now.
    int32_t nearestNow(const staticmodel::Hex& hex) const;

    const components::SideComponent* m_sideComponent;
    const state::EntityManager& m_entities;
    const staticmodel::World& m_world;
    bool m_countUnseen;
    uint32_t m_side;
    std::unordered_map<int32_t, int32_t> m_cache;
};

} // namespace ai
