/*
 * Reads the hex-side terrain definitions from JSON and keeps one record for each type of the
 * enumeration. The constructor walks the types, not the members of the object, so a member with an
 * unknown name is ignored and a type without one gets default values. Each set of values passes
 * through the HexSideTerrain constructor, which settles what its effect allows. The lookups rely
 * on the records standing in enumeration order.
 */
#include "staticmodel/HexSideTerrainList.h"

#include "staticmodel/InterpenetrationTypeList.h"
#include "staticmodel/InvalidDefinition.h"
#include "staticmodel/JsonRequire.h"
#include "utils/Log.h"

#include <rapidjson/document.h>

#include <cctype>

namespace staticmodel {

namespace {

// A missing key quietly gives None, an unknown name is logged, and a value that is not a string
// throws.
TerrainCover readCover(const rapidjson::Value& entry, const char* key, const char* typeName)
{
    TerrainCover cover = TerrainCover::None;
    auto it = entry.FindMember(key);
    if (it == entry.MemberEnd())
        return cover;
    if (!it->value.IsString())
        throw InvalidDefinition(std::string("'") + key + "' is not a string", &it->value);
    if (!terrainCoverNames.find(it->value.GetString(), cover))
        logger_log(LOGGER_WARNING, "Hex side terrain '%s': Invalid %s value '%s'", typeName, key, it->value.GetString());
    return cover;
}

} // namespace

HexSideTerrainList::HexSideTerrainList(const rapidjson::Value& value, const InterpenetrationTypeList& interpenetrationTypes)
{
    // Must come first, as RapidJSON's FindMember may only be called on an object.
    requireObject(value, "'hexsideterrains'");
    for (int i = 0; i < HexSideTerrainTypeCount; ++i) {
        auto type = static_cast<HexSideTerrainType>(i);
        const char* typeName = hexSideTerrainTypeNames.nameOf(type);
        std::string lowerName = typeName;
        for (auto& c : lowerName)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));

        HexSideTerrainValues values;
        values.displayName = lowerName;
        // The key is the type name in its exact case; the lower-case form serves only as the
        // default display name.
        auto member = value.FindMember(typeName);
        if (member != value.MemberEnd()) {
            const auto& entry = member->value;
            requireObject(entry, "hex side terrain");
            values.definedInFile = true;
            values.displayName = optionalString(entry, "displayname", lowerName);
            const std::string drawMode = requireString(entry, "drawmode");
            // Replaces the default Overlay64, so that a name without a match does not pass for
            // that mode.
            values.drawMode = HexSideTerrainDrawMode::None;
            hexSideTerrainDrawModeNames.find(drawMode, values.drawMode);
            auto interpenetration = entry.FindMember("interpenetrationtype");
            // A value that is not a string is skipped here and leaves the pointer null, whereas
            // "hexterraineffect" below throws for one.
            if (interpenetration != entry.MemberEnd() && interpenetration->value.IsString())
                values.interpenetrationType = interpenetrationTypes.find(interpenetration->value.GetString());
            values.lowLayer = optionalBool(entry, "lowlayer", false);
            auto effect = entry.FindMember("hexterraineffect");
            if (effect != entry.MemberEnd()) {
                if (!effect->value.IsString())
                    throw InvalidDefinition("'hexterraineffect' is not a string", &effect->value);
                if (!terrainEndsMovementNames.find(effect->value.GetString(), values.hexTerrainEffect))
                    logger_log(LOGGER_WARNING, "Hex side terrain '%s': Invalid hexterraineffect value '%s'", typeName,
                        effect->value.GetString());
            }
            values.softCover = readCover(entry, "soft-cover", typeName);
            values.hardCover = readCover(entry, "hard-cover", typeName);
            values.hexTerrainSoftCover = readCover(entry, "hexterrain-soft-cover", typeName);
            values.hexTerrainHardCover = readCover(entry, "hexterrain-hard-cover", typeName);
            // Only the presence of the key is checked; its value is not used.
            if (entry.HasMember("cost"))
                logger_log(LOGGER_WARNING, "Hex side terrain '%s': Obsolete key 'cost'", typeName);
        }
        // Added on every pass, with or without a member, so that position i holds type i.
        m_terrains.push_back(std::make_unique<HexSideTerrain>(type, std::move(values)));
    }
}

const HexSideTerrain* HexSideTerrainList::get(HexSideTerrainType type) const
{
    auto index = static_cast<int>(type);
    return index >= 0 && index < HexSideTerrainTypeCount ? m_terrains[static_cast<std::size_t>(index)].get() : nullptr;
}

// Copies pointers only, so the definitions stay with their owner. The array has room for each
// record because the constructor adds exactly one per type.
std::array<const InterpenetrationType*, HexSideTerrainTypeCount> HexSideTerrainList::collectPerType() const
{
    std::array<const InterpenetrationType*, HexSideTerrainTypeCount> result{};
    for (std::size_t i = 0; i < m_terrains.size(); ++i)
        result[i] = m_terrains[i]->interpenetrationType();
    return result;
}

} // namespace staticmodel
