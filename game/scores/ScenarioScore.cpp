/*
 * Keeps the best result per side and kind of game, and sums up a campaign from those results. New
 * scores enter through add, which merges them with the stored one, and CampaignScoreSummary later
 * reads them back through find. The medal calculation stands apart and touches no stored state.
 */
#include "scores/ScenarioScore.h"

#include "scores/LocalPlayerCollection.h"
#include "staticmodel/Campaign.h"
#include "utils/Log.h"

#include <algorithm>
#include <cmath>

namespace scores {

std::unique_ptr<ScenarioScore> ScenarioScore::merge(const ScenarioScore& newer, const ScenarioScore& stored)
{
    if (newer.scenarioPath != stored.scenarioPath)
        logger_log(LOGGER_WARNING, "ScenarioScore merge: paths do not match.");
    if (newer.side != stored.side)
        logger_log(LOGGER_WARNING, "ScenarioScore merge: sides do not match.");
    if (newer.aiGame != stored.aiGame)
        logger_log(LOGGER_WARNING, "ScenarioScore merge: aiGames do not match.");
    auto merged = std::make_unique<ScenarioScore>();
    merged->scenarioPath = newer.scenarioPath;
    merged->side = newer.side;
    merged->aiGame = newer.aiGame;
    // Each maximum is taken on its own, so the merged result can mix two games: 800 points with 1
    // medal and 700 points with 3 medals give 800 points with 3 medals.
    merged->score = std::max(newer.score, stored.score);
    merged->maxScore = newer.maxScore;
    merged->medalCount = std::max(newer.medalCount, stored.medalCount);
    merged->greatestDifficulty = std::max(newer.greatestDifficulty, stored.greatestDifficulty);
    return merged;
}

int32_t medalCountFor(float score, float maxScore)
{
    // std::nearbyint rounds half to even in the default rounding mode.
    const float total = std::nearbyint(maxScore);
    // Also stops an infinite or NaN maximum before the division.
    if (total == 0.0f || !std::isfinite(total))
        return 0;
    // For 250 of 300 the product is 2.5, which rounds to 2; for 50 of 100 it is 1.5, which also
    // rounds to 2.
    const double medals = std::nearbyint(static_cast<double>(std::nearbyint(score)) / total * 3.0);
    return static_cast<int32_t>(std::clamp(medals, 0.0, 3.0));
}

// The collection owns the result, and a later add for the same side and kind of game frees it, so
// don't keep the pointer.
const ScenarioScore* ScenarioScoreCollection::find(uint32_t side, bool aiGame) const
{
    const SideMap& map = aiGame ? m_ai : m_nonAI;
    const auto found = map.find(side);
    return found == map.end() ? nullptr : found->second.get();
}

void ScenarioScoreCollection::add(std::unique_ptr<ScenarioScore> score)
{
    SideMap& map = score->aiGame ? m_ai : m_nonAI;
    // A new side gets a null slot here, which is how the next test tells a first score from a
    // repeat. The score passed in must not be null.
    auto& slot = map[score->side];
    if (slot)
        score = ScenarioScore::merge(*score, *slot);
    slot = std::move(score);
}

CampaignScoreSummary::CampaignScoreSummary(const staticmodel::Campaign& campaign, const LocalPlayerCollection& collection)
{
    // With scenarios 0, 1 and 3 scored and 2 missing, lastConsecutiveIndex stays 1 while
    // scoredCount reaches 3.
    bool unbroken = true;
    for (std::size_t i = 0; i < campaign.scenarioCount(); ++i) {
        const staticmodel::CampaignScenario* entry = campaign.scenarioAt(i);
        const ScenarioScoreCollection* scenario = entry ? collection.find(campaign.scenarioPathOf(*entry)) : nullptr;
        const ScenarioScore* result = scenario && entry ? scenario->find(entry->humanSide, true) : nullptr;
        if (!result) {
            unbroken = false;
            continue;
        }
        totalScore += result->score;
        ++scoredCount;
        if (unbroken)
            lastConsecutiveIndex = static_cast<int32_t>(i);
    }
}

} // namespace scores
