#include "staticmodel/ScenarioDetails.h"

#include "staticmodel/CampaignList.h"
#include "utils/Files.h"

#include <rapidjson/document.h>

#include <algorithm>

namespace staticmodel {

namespace {

const char* const kDifficulties[] = {"Casual", "Standard", "Hard"};

std::string text(const rapidjson::Value& object, const char* key)
{
    auto it = object.FindMember(key);
    return it != object.MemberEnd() && it->value.IsString() ? std::string(it->value.GetString(), it->value.GetStringLength())
                                                            : std::string();
}

const rapidjson::Value* member(const rapidjson::Value& object, const char* key)
{
    if (!object.IsObject())
        return nullptr;
    auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

// An entity's component: state documents name it by its type name ("Side"); the short key of
// older documents ("side") is still read.
const rapidjson::Value* componentOf(const rapidjson::Value& entity, const char* typeName, const char* shortKey)
{
    const rapidjson::Value* found = member(entity, typeName);
    return found != nullptr ? found : member(entity, shortKey);
}

} // namespace

ScenarioDetails::ScenarioDetails(const std::string& statePath, const CampaignList& campaigns)
{
    rapidjson::Document document;
    if (vdl::utils::loadJsonResource(document, statePath, "ScenarioDetails") && document.IsObject()) {
        m_title = text(document, "title");
        if (const rapidjson::Value* desc = member(document, "desc")) {
            if (desc->IsArray()) {
                for (const auto& element : desc->GetArray()) {
                    const rapidjson::Value* side = member(element, "for");
                    const rapidjson::Value* words = member(element, "text");
                    if (side && side->IsInt() && words && words->IsString())
                        m_descriptions[static_cast<uint32_t>(side->GetInt())] = words->GetString();
                }
            } else if (desc->IsString()) {
                m_descriptions[0] = desc->GetString();
            }
        }
        m_originalState = text(document, "originalstate");
        if (const rapidjson::Value* battle = member(document, "battle"); battle && battle->IsObject()) {
            m_hasBattleRecord = true;
            m_battleKind = text(*battle, "kind");
            m_battleCampaignId = text(*battle, "campaignId");
        }
        if (const rapidjson::Value* world = member(document, "world"); world && world->IsString())
            m_worldPath = vdl::utils::directoryOf(statePath) + world->GetString();
        if (const rapidjson::Value* ai = member(document, "aiSides"); ai && ai->IsArray())
            for (const auto& side : ai->GetArray())
                if (side.IsUint())
                    m_aiSides.insert(side.GetUint());
        if (const rapidjson::Value* entities = member(document, "entities"); entities && entities->IsArray()) {
            uint32_t id = 0xFFFFFFFFu;
            for (const auto& element : entities->GetArray()) {
                if (element.IsUint()) {
                    id = element.GetUint();
                    continue;
                }
                if (!element.IsObject())
                    continue;
                if (const rapidjson::Value* side = componentOf(element, "Side", "side"); side && side->IsObject()) {
                    if (const rapidjson::Value* code = member(*side, "code"); code && code->IsString()) {
                        m_sideCodes[id] = code->GetString();
                        m_sideEntityIds.push_back(id);
                        const rapidjson::Value* aid = member(*side, "aid");
                        if (aid && aid->IsString() && m_aiSides.count(id) != 0) {
                            for (int32_t i = 0; i < 3; ++i)
                                if (std::string(aid->GetString()) == kDifficulties[i])
                                    m_difficulty = i;
                        }
                    }
                }
                if (const rapidjson::Value* counter = componentOf(element, "TurnCounter", "tc"); counter && counter->IsObject()) {
                    if (const rapidjson::Value* turn = member(*counter, "gt"); turn && turn->IsInt())
                        m_gameTurn = turn->GetInt();
                    if (const rapidjson::Value* phasing = member(*counter, "ps"); phasing && phasing->IsUint())
                        m_phasingSide = phasing->GetUint();
                }
                id = 0xFFFFFFFFu;
            }
        }
        if (m_phasingSide < m_sideCodes.size())
            m_phasingSideCode = m_sideCodes[m_phasingSide];
    }
    std::sort(m_sideEntityIds.begin(), m_sideEntityIds.end());
    if (auto found = campaigns.findScenarioCampaign(statePath))
        m_campaign = found->first;
    if (m_descriptions.empty())
        m_descriptions[0] = std::string();
}

std::string ScenarioDetails::defaultDescription() const
{
    return m_descriptions.empty() ? std::string() : m_descriptions.begin()->second;
}

std::string ScenarioDetails::description(uint32_t side) const
{
    auto it = m_descriptions.find(side);
    return it == m_descriptions.end() ? defaultDescription() : it->second;
}

int32_t ScenarioDetails::loadMapInfo()
{
    if (m_hexCount != -1)
        return m_hexCount;
    rapidjson::Document document;
    if (m_worldPath.empty() || !vdl::utils::loadJsonResource(document, m_worldPath, "ScenarioDetails") || !document.IsObject())
        return m_hexCount;
    if (const rapidjson::Value* map = member(document, "map"))
        if (const rapidjson::Value* hexes = member(*map, "hexes"); hexes && hexes->IsArray())
            m_hexCount = static_cast<int32_t>(hexes->Size());
    m_genre = text(document, "genre");
    if (const rapidjson::Value* first = member(document, "humanfirst"); first && first->IsBool())
        m_humanFirst = first->GetBool();
    return m_hexCount;
}

bool ScenarioDetails::humanFirst()
{
    loadMapInfo();
    return m_humanFirst;
}

uint32_t ScenarioDetails::sideMovingFirst(uint32_t player)
{
    // As the state reader decides when the battle starts: only with a computer side to go after.
    const bool computerOpponent =
        std::any_of(m_sideEntityIds.begin(), m_sideEntityIds.end(), [player](uint32_t side) { return side != player; });
    return computerOpponent && humanFirst() ? player : m_phasingSide;
}

const std::string& ScenarioDetails::getMapInfo()
{
    if (m_hexCount == -1)
        loadMapInfo();
    return m_genre;
}

std::string ScenarioDetails::worldFolderName() const
{
    const std::size_t slash = m_worldPath.rfind('/');
    if (slash == std::string::npos)
        return m_worldPath;
    const std::string folder = m_worldPath.substr(0, slash);
    const std::size_t before = folder.rfind('/');
    return before == std::string::npos ? folder : folder.substr(before + 1);
}

} // namespace staticmodel
