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
        title_ = text(document, "title");
        if (const rapidjson::Value* desc = member(document, "desc")) {
            if (desc->IsArray()) {
                for (const auto& element : desc->GetArray()) {
                    const rapidjson::Value* side = member(element, "for");
                    const rapidjson::Value* words = member(element, "text");
                    if (side && side->IsInt() && words && words->IsString())
                        descriptions_[static_cast<uint32_t>(side->GetInt())] = words->GetString();
                }
            } else if (desc->IsString()) {
                descriptions_[0] = desc->GetString();
            }
        }
        originalState_ = text(document, "originalstate");
        if (const rapidjson::Value* battle = member(document, "battle"); battle && battle->IsObject()) {
            hasBattleRecord_ = true;
            battleKind_ = text(*battle, "kind");
            battleCampaignId_ = text(*battle, "campaignId");
        }
        if (const rapidjson::Value* world = member(document, "world"); world && world->IsString())
            worldPath_ = vdl::utils::directoryOf(statePath) + world->GetString();
        if (const rapidjson::Value* ai = member(document, "aiSides"); ai && ai->IsArray())
            for (const auto& side : ai->GetArray())
                if (side.IsUint())
                    aiSides_.insert(side.GetUint());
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
                        sideCodes_[id] = code->GetString();
                        sideEntityIds_.push_back(id);
                        const rapidjson::Value* aid = member(*side, "aid");
                        if (aid && aid->IsString() && aiSides_.count(id) != 0) {
                            for (int32_t i = 0; i < 3; ++i)
                                if (std::string(aid->GetString()) == kDifficulties[i])
                                    difficulty_ = i;
                        }
                    }
                }
                if (const rapidjson::Value* counter = componentOf(element, "TurnCounter", "tc"); counter && counter->IsObject()) {
                    if (const rapidjson::Value* turn = member(*counter, "gt"); turn && turn->IsInt())
                        gameTurn_ = turn->GetInt();
                    if (const rapidjson::Value* phasing = member(*counter, "ps"); phasing && phasing->IsUint())
                        phasingSide_ = phasing->GetUint();
                }
                id = 0xFFFFFFFFu;
            }
        }
        if (phasingSide_ < sideCodes_.size())
            phasingSideCode_ = sideCodes_[phasingSide_];
    }
    std::sort(sideEntityIds_.begin(), sideEntityIds_.end());
    if (auto found = campaigns.findScenarioCampaign(statePath))
        campaign_ = found->first;
    if (descriptions_.empty())
        descriptions_[0] = std::string();
}

std::string ScenarioDetails::defaultDescription() const
{
    return descriptions_.empty() ? std::string() : descriptions_.begin()->second;
}

std::string ScenarioDetails::description(uint32_t side) const
{
    auto it = descriptions_.find(side);
    return it == descriptions_.end() ? defaultDescription() : it->second;
}

int32_t ScenarioDetails::loadMapInfo()
{
    if (hexCount_ != -1)
        return hexCount_;
    rapidjson::Document document;
    if (worldPath_.empty() || !vdl::utils::loadJsonResource(document, worldPath_, "ScenarioDetails") || !document.IsObject())
        return hexCount_;
    if (const rapidjson::Value* map = member(document, "map"))
        if (const rapidjson::Value* hexes = member(*map, "hexes"); hexes && hexes->IsArray())
            hexCount_ = static_cast<int32_t>(hexes->Size());
    genre_ = text(document, "genre");
    if (const rapidjson::Value* first = member(document, "humanfirst"); first && first->IsBool())
        humanFirst_ = first->GetBool();
    return hexCount_;
}

bool ScenarioDetails::humanFirst()
{
    loadMapInfo();
    return humanFirst_;
}

uint32_t ScenarioDetails::sideMovingFirst(uint32_t player)
{
    // As the state reader decides when the battle starts: only with a computer side to go after.
    const bool computerOpponent =
        std::any_of(sideEntityIds_.begin(), sideEntityIds_.end(), [player](uint32_t side) { return side != player; });
    return computerOpponent && humanFirst() ? player : phasingSide_;
}

const std::string& ScenarioDetails::getMapInfo()
{
    if (hexCount_ == -1)
        loadMapInfo();
    return genre_;
}

std::string ScenarioDetails::worldFolderName() const
{
    const std::size_t slash = worldPath_.rfind('/');
    if (slash == std::string::npos)
        return worldPath_;
    const std::string folder = worldPath_.substr(0, slash);
    const std::size_t before = folder.rfind('/');
    return before == std::string::npos ? folder : folder.substr(before + 1);
}

} // namespace staticmodel
