/*
 * Builds scenario paths and a selection-map name from the values one campaign holds, changing none
 * of them. scenarioPath and scenarioPathOf yield paths that begin with "data/", while findScenario
 * compares without that prefix, so their results can't be passed to it unchanged.
 */
#include "staticmodel/Campaign.h"

#include "utils/Strings.h"

namespace staticmodel {

std::string Campaign::scenarioPath(std::size_t index) const
{
    const CampaignScenario* scenario = scenarioAt(index);
    return scenario ? scenarioPathOf(*scenario) : std::string();
}

std::string Campaign::scenarioPathOf(const CampaignScenario& scenario) const
{
    return "data/" + m_values.dir + scenario.state + ".json";
}

const CampaignScenario* Campaign::findScenario(const std::string& fileName) const
{
    for (const auto& scenario : m_values.scenarios)
        if (m_values.dir + scenario.state + ".json" == fileName)
            return &scenario;
    return nullptr;
}

std::string campaignKeyFromDir(std::string dir)
{
    // Each test looks at what the step before left, so the order matters:
    // "/scenarios/campaign-north/" ends as "north".
    if (vdl::utils::endsWith(dir, "/"))
        dir.pop_back();
    if (vdl::utils::startsWith(dir, "/"))
        dir.erase(0, 1);
    if (vdl::utils::startsWith(dir, "scenarios/"))
        dir.erase(0, 10);
    if (vdl::utils::startsWith(dir, "campaign-"))
        dir.erase(0, 9);
    return dir;
}

std::string Campaign::shortName() const
{
    std::string key = campaignKeyFromDir(getDir());
    return key.find('/') == std::string::npos ? key : getUniqueId();
}

} // namespace staticmodel
