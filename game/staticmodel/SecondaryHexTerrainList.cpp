/*
 * Builds one terrain record for each enumeration value from a JSON object and serves them by
 * index. The constructor walks the enumeration in order and appends one record per round, so a
 * record's slot equals its type's numeric value, which get() relies on. Members of the wrong shape
 * mostly throw, while unknown enumeration names are only logged. The records keep plain pointers
 * to interpenetration types, which must stay valid as long as the records are used.
 */
#include "staticmodel/SecondaryHexTerrainList.h"

#include "staticmodel/InterpenetrationTypeList.h"
#include "staticmodel/InvalidDefinition.h"
#include "staticmodel/JsonRequire.h"
#include "utils/Log.h"

#include <rapidjson/document.h>

namespace staticmodel {

namespace {

// Reads an optional enumeration name; another text is reported with `message` and gives the
// first value.
template <typename Enum, std::size_t N>
Enum readName(const rapidjson::Value& object, const char* key, const NameTable<Enum, N>& table, const char* message)
{
    auto it = object.FindMember(key);
    if (it == object.MemberEnd())
        return static_cast<Enum>(0);
    if (!it->value.IsString())
        throw InvalidDefinition(std::string("'") + key + "' is not a string", &it->value);
    // Preset so that a name the table does not know leaves the first enumeration value.
    Enum result = static_cast<Enum>(0);
    // The message serves as the format string, so it needs exactly one %s.
    if (!table.find(it->value.GetString(), result))
        logger_log(LOGGER_WARNING, message, it->value.GetString());
    return result;
}

} // namespace

SecondaryHexTerrainList::SecondaryHexTerrainList(
    const rapidjson::Value& value, const InterpenetrationTypeList& interpenetrationTypes)
{
    requireObject(value, "'secondaryhexterrains'");
    for (int i = 0; i < SecondaryHexTerrainTypeCount; ++i) {
        auto type = static_cast<SecondaryHexTerrainType>(i);
        SecondaryHexTerrainValues values;
        auto member = value.FindMember(secondaryHexTerrainTypeNames.nameOf(type));
        if (member != value.MemberEnd()) {
            const auto& entry = member->value;
            requireObject(entry, "secondary hex terrain");
            // Unlike the other members, this one must be present; an explicit null is accepted and
            // keeps the default None.
            const auto& ends = requireMember(entry, "ends-movement");
            if (ends.IsString()) {
                if (!terrainEndsMovementNames.find(ends.GetString(), values.endsMovement))
                    logger_log(LOGGER_WARNING, "Unrecognised ends-movement value: '%s'", ends.GetString());
            } else if (!ends.IsNull()) {
                throw InvalidDefinition("'ends-movement' is neither a name nor null", &ends);
            }
            values.softCover = readName(entry, "soft-cover", terrainCoverNames, "Unrecognised soft-cover value: '%s'");
            values.hardCover = readName(entry, "hard-cover", terrainCoverNames, "Unrecognised hard-cover value: '%s'");
            values.disordering = optionalBool(entry, "disordering", false);
            values.tiles = readName(entry, "tiles", terrainTilesNames, "Unrecognised tiles value: '%s'");
            auto interpenetration = entry.FindMember("interpenetrationtype");
            // Any value that is not a string, null included, leaves the pointer null without a
            // report.
            if (interpenetration != entry.MemberEnd() && interpenetration->value.IsString())
                values.interpenetrationType = interpenetrationTypes.find(interpenetration->value.GetString());
            auto trees = entry.FindMember("num-trees");
            if (trees != entry.MemberEnd() && trees->value.IsArray()) {
                // File order is kept because treeCount() uses the art variant as the index into
                // this list.
                for (const auto& count : trees->value.GetArray())
                    values.treeCounts.push_back(requireIntValueWithin(count, "num-trees", vdl::utils::ranges::kDrawnSize));
            }
            values.movementCost = optionalNumberWithin(entry, "cost", values.movementCost, vdl::utils::ranges::kMoveCost);
        }
        // Stays outside the member check: skipping absent types would shift every later record out
        // of its slot.
        m_terrains.push_back(std::make_unique<SecondaryHexTerrain>(type, std::move(values)));
    }
}

const SecondaryHexTerrain* SecondaryHexTerrainList::get(SecondaryHexTerrainType type) const
{
    auto index = static_cast<int>(type);
    // The range check comes before the indexing because a cast can produce an enumeration value
    // outside the table.
    return index >= 0 && index < SecondaryHexTerrainTypeCount ? m_terrains[static_cast<std::size_t>(index)].get() : nullptr;
}

} // namespace staticmodel
