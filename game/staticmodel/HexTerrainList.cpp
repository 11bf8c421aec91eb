/*
 * Builds the table of hex terrain records, either from a JSON array or as blank defaults, so that
 * a record's position equals the numeric value of its HexTerrainType. Lookup is a plain index into
 * that table, so both constructors have to leave exactly HexTerrainTypeCount records in
 * enumeration order.
 */
#include "staticmodel/HexTerrainList.h"

#include "staticmodel/InvalidDefinition.h"
#include "staticmodel/JsonRequire.h"

#include <rapidjson/document.h>

namespace staticmodel {

HexTerrainList::HexTerrainList(const rapidjson::Value& value)
{
    if (!value.IsArray())
        throw InvalidDefinition("'hexterrains' is not an array", &value);
    if (value.Size() < static_cast<rapidjson::SizeType>(HexTerrainTypeCount))
        throw InvalidDefinition("'hexterrains' needs one entry for each of the five hex terrain types", &value);
    for (rapidjson::SizeType i = 0; i < value.Size(); ++i) {
        const auto& element = value[i];
        requireObject(element, "hex terrain");
        std::string tileName = requireString(element, "tilename");
        bool blocks = optionalBool(element, "blocksLineOfSight", false);
        // Extra elements have already passed the checks above, so a sixth entry without a
        // "tilename" still refuses the whole list even though it would not be stored.
        if (i < static_cast<rapidjson::SizeType>(HexTerrainTypeCount))
            m_terrains.push_back(std::make_unique<HexTerrain>(static_cast<HexTerrainType>(i), std::move(tileName), blocks));
    }
}

HexTerrainList::HexTerrainList()
{
    for (int i = 0; i < HexTerrainTypeCount; ++i)
        m_terrains.push_back(std::make_unique<HexTerrain>(static_cast<HexTerrainType>(i), std::string(), false));
}

const HexTerrain* HexTerrainList::get(HexTerrainType type) const
{
    auto index = static_cast<int>(type);
    return index >= 0 && index < HexTerrainTypeCount ? m_terrains[static_cast<std::size_t>(index)].get() : nullptr;
}

} // namespace staticmodel
