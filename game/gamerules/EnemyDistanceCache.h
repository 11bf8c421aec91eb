// How far a hex is from the nearest enemy unit of one side, memoised per hex.
//
// A short-lived value: built for one decision or one search, queried, dropped. It is never
// invalidated, so it must not outlive the positions it was computed from. It lives with the rules
// (namespace `ai` by name) because the path searches, the move builder and rout all hold one.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace components {
class SideComponent;
}
namespace staticmodel {
class World;
}
namespace state {
class EntityManager;
}

namespace ai {

class EnemyDistanceCache {
public:
    // Distances for `side`. With `countUnseen` false only enemies on hexes the side sees count
    // (none at all when the side has no Side component).
    EnemyDistanceCache(const state::EntityManager& entities, const staticmodel::World& world, uint32_t side,
                       bool countUnseen);

    // Hex distance from `hexIndex` to the nearest counted enemy (an entity of another side with
    // Position and HitPoints standing on a map hex); the largest int when none counts or when
    // `hexIndex` is not a hex of the map.
    int32_t getNearestEnemyDistance(int32_t hexIndex);

private:
    void collectEnemyHexes();

    const components::SideComponent* m_sideComponent;
    const state::EntityManager& m_entities;
    const staticmodel::World& m_world;
    bool m_countUnseen;
    uint32_t m_side;
    std::unordered_map<int32_t, int32_t> m_cache;
    // The hexes of the counted enemies, taken on the first query that misses the cache.
    std::vector<int32_t> m_enemyHexes;
    bool m_enemiesCollected = false;
};

} // namespace ai
