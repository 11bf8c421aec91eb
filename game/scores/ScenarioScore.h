// The local player's best results: one per scenario, side and kind of game (against the computer
// or against people), and the campaign progress the menus draw from them.
#pragma once

#include "staticmodel/Forward.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace scores {

struct ScenarioScore {
    std::string scenarioPath;
    uint32_t side = 0;
    int32_t score = 0;
    int32_t maxScore = 0;
    int32_t medalCount = 0;
    bool aiGame = false;
    int32_t greatestDifficulty = 1;

    // The better of a new result and the stored one: the higher score, medals and difficulty,
    // the newer maximum. Mismatched keys only warn; the merge happens anyway.
    static std::unique_ptr<ScenarioScore> merge(const ScenarioScore& newer, const ScenarioScore& stored);
};

// Medals for a score out of a maximum: round(score / max × 3), ties to even; none when the
// maximum rounds to zero (the share has no value), and never outside 0 to 3.
int32_t medalCountFor(float score, float maxScore);

class ScenarioScoreCollection {
public:
    using SideMap = std::map<uint32_t, std::unique_ptr<ScenarioScore>>;

    const ScenarioScore* find(uint32_t side, bool aiGame) const;
    // Stores the score under its side, merged with what was stored there.
    void add(std::unique_ptr<ScenarioScore> score);

    const SideMap& aiScores() const { return m_ai; }
    const SideMap& nonAIScores() const { return m_nonAI; }

private:
    SideMap m_ai;
    SideMap m_nonAI;
};

// Progress through a campaign against the computer.
struct CampaignScoreSummary {
    CampaignScoreSummary(const staticmodel::Campaign& campaign, const class LocalPlayerCollection& collection);

    int32_t lastConsecutiveIndex = -1; // last scored scenario of the unbroken run from the first
    int32_t scoredCount = 0;
    int32_t totalScore = 0;
};

} // namespace scores
