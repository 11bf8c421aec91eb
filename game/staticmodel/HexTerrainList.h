// The five hex terrain records, indexed by HexTerrainType ("hexterrains" of data/mod.json).
#pragma once

#include "staticmodel/HexTerrain.h"

#include <rapidjson/fwd.h>

#include <memory>
#include <vector>

namespace staticmodel {

class HexTerrainList {
public:
    // Reads the array of "hexterrains"; elements past the fifth are read and ignored. Throws
    // InvalidDefinition on a structural fault (not an array, fewer than five elements, an element
    // that is not an object, a missing "tilename").
    explicit HexTerrainList(const rapidjson::Value& value);
    // Five records without tile names (the list of a mod that could not be read).
    HexTerrainList();

    // The record of `type`, or null for a type outside the enumeration.
    const HexTerrain* get(HexTerrainType type) const;

private:
    std::vector<std::unique_ptr<HexTerrain>> m_terrains;
};

} // namespace staticmodel
