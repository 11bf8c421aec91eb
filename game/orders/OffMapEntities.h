// The entities waiting off the map (reinforcements, air and artillery support), as the off-map
// entity system (systems folder) keeps them; the ranged-attack generator asks it.
#pragma once

#include <cstdint>

namespace orders {

class OffMapEntities {
public:
    // Whether the entity is one of the off-map entities.
    virtual bool isOffMapEntity(uint32_t entity) const = 0;

protected:
    ~OffMapEntities() = default;
};

} // namespace orders
