/*
 * Finds the closest enemy to a hex by scanning the entities that have an Allegiance, and keeps
 * each answer by hex index. getNearestEnemyDistance looks in the map first and calls nearestNow
 * only on a miss, so the scan runs at most once per hex. The side's component is looked up once,
 * in the constructor, but its visibility is read during each scan.
 */
#include "gamerules/EnemyDistanceCache.h"

#include "components/AllegianceComponent.h"
#include "components/PositionComponent.h"
#include "components/SideComponent.h"
#include "state/EntityManager.h"
#include "staticmodel/World.h"

#include <algorithm>
#include <limits>

namespace ai {

EnemyDistanceCache::EnemyDistanceCache(const state::EntityManager& entities, const staticmodel::World& world,
                                       uint32_t side, bool countUnseen)
    : m_sideComponent(entities.getComponent<components::SideComponent>(side))
    , m_entities(entities)
    , m_world(world)
    , m_countUnseen(countUnseen)
    , m_side(side)
{
    m_cache.max_load_factor(1.0f);
}

int32_t EnemyDistanceCache::nearestNow(const staticmodel::Hex& hex) const
{
    using components::ComponentType;
    const uint64_t needed = components::componentBit(ComponentType::Position) |
                            components::componentBit(ComponentType::HitPoints);
    int32_t nearest = std::numeric_limits<int32_t>::max();
    for (const auto& [id, component] : m_entities.componentsOfType(ComponentType::Allegiance)) {
        const auto& allegiance = static_cast<const components::AllegianceComponent&>(*component);
        // Only the presence of HitPoints is tested, not its value. The same test guarantees the
        // Position that is dereferenced next.
        if (allegiance.side == m_side || !m_entities.hasComponents(id, needed)) {
            continue;
        }
        const auto* position = m_entities.getComponent<components::PositionComponent>(id);
        const staticmodel::Hex* enemyHex = m_world.hexAtPoint({position->position.x, position->position.y});
        if (enemyHex == nullptr) {
            continue;
        }
        if (!m_countUnseen) {
            const auto index = static_cast<std::size_t>(enemyHex->index());
            // A hex beyond the end of the visibility table counts as unseen.
            if (m_sideComponent == nullptr || index >= m_sideComponent->hexVisibility.size() ||
                !m_sideComponent->hexVisibility[index]) {
                continue;
            }
        }
        // Taking the minimum makes the result independent of the order of the entities; an enemy
        // on the hex itself gives 0.
        nearest = std::min(nearest, hex.distanceTo(*enemyHex));
    }
    return nearest;
}

int32_t EnemyDistanceCache::getNearestEnemyDistance(int32_t hexIndex)
{
    if (const auto found = m_cache.find(hexIndex); found != m_cache.end()) {
        return found->second;
    }
    const staticmodel::Hex* hex = m_world.hexAt(hexIndex);
    const int32_t nearest = hex != nullptr ? nearestNow(*hex) : std::numeric_limits<int32_t>::max();
    // The largest int is stored too, so a hex with no counted enemy is not scanned again. Callers
    // must not add to that value, as it would overflow.
    m_cache.emplace(hexIndex, nearest);
    return nearest;
}

} // namespace ai
