/*
 * Turns a finished battle's report into a score, hands it to the player's collection, which also
 * writes it to disk, and passes the reason for a failed write back as text.
 */
#include "scores/BattleScore.h"

#include "scores/AchievementManager.h"
#include "scores/BattleReport.h"
#include "scores/LocalPlayerCollection.h"
#include "scores/ScenarioScore.h"
#include "utils/Files.h"
#include "utils/Log.h"

namespace scores {

bool recordBattleScore(const BattleReport& report, LocalPlayerCollection* player, AchievementManager& achievements,
    std::string* unsaved)
{
    const bool asked = !report.isAIGame() || report.localOutcome() == GameOutcome::Victory;
    if (asked) {
        std::unique_ptr<ScenarioScore> score = report.localScenarioScore();
        if (score == nullptr)
            logger_log(LOGGER_WARNING, "Could not create local user score.");
        else if (player != nullptr) {
            vdl::utils::Written written = player->addScore(std::move(score));
            if (!written && unsaved != nullptr)
                *unsaved = std::move(written.why);
        }
    }
    if (report.isAIGame())
        achievements.checkHardCompletions();
    // Tells what the outcome called for, not what was stored: still true when no score could be
    // made, no player was given or the write failed.
    return asked;
}

} // namespace scores
