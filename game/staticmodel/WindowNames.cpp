/*
 * Composes the window names that depend on an outcome, the mod or its campaigns, and gathers them
 * with the fixed ones, using the same two helpers for the list as for single names so that both
 * agree.
 */
#include "staticmodel/WindowNames.h"

#include "staticmodel/Campaign.h"
#include "staticmodel/CampaignList.h"
#include "staticmodel/Mod.h"

namespace staticmodel {

std::string scoreScreenWindow(const std::string& outcome) { return window::kScoreScreenPrefix + outcome; }

std::string battleMenuWindow(const Mod& mod, bool network)
{
    return network ? mod.getMainMenuWindow() + window::kMultiplayerMenuSuffix : mod.getMainMenuWindow();
}

std::vector<std::string> windowsOpenedByName(const Mod& mod)
{
    std::vector<std::string> names(window::kFixedNames.begin(), window::kFixedNames.end());
    if (mod.usesCombinedNewGameWindow())
        names.emplace_back(window::kNewGame);
    for (const char* outcome : window::kOutcomes)
        names.push_back(scoreScreenWindow(outcome));
    names.push_back(battleMenuWindow(mod, false));
    names.push_back(battleMenuWindow(mod, true));
    std::vector<const Campaign*> campaigns;
    mod.getCampaignList().allCampaigns(campaigns);
    for (const Campaign* campaign : campaigns) {
        names.push_back(campaign->getWindow());
        names.push_back(campaign->getVictoryWindow());
    }
    // Duplicates stay in: two campaigns sharing a window list it twice.
    return names;
}

} // namespace staticmodel
