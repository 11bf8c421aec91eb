// Facts about a scenario read from its state file without loading it: title, briefings, sides,
// computer sides and difficulty, whose turn it is, where its world is and how big the map is.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace staticmodel {

class Campaign;
class CampaignList;

class ScenarioDetails {
public:
    // Empty details (no descriptions, no sides, difficulty 1) for a screen to fill.
    ScenarioDetails() = default;
    // Reads the state file at `statePath` (a resource path); a file that cannot be read leaves
    // the facts empty. The campaign holding the scenario is looked up in `campaigns`.
    ScenarioDetails(const std::string& statePath, const CampaignList& campaigns);

    const std::string& title() const { return m_title; }
    // The description of the lowest described side.
    std::string defaultDescription() const;
    // The description of `side`, else the default description.
    std::string description(uint32_t side) const;
    const std::string& originalState() const { return m_originalState; }
    const std::string& worldPath() const { return m_worldPath; }
    // Ids of the entities that carry a side, ascending.
    const std::vector<uint32_t>& sideEntityIds() const { return m_sideEntityIds; }
    const std::unordered_map<uint32_t, std::string>& sideCodes() const { return m_sideCodes; }
    const std::set<uint32_t>& aiSides() const { return m_aiSides; }
    const Campaign* campaign() const { return m_campaign; }
    uint32_t phasingSide() const { return m_phasingSide; }
    const std::string& phasingSideCode() const { return m_phasingSideCode; }
    int32_t gameTurn() const { return m_gameTurn; }
    // 0 Casual, 1 Standard, 2 Hard.
    int32_t difficulty() const { return m_difficulty; }
    // A saved game's record of the kind of battle it is ("battle"): whether it has one, the kind as
    // written and the campaign it was started in (empty for none).
    bool hasBattleRecord() const { return m_hasBattleRecord; }
    const std::string& battleKind() const { return m_battleKind; }
    const std::string& battleCampaignId() const { return m_battleCampaignId; }

    void setTitle(const std::string& title) { m_title = title; }
    void setOriginalState(const std::string& path) { m_originalState = path; }
    void setCampaign(const Campaign* campaign) { m_campaign = campaign; }

    // The number of hexes of the world, reading the world file the first time; -1 while it
    // cannot be read.
    int32_t loadMapInfo();
    // The world's genre, loading the map information first when needed.
    const std::string& getMapInfo();
    // Whether the world lets a person's side move first against the computer, reading the world
    // file the first time (true, as a world says when it does not say, while it cannot be read).
    bool humanFirst();
    // The side whose turn the battle opens with when `player` is played by a person and every
    // other side by the computer: the person's side in a world that lets it move first, else the
    // state's phasing side.
    uint32_t sideMovingFirst(uint32_t player);
    // The name of the folder that holds the world file.
    std::string worldFolderName() const;

private:
    std::string m_title;
    std::map<uint32_t, std::string> m_descriptions; // ordered: the first is the lowest described side
    std::string m_originalState;
    std::string m_worldPath;
    std::vector<uint32_t> m_sideEntityIds;
    std::unordered_map<uint32_t, std::string> m_sideCodes;
    std::set<uint32_t> m_aiSides;
    const Campaign* m_campaign = nullptr;
    uint32_t m_phasingSide = 0;
    std::string m_phasingSideCode;
    std::string m_genre;
    int32_t m_gameTurn = 0;
    int32_t m_difficulty = 1;
    int32_t m_hexCount = -1;
    bool m_hasBattleRecord = false;
    std::string m_battleKind;
    std::string m_battleCampaignId;
    bool m_humanFirst = true;
};

} // namespace staticmodel
