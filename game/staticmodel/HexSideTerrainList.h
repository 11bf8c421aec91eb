// The fourteen hex-side terrain records, indexed by HexSideTerrainType ("hexsideterrains" of
// data/mod.json).
#pragma once

#include "staticmodel/HexSideTerrain.h"

#include <rapidjson/fwd.h>

#include <array>
#include <memory>
#include <vector>

namespace staticmodel {

class InterpenetrationTypeList;

class HexSideTerrainList {
public:
    // Reads the object of "hexsideterrains"; a type without a member gets a default record. Bad
    // names are reported and fall back; a structural fault throws InvalidDefinition.
    HexSideTerrainList(const rapidjson::Value& value, const InterpenetrationTypeList& interpenetrationTypes);

    // The record of `type`, or null for a type outside the enumeration.
    const HexSideTerrain* get(HexSideTerrainType type) const;

    // The interpenetration type of each of the fourteen types (null where unset), in type order.
    std::array<const InterpenetrationType*, HexSideTerrainTypeCount> collectPerType() const;

private:
    std::vector<std::unique_ptr<HexSideTerrain>> m_terrains;
};

} // namespace staticmodel
