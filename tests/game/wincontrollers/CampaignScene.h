// The campaign screens' tests: campaign lists written as JSON, results the local player has won,
// and window roots with the campaign controls.
#pragma once

#include "menuui/UILookup.h"
#include "scores/LocalPlayerCollection.h"
#include "staticmodel/CampaignList.h"
#include "staticmodel/SideSpecList.h"

#include "ControllerScene.h"

#include <rapidjson/document.h>

#include <memory>
#include <string>

namespace wincontrollerstest {

// One campaign of `count` scenarios "s1" ... in "campaigns/<uid>/", human side 1; `extra` adds
// members (starting with a comma; a "dir" or "nextWindow" there replaces the default one),
// `scenarioExtra` members of every scenario entry.
inline std::string campaignJson(const std::string& uid, int count, const std::string& extra = "",
    const std::string& scenarioExtra = "")
{
    std::string scenarios;
    for (int i = 1; i <= count; ++i)
        scenarios += (i > 1 ? ", " : "") + std::string("{\"state\": \"s") + std::to_string(i) +
                     "\", \"humanside\": 1" + scenarioExtra + "}";
    const auto unless = [&extra](const char* key, const std::string& member) {
        return extra.find("\"" + std::string(key) + "\"") == std::string::npos ? member : std::string();
    };
    return "{\"uid\": \"" + uid + "\", \"title\": \"Campaign " + uid + " title\", " +
           unless("dir", "\"dir\": \"campaigns/" + uid + "/\", ") + "\"window\": \"campaign-menu-" + uid + "\", " +
           unless("nextWindow", "\"nextWindow\": \"\", ") + "\"victoryWindow\": \"campaign-victory-" + uid +
           "\", \"scenarios\": [" + scenarios + "]" + extra + "}";
}

class CampaignScene : public ControllerScene {
protected:
    void makeCampaigns(const std::string& jsonArray)
    {
        rapidjson::Document document;
        document.Parse(jsonArray.c_str());
        ASSERT_FALSE(document.HasParseError());
        campaigns = std::make_unique<staticmodel::CampaignList>(document, sides);
    }
    const staticmodel::Campaign& campaign(const std::string& uid) const { return *campaigns->findByUniqueId(uid); }
    // A result against the computer for scenario `index` (from 0) of the campaign.
    void win(const std::string& uid, size_t index, int32_t score, int32_t medals = 1)
    {
        const staticmodel::Campaign& owner = campaign(uid);
        auto result = std::make_unique<scores::ScenarioScore>();
        result->scenarioPath = owner.scenarioPath(index);
        result->side = owner.scenarioAt(index)->humanSide;
        result->score = score;
        result->maxScore = 3000;
        result->medalCount = medals;
        result->aiGame = true;
        game->localPlayer().current()->addScore(std::move(result));
    }
    const scores::LocalPlayerSource& players() { return game->localPlayer(); }

    staticmodel::SideSpecList sides;
    std::unique_ptr<staticmodel::CampaignList> campaigns;
};

} // namespace wincontrollerstest
