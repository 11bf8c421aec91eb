/*
 * Turns the "campaigns" JSON array into owned Campaign objects and answers lookups over them. The
 * constructor passes each object entry through readCampaign, drops those lacking a dir, window or
 * scenarios, and indexes the rest by window. m_campaigns owns the objects and keeps file order,
 * which decides the first match in the searches and the successor in nextCampaign; m_byWindow only
 * borrows pointers to them. Returned pointers are therefore valid only as long as the list lives.
 */
#include "staticmodel/CampaignList.h"

#include "staticmodel/JsonRequire.h"
#include "staticmodel/ScenarioEntryReading.h"
#include "staticmodel/SideSpecList.h"
#include "utils/Log.h"

#include <rapidjson/document.h>

namespace staticmodel {

namespace {

vdl::utils::StringPool::Handle internedCampaignMember(const rapidjson::Value& object, const char* key)
{
    auto it = object.FindMember(key);
    return it != object.MemberEnd() && it->value.IsString() ? vdl::utils::StringPool::intern(it->value.GetString()) : nullptr;
}

CampaignValues readCampaign(const rapidjson::Value& entry, SideSpecList& sides)
{
    CampaignValues values;
    // Checked ahead of the reads because entry["scenarios"] below needs the member to exist:
    // RapidJSON's operator[] asserts on a missing key.
    for (const char* key : {"dir", "window", "nextWindow", "victoryWindow", "scenarios", "uid"})
        requireMember(entry, key);
    values.dir = stringMember(entry, "dir");
    values.window = stringMember(entry, "window");
    values.nextWindow = stringMember(entry, "nextWindow");
    values.victoryWindow = stringMember(entry, "victoryWindow");
    values.tutorial = optionalBool(entry, "tutorial", false);
    forEachScenarioEntry(entry["scenarios"], [&values](const rapidjson::Value& element, int position) {
        CampaignScenario scenario;
        scenario.preview = internedCampaignMember(element, "preview");
        scenario.externalPreview = stringMember(element, "externalpreview");
        auto forces = element.FindMember("optionalForces");
        if (forces != element.MemberEnd() && forces->value.IsArray()) {
            for (const auto& force : forces->value.GetArray())
                if (force.IsString())
                    scenario.optionalForces.push_back(vdl::utils::StringPool::intern(force.GetString()));
            // An empty array, or one without strings, leaves the campaign's flag as it was, so one
            // scenario with a usable force is enough to set it.
            if (!scenario.optionalForces.empty())
                values.hasOptionalForces = true;
        }
        scenario.scenarioId = stringMember(element, "scenarioId");
        // GetString and GetUint demand a value of the matching type and nothing here tests for it,
        // so this relies on forEachScenarioEntry passing only elements with a string "state" and
        // an unsigned "humanside".
        scenario.state = element["state"].GetString();
        scenario.humanSide = element["humanside"].GetUint();
        scenario.position = position;
        values.scenarios.push_back(std::move(scenario));
    });
    values.uniqueId = requireString(entry, "uid");
    values.unordered = optionalBool(entry, "unordered", false);
    values.title = stringMember(entry, "title");
    // Needs uniqueId to be read already: an untitled campaign with uid "7" is shown as "Campaign
    // 7".
    if (values.title.empty())
        values.title = "Campaign " + values.uniqueId;
    values.description = stringMember(entry, "desc");
    // Both sides go through the same steps, writing through a pointer to the field; a missing or
    // empty code leaves that side null.
    for (auto [key, side] : {std::pair{"primaryHumanSide", &values.primaryHumanSide}, std::pair{"primaryAISide", &values.primaryAISide}}) {
        std::string code = stringMember(entry, key);
        if (!code.empty())
            *side = sides.get(code);
    }
    values.coreForceName = stringMember(entry, "coreForceName");
    return values;
}

} // namespace

CampaignList::CampaignList(const rapidjson::Value& value, SideSpecList& sides)
{
    if (!value.IsArray()) {
        logger_log(LOGGER_WARNING, "CampaignList is not an array.");
        return;
    }
    int index = 0;
    for (const auto& entry : value.GetArray()) {
        // Counted before the skips below, so the index in the warning is the entry's place in the
        // JSON array, not in m_campaigns.
        const int position = index++;
        if (!entry.IsObject())
            continue;
        CampaignValues values = readCampaign(entry, sides);
        if (values.dir.empty() || values.window.empty() || values.scenarios.empty()) {
            logger_log(LOGGER_WARNING, "Invalid campaign at index %d in campaigns list", position);
            continue;
        }
        // The first campaign of a window wins. The test must precede the move below, which takes
        // the strings out of values.
        if (m_byWindow.count(values.window) != 0) {
            logger_log(LOGGER_WARNING, "More than one campaign definion for window '%s'", values.window.c_str());
            continue;
        }
        auto campaign = std::make_unique<Campaign>(std::move(values));
        // The raw pointer is taken before the unique_ptr is moved away. It stays good when the
        // vector grows, since only the owners move and the Campaign stays at its heap address.
        m_byWindow.emplace(campaign->getWindow(), campaign.get());
        m_campaigns.push_back(std::move(campaign));
    }
}

const Campaign* CampaignList::findByWindow(const std::string& window) const
{
    auto it = m_byWindow.find(window);
    return it == m_byWindow.end() ? nullptr : it->second;
}

const Campaign* CampaignList::findByUniqueId(const std::string& uniqueId) const
{
    for (const auto& campaign : m_campaigns)
        if (campaign->getUniqueId() == uniqueId)
            return campaign.get();
    return nullptr;
}

std::optional<std::pair<const Campaign*, std::size_t>> CampaignList::findScenarioCampaign(const std::string& scenarioPath) const
{
    // The path must carry the "data/" prefix, as scenarioPath adds it. When several campaigns
    // share a scenario file, the earliest in file order is returned.
    for (const auto& campaign : m_campaigns)
        for (std::size_t i = 0; i < campaign->scenarioCount(); ++i)
            if (campaign->scenarioPath(i) == scenarioPath)
                return std::pair<const Campaign*, std::size_t>{campaign.get(), i};
    return std::nullopt;
}

std::optional<std::pair<const Campaign*, std::size_t>> CampaignList::findScenarioCampaignForSide(
    const std::string& scenarioPath, uint32_t humanSide) const
{
    // Tells apart entries that use one file for different sides. The side is compared first, so a
    // path string is built only for entries that pass; scenarioAt can't be null here because i
    // stays below scenarioCount.
    for (const auto& campaign : m_campaigns)
        for (std::size_t i = 0; i < campaign->scenarioCount(); ++i)
            if (campaign->scenarioAt(i)->humanSide == humanSide && campaign->scenarioPath(i) == scenarioPath)
                return std::pair<const Campaign*, std::size_t>{campaign.get(), i};
    return std::nullopt;
}

void CampaignList::allCampaigns(std::vector<const Campaign*>& out) const
{
    for (const auto& campaign : m_campaigns)
        out.push_back(campaign.get());
}

const Campaign* CampaignList::nextCampaign(const Campaign* campaign) const
{
    // Written as i + 1 < size because size() - 1 would wrap to a huge value on an empty list. The
    // last campaign is never compared, so it falls through to null.
    for (std::size_t i = 0; i + 1 < m_campaigns.size(); ++i)
        if (m_campaigns[i].get() == campaign)
            return m_campaigns[i + 1].get();
    return nullptr;
}

} // namespace staticmodel
