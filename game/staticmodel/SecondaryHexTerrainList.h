// The nine secondary hex terrain records, indexed by SecondaryHexTerrainType
// ("secondaryhexterrains" of data/mod.json; slot 0 is "None").
#pragma once

#include "staticmodel/SecondaryHexTerrain.h"

#include <rapidjson/fwd.h>

#include <memory>
#include <vector>

namespace staticmodel {

class InterpenetrationTypeList;

class SecondaryHexTerrainList {
public:
    // Reads the object of "secondaryhexterrains"; a type without a member gets an empty record of
    // cost 1. Unknown names of enumerations are reported and fall back to their first value; a
    // structural fault throws InvalidDefinition.
    SecondaryHexTerrainList(const rapidjson::Value& value, const InterpenetrationTypeList& interpenetrationTypes);

    // The record of `type`, or null for a type outside the enumeration.
    const SecondaryHexTerrain* get(SecondaryHexTerrainType type) const;

private:
    std::vector<std::unique_ptr<SecondaryHexTerrain>> m_terrains;
};

} // namespace staticmodel
