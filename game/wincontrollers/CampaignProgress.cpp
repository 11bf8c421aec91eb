/*
 * Turns the local player's scores into campaign progress, which the completion test builds on, and
 * composes the frame names of side panels.
 */
#include "wincontrollers/CampaignProgress.h"

#include "scores/AchievementManager.h"
#include "scores/LocalPlayerCollection.h"
#include "staticmodel/Campaign.h"
#include "staticmodel/SideSpec.h"

namespace wincontrollers {

CampaignProgress campaignProgress(const staticmodel::Campaign& campaign, const scores::LocalPlayerSource& players)
{
    CampaignProgress progress;
    // Without a current player the defaults stay: furthest -1 and nothing completed.
    if (const scores::LocalPlayerCollection* player = players.current()) {
        const scores::CampaignScoreSummary summary(campaign, *player);
        progress.furthest = summary.lastConsecutiveIndex;
        progress.completed = summary.scoredCount;
        progress.total = static_cast<float>(summary.totalScore);
    }
    return progress;
}

bool campaignComplete(const staticmodel::Campaign& campaign, const scores::LocalPlayerSource& players)
{
    // Compares the count with gaps included, not the unbroken run; a campaign with no scenarios
    // counts as complete, since 0 >= 0.
    return static_cast<size_t>(campaignProgress(campaign, players).completed) >= campaign.scenarioCount();
}

std::string sidePanelFrame(const staticmodel::SideSpec& side, bool player)
{
    return std::string(player ? "core-start-4444/panel-player-" : "core-start-4444/panel-enemy-") + side.code + ".png";
}

} // namespace wincontrollers
