/*
 * Reads the achievement thresholds and award names out of the mod's JSON once, at construction;
 * afterwards the object is only queried. A value of the wrong kind where a list or counter is
 * expected means no such achievements, while a fault inside one throws and no object results.
 * Names are stored as prefixes: "KILLS_" with threshold 50 is awarded as "KILLS_50".
 */
#include "staticmodel/AchievementDefinitions.h"

#include "staticmodel/InvalidDefinition.h"
#include "staticmodel/JsonRequire.h"

#include <rapidjson/document.h>

namespace staticmodel {

namespace {

// Keeps the file's order, without sorting or removing duplicates. The member must be there, but a
// value that is not an array gives an empty list. IsInt accepts only whole numbers that fit 32
// signed bits, so 2.0 or 3000000000 throws.
std::vector<int32_t> readThresholds(const rapidjson::Value& object)
{
    std::vector<int32_t> thresholds;
    const auto& list = requireMember(object, "thresholds");
    if (!list.IsArray())
        return thresholds;
    for (const auto& element : list.GetArray()) {
        if (!element.IsInt())
            throw InvalidDefinition("a threshold is not an integer", &element);
        thresholds.push_back(element.GetInt());
    }
    return thresholds;
}

// "thresholds" then "steamName" of a counter object; a value that is not an object leaves both empty.
void readCounter(const rapidjson::Value& value, std::vector<int32_t>& thresholds, std::string& name)
{
    if (!value.IsObject())
        return;
    thresholds = readThresholds(value);
    name = requireString(value, "steamName");
}

} // namespace

AchievementDefinitions::AchievementDefinitions(const rapidjson::Value& value)
{
    requireObject(value, "'achievements'");
    const auto& units = requireMember(value, "aiUnitsDestroyed");
    if (units.IsArray()) {
        for (const auto& element : units.GetArray()) {
            requireObject(element, "an element of 'aiUnitsDestroyed'");
            std::string blueprint = requireString(element, "blueprint");
            std::string name = requireString(element, "steamName");
            m_unitsDestroyed.emplace_back(std::move(blueprint), std::move(name), readThresholds(element));
        }
    }
    readCounter(requireMember(value, "aiDestroyedNoLoss"), m_noLossThresholds, m_noLossName);
    readCounter(requireMember(value, "completedScenariosHard"), m_hardThresholds, m_hardName);
    // Read as optional, unlike the counters above, and without thresholds, so this name is used as
    // it stands.
    m_campaignName = optionalString(value, "completedCampaignSteamName", "");
}

} // namespace staticmodel
