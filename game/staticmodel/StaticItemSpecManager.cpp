/*
 * Turns the JSON definition of a scenery item into a StaticItemSpec. A lookup goes from get() to
 * the cache, which is given readSpec as the function that converts a loaded document. Reading is
 * lenient: a field that is absent or of the wrong type falls back to a neutral value, and only a
 * document that is not an object gives no spec at all.
 */
#include "staticmodel/StaticItemSpecManager.h"

#include "staticmodel/DefinitionCacheImpl.h"
#include "utils/Log.h"

#include <cstdlib>

namespace staticmodel {

namespace {

// A JSON boolean, or a string whose leading decimal integer is 1.
bool readAnimated(const rapidjson::Value& object, const char* key)
{
    auto it = object.FindMember(key);
    if (it == object.MemberEnd())
        return false;
    if (it->value.IsBool())
        return it->value.GetBool();
    // strtol stops at the first character that is not a digit, so "1" and "1x" count as animated,
    // while "true" parses as 0 and does not.
    if (it->value.IsString())
        return std::strtol(it->value.GetString(), nullptr, 10) == 1;
    // Other JSON types mean not animated, even the number 1.
    return false;
}

int32_t readInt(const rapidjson::Value& object, const char* key)
{
    auto it = object.FindMember(key);
    // IsInt also rejects fractions and values beyond 32 bits, so 2.5 gives 0 rather than a
    // truncated 2.
    return it != object.MemberEnd() && it->value.IsInt() ? it->value.GetInt() : 0;
}

std::string readString(const rapidjson::Value& object, const char* key)
{
    auto it = object.FindMember(key);
    return it != object.MemberEnd() && it->value.IsString() ? std::string(it->value.GetString(), it->value.GetStringLength())
                                                            : std::string();
}

std::unique_ptr<StaticItemSpec> readSpec(const rapidjson::Document& document, const std::string& name)
{
    // FindMember may only be called on an object, so this check has to come before the field
    // reads.
    if (!document.IsObject()) {
        logger_log(LOGGER_WARNING, "StaticItemSpecManager: '%s' is not an object", name.c_str());
        return nullptr;
    }
    StaticItemSpecValues values;
    values.topAnimated = readAnimated(document, "top-animated");
    values.midAnimated = readAnimated(document, "mid-animated");
    values.baseAnimated = readAnimated(document, "base-animated");
    values.topAnimationDelay = readInt(document, "top-animation-delay");
    values.midAnimationDelay = readInt(document, "mid-animation-delay");
    values.baseAnimationDelay = readInt(document, "base-animation-delay");
    values.topTileName = readString(document, "top-tile-qualified-name");
    values.midTileName = readString(document, "mid-tile-qualified-name");
    values.baseTileName = readString(document, "base-tile-qualified-name");
    auto terrain = document.FindMember("secondary-hex-terrain-type");
    if (terrain != document.MemberEnd()) {
        std::string text = terrain->value.IsString() ? terrain->value.GetString() : "";
        // A name the table does not know is logged, but the spec is still built. An absent key
        // keeps None without a warning.
        if (!secondaryHexTerrainTypeNames.find(text, values.secondaryTerrain))
            logger_log(LOGGER_WARNING, "Invalid secondary-hex-terrain-type value in %s: %s", name.c_str(), text.c_str());
    }
    return std::make_unique<StaticItemSpec>(name, std::move(values));
}

} // namespace

StaticItemSpecManager::StaticItemSpecManager() : m_specs("data/static-item-specs/", "StaticItemSpecManager") {}

const StaticItemSpec* StaticItemSpecManager::get(const std::string& name)
{
    return m_specs.get(name, readSpec);
}

} // namespace staticmodel
