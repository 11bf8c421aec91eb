// The fill: take the first hex without a region where the mover may stand, flood everything it
// reaches (over the steps the long-distance searches take: any the ability does not forbid, never
// into the area), give all of it the next region number, and go on from there. A region holds
// only which hexes were reached, so a plain flood answers what a search of the whole region
// would, without costs or nodes.
#include "ai/ConnectivityRegions.h"

#include "components/MovementAbility.h"
#include "staticmodel/Area.h"
#include "staticmodel/Hex.h"
#include "staticmodel/World.h"

namespace ai {

ConnectivityRegions::ConnectivityRegions(const gamerules::MovementAbility& ability,
                                         const staticmodel::InterpenetrationType* type,
                                         const staticmodel::Area* area, const staticmodel::World& world,
                                         gamerules::LongDistanceHexPathPool& /*pool*/)
{
    const int32_t n = world.hexCount();
    m_regions.assign(static_cast<std::size_t>(n), -1);
    if (n == 0) {
        return;
    }
    std::vector<uint8_t> reached;
    std::vector<const staticmodel::Hex*> open;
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
            // Every hex the fill reaches joins the new region, even one an earlier fill numbered:
            // the steps are one-way where hex sides differ.
            m_regions[static_cast<std::size_t>(j)] = nextRegion;
            reached.assign(static_cast<std::size_t>(n), 0);
            reached[static_cast<std::size_t>(j)] = 1;
            open.assign(1, world.hexAt(j));
            while (!open.empty()) {
                const staticmodel::Hex& hex = *open.back();
                open.pop_back();
                for (int side = 0; side < 6; ++side) {
                    const staticmodel::Hex* next = hex.neighbour(side);
                    if (next == nullptr || reached[static_cast<std::size_t>(next->index())] != 0 ||
                        ability.checkHex(type, hex.index(), next->index(), world, false, nullptr) ==
                            gamerules::StepAccess::Forbidden ||
                        (area != nullptr && area->contains(next->index()))) {
                        continue;
                    }
                    reached[static_cast<std::size_t>(next->index())] = 1;
                    m_regions[static_cast<std::size_t>(next->index())] = nextRegion;
                    ++assigned;
                    open.push_back(next);
                }
            }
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
