// The definition of one hex terrain type (the ground of a hex).
#pragma once

#include "staticmodel/TerrainTypes.h"

#include <string>

namespace staticmodel {

class HexTerrain {
public:
    HexTerrain(HexTerrainType type, std::string tileName, bool blocksLineOfSight)
        : m_type(type), m_tileName(std::move(tileName)), m_blocksLineOfSight(blocksLineOfSight)
    {
    }

    HexTerrainType type() const { return m_type; }
    // Base name of this terrain's frame in the tile set.
    const std::string& tileName() const { return m_tileName; }
    bool blocksLineOfSight() const { return m_blocksLineOfSight; }

private:
    HexTerrainType m_type;
    std::string m_tileName;
    bool m_blocksLineOfSight;
};

} // namespace staticmodel
