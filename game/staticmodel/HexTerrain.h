// The definition of one hex terrain type (the ground of a hex).
#pragma once

#include "staticmodel/TerrainTypes.h"

#include <string>

namespace staticmodel {

class HexTerrain {
public:
    HexTerrain(HexTerrainType type, std::string tileName, bool blocksLineOfSight)
        : type_(type), tileName_(std::move(tileName)), blocksLineOfSight_(blocksLineOfSight)
    {
    }

    HexTerrainType type() const { return type_; }
    // Base name of this terrain's frame in the tile set.
    const std::string& tileName() const { return tileName_; }
    bool blocksLineOfSight() const { return blocksLineOfSight_; }

private:
    HexTerrainType type_;
    std::string tileName_;
    bool blocksLineOfSight_;
};

} // namespace staticmodel
