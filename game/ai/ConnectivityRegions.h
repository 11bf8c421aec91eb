// Which hexes a movement class can reach from which: the map flood-filled into numbered regions.
#pragma once

#include "gamerules/Forward.h"
#include "staticmodel/Forward.h"

#include <cstdint>
#include <vector>

namespace gamerules {
class MovementAbility;
} // namespace gamerules

namespace ai {

class ConnectivityRegions {
public:
    // Flood-fills `world` for a mover with `ability` and `type`, never entering `area` (when given).
    // The long-distance pool is left alone: the fill keeps only which hexes it reached.
    ConnectivityRegions(const gamerules::MovementAbility& ability, const staticmodel::InterpenetrationType* type,
                        const staticmodel::Area* area, const staticmodel::World& world,
                        gamerules::LongDistanceHexPathPool& pool);

    // Whether `to` lies in the region of `from`. A start hex in no region is connected to every
    // hex that has one; indices off the map are connected to nothing.
    bool connected(int32_t from, int32_t to) const;
    // The region of a hex, -1 for none (or off the map).
    int32_t regionOf(int32_t hexIndex) const;

private:
    std::vector<int32_t> m_regions; // by hex index, -1 = in no region
};

} // namespace ai
