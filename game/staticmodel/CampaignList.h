// The campaigns of the mod ("campaigns" of data/mod.json), in file order.
#pragma once

#include "staticmodel/Campaign.h"

#include <rapidjson/fwd.h>

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace staticmodel {

class SideSpecList;

class CampaignList {
public:
    // Reads the value of "campaigns"; invalid and duplicate campaigns are reported and dropped.
    // Throws InvalidDefinition on a structural fault.
    CampaignList(const rapidjson::Value& value, SideSpecList& sides);

    const Campaign* findByWindow(const std::string& window) const;
    const Campaign* findByUniqueId(const std::string& uniqueId) const;
    // The campaign holding a scenario whose path equals `scenarioPath`, and that scenario's index.
    std::optional<std::pair<const Campaign*, std::size_t>> findScenarioCampaign(const std::string& scenarioPath) const;
    // The same, where the entry's human side must also equal `humanSide`.
    std::optional<std::pair<const Campaign*, std::size_t>> findScenarioCampaignForSide(
        const std::string& scenarioPath, uint32_t humanSide) const;
    // Appends every campaign, in list order.
    void allCampaigns(std::vector<const Campaign*>& out) const;
    // The campaign after `campaign`, or null when it is the last or not in the list.
    const Campaign* nextCampaign(const Campaign* campaign) const;
    const Campaign* firstCampaign() const { return m_campaigns.empty() ? nullptr : m_campaigns.front().get(); }
    std::size_t size() const { return m_campaigns.size(); }

private:
    std::vector<std::unique_ptr<Campaign>> m_campaigns;
    std::unordered_map<std::string, const Campaign*> m_byWindow;
};

} // namespace staticmodel
