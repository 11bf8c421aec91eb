// Where entities stand, as the rules ask it: the hex under an entity and the entities in a hex.
// Declared here so the rules stay below the queries that index positions; logic::PositionInfo
// implements it.
#pragma once

#include <cstdint>
#include <vector>

namespace gamerules {

class HexOccupancy {
public:
    // The index of the hex under the entity's Position; -1 when it has none or stands off the map.
    virtual int32_t getHexIndex(uint32_t id) const = 0;
    // Appends to `out` the entities in the hex that have every component of `mask`, by ascending
    // identifier. Nothing for a hex off the map.
    virtual void findEntitiesInHex(int32_t hexIndex, uint64_t mask, std::vector<uint32_t>& out) = 0;
    // Whether some entity in the hex has every component of `mask`.
    virtual bool anyEntityInHexWithComponents(int32_t hexIndex, uint64_t mask) = 0;

protected:
    ~HexOccupancy() = default;
};

} // namespace gamerules
