// The side entities of the scenarios that challenge records name, each scenario's state file read
// once however many records name it: a list of thousands of challenges costs one read per
// scenario, not one per record.
#pragma once

#include "staticmodel/Forward.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace net {

class ScenarioSides {
public:
    explicit ScenarioSides(const staticmodel::CampaignList& campaigns) : m_campaigns(campaigns) {}
    ScenarioSides(const ScenarioSides&) = delete;
    ScenarioSides& operator=(const ScenarioSides&) = delete;

    // The side entity ids (ascending) of the scenario "data/" + `scenarioPath`, empty when its
    // state file can't be read; null when the path may not be read at all (not a file under
    // data/), which is logged once per path.
    const std::vector<uint32_t>* find(const std::string& scenarioPath);

    // Scenarios remembered at most: past this the memory starts again, so names a service
    // makes up cannot grow it without end.
    static constexpr size_t kMaxRemembered = 1024;

private:
    const staticmodel::CampaignList& m_campaigns;
    // Looked up by path only; never iterated.
    std::unordered_map<std::string, std::optional<std::vector<uint32_t>>> m_sides;
};

} // namespace net
