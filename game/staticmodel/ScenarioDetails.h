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

    const std::string& title() const { return title_; }
    // The description of the lowest described side.
    std::string defaultDescription() const;
    // The description of `side`, else the default description.
    std::string description(uint32_t side) const;
    const std::string& originalState() const { return originalState_; }
    const std::string& worldPath() const { return worldPath_; }
    // Ids of the entities that carry a side, ascending.
    const std::vector<uint32_t>& sideEntityIds() const { return sideEntityIds_; }
    const std::unordered_map<uint32_t, std::string>& sideCodes() const { return sideCodes_; }
    const std::set<uint32_t>& aiSides() const { return aiSides_; }
    const Campaign* campaign() const { return campaign_; }
    uint32_t phasingSide() const { return phasingSide_; }
    const std::string& phasingSideCode() const { return phasingSideCode_; }
    int32_t gameTurn() const { return gameTurn_; }
    // 0 Casual, 1 Standard, 2 Hard.
    int32_t difficulty() const { return difficulty_; }
    // A saved game's record of the kind of battle it is ("battle"): whether it has one, the kind as
    // written and the campaign it was started in (empty for none).
    bool hasBattleRecord() const { return hasBattleRecord_; }
    const std::string& battleKind() const { return battleKind_; }
    const std::string& battleCampaignId() const { return battleCampaignId_; }

    void setTitle(const std::string& title) { title_ = title; }
    void setOriginalState(const std::string& path) { originalState_ = path; }
    void setCampaign(const Campaign* campaign) { campaign_ = campaign; }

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
    std::string title_;
    std::map<uint32_t, std::string> descriptions_; // ordered: the first is the lowest described side
    std::string originalState_;
    std::string worldPath_;
    std::vector<uint32_t> sideEntityIds_;
    std::unordered_map<uint32_t, std::string> sideCodes_;
    std::set<uint32_t> aiSides_;
    const Campaign* campaign_ = nullptr;
    uint32_t phasingSide_ = 0;
    std::string phasingSideCode_;
    std::string genre_;
    int32_t gameTurn_ = 0;
    int32_t difficulty_ = 1;
    int32_t hexCount_ = -1;
    bool hasBattleRecord_ = false;
    std::string battleKind_;
    std::string battleCampaignId_;
    bool humanFirst_ = true;
};

} // namespace staticmodel
