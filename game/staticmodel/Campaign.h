// A campaign: scenarios played one after the other, with its own windows, optional primary sides
// and a core force carried between scenarios.
#pragma once

#include "utils/StringPool.h"

#include <cstdint>
#include <string>
#include <vector>

namespace staticmodel {

struct SideSpec;

struct CampaignScenario {
    std::string state; // state file name without folder and extension
    uint32_t humanSide = 0;
    int32_t position = 0; // index within the file's "scenarios" array, skipped elements included
    vdl::utils::StringPool::Handle preview = nullptr;
    std::vector<vdl::utils::StringPool::Handle> optionalForces;
    std::string externalPreview;
    std::string scenarioId;
};

struct CampaignValues {
    std::string dir; // below data/, ending in '/'
    std::string window;
    std::string nextWindow;
    std::string victoryWindow;
    std::string uniqueId;
    std::vector<CampaignScenario> scenarios;
    std::string title;
    std::string description;
    std::string coreForceName;
    bool unordered = false;
    const SideSpec* primaryHumanSide = nullptr;
    const SideSpec* primaryAISide = nullptr;
    bool hasOptionalForces = false;
    bool tutorial = false;
};

class Campaign {
public:
    explicit Campaign(CampaignValues values) : m_values(std::move(values)) {}

    std::size_t scenarioCount() const { return m_values.scenarios.size(); }
    // The entry at `index`, null past the end.
    const CampaignScenario* scenarioAt(std::size_t index) const
    {
        return index < m_values.scenarios.size() ? &m_values.scenarios[index] : nullptr;
    }
    // "data/" + dir + state + ".json" of the entry at `index`; empty past the end.
    std::string scenarioPath(std::size_t index) const;
    std::string scenarioPathOf(const CampaignScenario& scenario) const;
    // The first entry whose dir + state + ".json" equals `fileName`, or null.
    const CampaignScenario* findScenario(const std::string& fileName) const;

    const std::string& getDir() const { return m_values.dir; }
    const std::string& getWindow() const { return m_values.window; }
    const std::string& getNextWindow() const { return m_values.nextWindow; }
    const std::string& getVictoryWindow() const { return m_values.victoryWindow; }
    const std::string& getUniqueId() const { return m_values.uniqueId; }
    const std::string& getTitle() const { return m_values.title; }
    const std::string& getDescription() const { return m_values.description; }
    const std::string& getCoreForceName() const { return m_values.coreForceName; }
    bool isUnordered() const { return m_values.unordered; }
    const SideSpec* getPrimaryHumanSide() const { return m_values.primaryHumanSide; }
    const SideSpec* getPrimaryAISide() const { return m_values.primaryAISide; }
    bool hasOptionalForces() const { return m_values.hasOptionalForces; }
    bool isTutorial() const { return m_values.tutorial; }
    // The name of the campaign's region on the campaign selection map: the key of its "dir"
    // (campaignKeyFromDir), or its "uid" when that key is a path of several folders (a folder
    // the campaign shares with others, which names no region).
    std::string shortName() const;

private:
    CampaignValues m_values;
};

// The key the campaign selection map names a campaign by: `dir` without one trailing "/", one
// leading "/", a leading "scenarios/" and then a leading "campaign-".
std::string campaignKeyFromDir(std::string dir);

} // namespace staticmodel
