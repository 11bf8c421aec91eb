// What the campaign screens share: the local player's progress through a campaign and the side
// pictures of the campaign panels.
#pragma once

#include "scores/ScenarioScore.h"
#include "wincontrollers/Forward.h"

#include <cstdint>
#include <string>

namespace wincontrollers {

struct CampaignProgress {
    int32_t furthest = -1; // last scenario of the unbroken run of completed ones from the first
    int32_t completed = 0; // completed scenarios, gaps included
    float total = 0.0f;    // sum of their scores
};

// The current local player's progress against the computer; with no local player, nothing done.
CampaignProgress campaignProgress(const staticmodel::Campaign& campaign,
    const scores::LocalPlayerSource& players);
// A campaign is complete when every scenario has a result.
bool campaignComplete(const staticmodel::Campaign& campaign, const scores::LocalPlayerSource& players);
// "core-start-4444/panel-player-<code>.png" (`player`) or "core-start-4444/panel-enemy-<code>.png".
std::string sidePanelFrame(const staticmodel::SideSpec& side, bool player);

} // namespace wincontrollers
