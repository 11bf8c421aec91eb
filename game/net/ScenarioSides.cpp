/*
 * Answers from memory where it can; otherwise it checks the path, reads the scenario and remembers
 * the outcome, refusals included.
 */
#include "net/ScenarioSides.h"

#include "staticmodel/ScenarioDetails.h"
#include "utils/Files.h"
#include "utils/Log.h"

namespace net {

namespace scenario_sides {

// The scenario path comes from the service: it may only name a file below data/.
bool pathAllowed(const std::string& scenarioPath)
{
    if (!vdl::utils::isPlainRelativePath(scenarioPath))
        return false;
    const std::string data = vdl::utils::getExecutableDirectory() + "data";
    const std::string full = data + "/" + scenarioPath;
    // A missing file is allowed, so find() gives it a list instead of null.
    return !vdl::utils::fileExists(full) || vdl::utils::resolvesInside(full, data);
}

} // namespace scenario_sides

const std::vector<uint32_t>* ScenarioSides::find(const std::string& scenarioPath)
{
    if (const auto known = m_sides.find(scenarioPath); known != m_sides.end())
        return known->second ? &*known->second : nullptr;
    // Clearing ends the life of the lists returned earlier, so callers must not keep those
    // pointers across calls.
    if (m_sides.size() >= kMaxRemembered)
        m_sides.clear();
    // The empty entry goes in before the check: a refused path stays known as null and is not
    // checked again.
    std::optional<std::vector<uint32_t>>& sides = m_sides[scenarioPath];
    if (!scenario_sides::pathAllowed(scenarioPath)) {
        logger_log(LOGGER_WARNING, "Challenge: refused scenario path '%s': not a file under data/", scenarioPath.c_str());
        return nullptr;
    }
    sides = staticmodel::ScenarioDetails("data/" + scenarioPath, m_campaigns).sideEntityIds();
    return &*sides;
}

} // namespace net
