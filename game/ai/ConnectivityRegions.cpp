// The fill: take the first hex without a region where the mover may stand, search everything it
// reaches on pool nodes, give all of it the next region number, and go on from there.
#include "ai/ConnectivityRegions.h"

#include "gamerules/LongDistancePaths.h"
#include "components/MovementAbility.h"
#include "staticmodel/Area.h"
#include "staticmodel/World.h"

#include <unordered_map>

namespace ai {

ConnectivityRegions::ConnectivityRegions(const gamerules::MovementAbility& ability,
                                         const staticmodel::InterpenetrationType* type,
                                         const staticmodel::Area* area, const staticmodel::World& world,
                                         gamerules::LongDistanceHexPathPool& pool)
    : m_pool(&pool)
{
    const int32_t n = world.hexCount();
    m_regions.assign(static_cast<std::size_t>(n), -1);
    if (n == 0) {
        return;
    }
    const gamerules::PathSearchSpec spec{&ability, 1.0f, &world, type, area, false};
    std::unordered_map<int32_t, int64_t> reached;
    int32_t nextRegion = 0;
    int32_t scanStart = 0;
    int32_t assigned = 0;
    while (assigned < n && scanStart < n) {
        int32_t j = scanStart;
        while (j < n - 1 && m_regions[static_cast<std::size_t>(j)] >= 0) {
            ++j;
        }
        if (m_regions[static_cast<std::size_t>(j)] >= 0) {
            break;
        }
        const gamerules::StepAccess access = ability.checkHex(type, -1, j, world, false, nullptr);
        // A fill started inside the avoided area would join everything around it into one region.
        const bool avoided = area != nullptr && area->contains(j);
        if (access != gamerules::StepAccess::Forbidden && access != gamerules::StepAccess::CannotStop && !avoided) {
            m_regions[static_cast<std::size_t>(j)] = nextRegion;
            pool.acquire();
            reached.clear();
            gamerules::searchRegion(reached, world, *world.hexAt(j), spec, pool);
            for (const auto& entry : reached) {
                m_regions[static_cast<std::size_t>(entry.first)] = nextRegion;
            }
            pool.release();
            assigned += static_cast<int32_t>(reached.size());
            ++nextRegion;
        } else {
            scanStart = j + 1;
        }
    }
}

int32_t ConnectivityRegions::regionOf(int32_t hexIndex) const
{
    return hexIndex >= 0 && static_cast<std::size_t>(hexIndex) < m_regions.size()
               ? m_regions[static_cast<std::size_t>(hexIndex)]
               : -1;
}

bool ConnectivityRegions::connected(int32_t from, int32_t to) const
{
    const auto n = static_cast<int32_t>(m_regions.size());
    if (from < 0 || from >= n || to < 0 || to >= n) {
        return false;
    }
    const int32_t region = m_regions[static_cast<std::size_t>(from)];
    const int32_t target = m_regions[static_cast<std::size_t>(to)];
    return region >= 0 ? target == region : target >= 0;
}

} // namespace ai
