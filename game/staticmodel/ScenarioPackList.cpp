/*
 * Turns the JSON array of packs into owned ScenarioPack objects and finds packs by scenario path.
 * Structural faults in an entry throw, while a pack without a folder or usable scenarios is only
 * logged and dropped. Paths are not stored but rebuilt from folder and state name for each
 * comparison, so a search is linear over the packs and their scenarios.
 */
#include "staticmodel/ScenarioPackList.h"

#include "staticmodel/JsonRequire.h"
#include "staticmodel/ScenarioEntryReading.h"
#include "utils/Log.h"

#include <rapidjson/document.h>

namespace staticmodel {

std::string ScenarioPack::scenarioPath(std::size_t index) const
{
    const PackScenario* scenario = scenarioAt(index);
    return scenario ? scenarioPathOf(*scenario) : std::string();
}

const PackScenario* ScenarioPack::findScenario(const std::string& path) const
{
    for (const auto& scenario : m_scenarios)
        if (scenarioPathOf(scenario) == path)
            return &scenario;
    return nullptr;
}

ScenarioPackList::ScenarioPackList(const rapidjson::Value& value)
{
    if (!value.IsArray()) {
        logger_log(LOGGER_WARNING, "ScenarioPackList is not an array.");
        return;
    }
    int index = 0;
    for (const auto& entry : value.GetArray()) {
        // Taken before the skips below, so the logged index matches the JSON array and not
        // m_packs.
        const int position = index++;
        if (!entry.IsObject())
            continue;
        requireMember(entry, "dir");
        requireMember(entry, "scenarios");
        std::string dir = stringMember(entry, "dir");
        std::string title = stringMember(entry, "title");
        std::vector<PackScenario> scenarios;
        // "state" and "humanside" are read unchecked here because forEachScenarioEntry has already
        // verified both.
        forEachScenarioEntry(entry["scenarios"], [&scenarios](const rapidjson::Value& element, int at) {
            PackScenario scenario;
            auto preview = element.FindMember("preview");
            if (preview != element.MemberEnd() && preview->value.IsString())
                scenario.preview = vdl::utils::StringPool::intern(preview->value.GetString());
            scenario.scenarioId = stringMember(element, "scenarioId");
            scenario.state = element["state"].GetString();
            scenario.humanSide = element["humanside"].GetUint();
            // This is the place in the JSON array, not in the vector: if only elements 0 and 2 are
            // usable, the second stored scenario has position 2 but index 1.
            scenario.position = at;
            scenarios.push_back(std::move(scenario));
        });
        // Read before the emptiness check, so a faulty "uid" throws even for a pack that would be
        // dropped.
        std::string uniqueId = requireString(entry, "uid");
        if (title.empty())
            title = "Pack " + uniqueId;
        const bool skippedOver = optionalUint(entry, "so", 0) == 1;
        if (dir.empty() || scenarios.empty()) {
            logger_log(LOGGER_WARNING, "Invalid pack at index %d in packs list", position);
            continue;
        }
        m_packs.push_back(std::make_unique<ScenarioPack>(std::move(dir), std::move(uniqueId), std::move(title),
            std::move(scenarios), skippedOver));
    }
}

uint32_t ScenarioPackList::indexOf(const ScenarioPack* pack) const
{
    for (std::size_t i = 0; i < m_packs.size(); ++i)
        if (m_packs[i].get() == pack)
            return static_cast<uint32_t>(i);
    // The largest uint32_t, which at() answers with null.
    return 4294967295u;
}

const ScenarioPack* ScenarioPackList::findScenarioPack(const std::string& scenarioPath) const
{
    for (const auto& pack : m_packs)
        if (pack->containsScenario(scenarioPath))
            return pack.get();
    return nullptr;
}

} // namespace staticmodel
