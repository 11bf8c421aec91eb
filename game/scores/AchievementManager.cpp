/*
 * Compares a player's counts with the mod's thresholds and collects the names of the achievements
 * reached. The check methods hold no progress of their own: they go through the thresholds from
 * the start on each call and hand what is reached to award(), whose set filters out repeats.
 * Callers can therefore pass running totals as often as they like.
 */
#include "scores/AchievementManager.h"

#include "scores/LocalPlayerCollection.h"
#include "staticmodel/AchievementDefinitions.h"
#include "staticmodel/Campaign.h"
#include "utils/Log.h"

namespace scores {

AchievementManager::AchievementManager(const staticmodel::AchievementDefinitions& definitions,
    const LocalPlayerSource& localPlayer)
    : m_definitions(definitions)
    , m_localPlayer(localPlayer)
{
}

void AchievementManager::award(const std::string& name)
{
    if (!m_awarded.insert(name).second) {
        logger_log(LOGGER_INFO, "Achievement '%s' had already been achieved.", name.c_str());
        return;
    }
    logger_log(LOGGER_INFO, "Awarded achievement '%s'", name.c_str());
}

void AchievementManager::checkUnitsDestroyed(const std::string& unitType, int32_t count)
{
    for (const auto& entry : m_definitions.unitsDestroyed()) {
        if (entry.blueprint() != unitType)
            continue;
        // Thresholds must be in ascending order, since the loop stops at the first one above the
        // count. With 10, 50 and 100, a count of 60 awards 10 and 50.
        for (const int32_t threshold : entry.thresholds()) {
            if (threshold > count)
                break;
            award(entry.identifierFor(threshold));
        }
    }
}

void AchievementManager::checkNoLossStreak(int32_t streak)
{
    for (const int32_t threshold : m_definitions.destroyedNoLossThresholds()) {
        if (threshold > streak)
            break;
        award(m_definitions.destroyedNoLossIdentifier(threshold));
    }
}

void AchievementManager::checkHardCompletions()
{
    const LocalPlayerCollection* collection = m_localPlayer.current();
    if (!collection)
        return;
    // Level 2 is the one aiDifficultyName calls "Hard".
    const int32_t won = collection->countAIGamesAtDifficulty(2);
    for (const int32_t threshold : m_definitions.completedScenariosThresholds()) {
        if (threshold > won)
            break;
        award(m_definitions.completedScenariosIdentifier(threshold));
    }
}

void AchievementManager::checkCampaignCompleted(const staticmodel::Campaign& campaign)
{
    // Without a service name there is no prefix to build the campaign's achievement name from, so
    // nothing is awarded.
    if (!m_definitions.completedCampaignServiceName().empty())
        award(m_definitions.completedCampaignServiceName() + campaign.getUniqueId());
}

} // namespace scores
