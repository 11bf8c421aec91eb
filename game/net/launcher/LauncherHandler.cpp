/*
 * Decides from the launch parameters what the program opens first, and handles leaving again when
 * it was launched from outside. start() reads the computer-played sides, then follows the first
 * request that applies: info update, challenge, Force Builder or local scenario. A local scenario
 * goes on to startGame, which collects options and campaign forces and hands over to the game
 * starter, with the start menu as the fallback. The remaining methods reread the launch parameters
 * and don't depend on start().
 */
#include "net/launcher/LauncherHandler.h"

#include "armies/ArmyHistory.h"
#include "armies/ArmySession.h"
#include "armies/FixedArmies.h"
#include "components/SideComponent.h"
#include "core/LaunchParameters.h"
#include "net/SessionWindows.h"
#include "net/launcher/GameStarter.h"
#include "scripting/CommandManager.h"
#include "state/StateBuilder.h"
#include "staticmodel/CampaignList.h"
#include "staticmodel/Mod.h"
#include "staticmodel/ScenarioDetails.h"
#include "staticmodel/WindowNames.h"
#include "utils/Files.h"
#include "utils/Log.h"
#include "utils/Strings.h"

#include <charconv>
#include <ctime>
#include <vector>

namespace net {

LauncherHandler::LauncherHandler(SessionWindows& windows, scripting::CommandManager& commands,
    const staticmodel::Mod& mod, armies::ArmySession& armySession, armies::FixedArmies& fixedArmies)
    : m_windows(windows), m_commands(commands), m_mod(mod), m_armySession(armySession), m_fixedArmies(fixedArmies)
{
}

bool LauncherHandler::start()
{
    const core::LaunchParameters& launch = core::launchParameters();
    for (const std::string& piece : vdl::utils::splitString(launch.aiSides, ',')) {
        // A piece that is not a whole decimal number is skipped, as a negative one is.
        int32_t side = -1;
        const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), side);
        // from_chars must consume the whole piece: "2" is taken, while "2x", " 2" and a number too
        // large for 32 bits are skipped. This runs before any branch because both the Force
        // Builder choice and startGame use the sides.
        if (!piece.empty() && error == std::errc() && end == piece.data() + piece.size() && side >= 0)
            m_aiSides.insert(side);
    }

    // The order of these branches is the priority of the parameters. Each branch returns true, so
    // a lower one is not acted on, and false at the end means that no launch request was found.
    if (launch.infoUpdate) {
        logger_log(LOGGER_INFO, "Updating Content Info in External Launcher...");
        if (!launch.challenge.empty())
            logger_log(LOGGER_WARNING, "Ignoring --challenge command line parameter, as --info-update was also specified.");
        if (launch.forceBuilder)
            logger_log(LOGGER_INFO, "--forcebuilder passed alongside --info-update - sending force-builder-specific content info.");
        if (!launch.startLocal.empty())
            logger_log(LOGGER_WARNING, "Ignoring --startlocal command line parameter, as --info-update was also specified.");
        return true;
    }
    if (!launch.challenge.empty()) {
        if (launch.forceBuilder)
            logger_log(LOGGER_INFO, "--forcebuilder passed alongside --challenge - expecting force builder multiplayer.");
        if (!launch.startLocal.empty())
            logger_log(LOGGER_WARNING, "Ignoring --startlocal command line parameter, as --challenge was also specified.");
        m_windows.showWindow(staticmodel::window::kMultiplayer);
        return true;
    }
    if (launch.forceBuilder) {
        if (!launch.startLocal.empty())
            logger_log(LOGGER_WARNING, "Ignoring --startlocal command line parameter, as --forcebuilder was also specified.");
        // Two or more computer sides, as in "1,2", lead to the AI army screen. It must be shown
        // before its choices are cleared, because the clearing works on the open screen.
        if (m_aiSides.size() >= 2) {
            m_windows.showWindow(staticmodel::window::kChooseAIArmy);
            m_windows.clearChooseAIArmyChoices();
        } else {
            m_windows.showWindow(staticmodel::window::kArmiesList);
        }
        return true;
    }
    if (!launch.startLocal.empty()) {
        startGame("data/" + launch.startLocal);
        return true;
    }
    return false;
}

void LauncherHandler::startGame(const std::string& path)
{
    const staticmodel::CampaignList& campaigns = m_mod.getCampaignList();
    const staticmodel::ScenarioDetails details(path, campaigns);
    state::StartOptions options;
    // Every side of the scenario gets a difficulty, whether or not the computer plays it; only the
    // sides read by start() are entered as computer sides.
    for (const uint32_t side : details.sideEntityIds())
        options.participants[side] = components::AIDifficulty::Hard;
    for (const int32_t side : m_aiSides)
        options.computerSides.insert(static_cast<uint32_t>(side));

    std::string campaignId;
    if (const auto found = campaigns.findScenarioCampaign(path)) {
        const staticmodel::Campaign& campaign = *found->first;
        if (campaign.hasOptionalForces()) {
            // Either force stays empty when its fixed army is not found, and the launch goes on.
            // Both are handed to the army session before the starter is called below.
            armies::CarriedUnits core;
            armies::CarriedUnits optional;
            if (const armies::FixedArmy* army = m_fixedArmies.get(campaign.getCoreForceName()))
                armies::carriedUnitsFromFixedArmy(core, *army);
            // The campaign lookup above takes the full path, but findScenario is given it without
            // the five characters of "data/": "data/maps/one" becomes "maps/one".
            const std::string fileName = vdl::utils::startsWith(path, "data/") ? path.substr(5) : path;
            if (const staticmodel::CampaignScenario* entry = campaign.findScenario(fileName)) {
                // Only the first optional force is used, as this route gives the player no screen
                // to pick another.
                if (!entry->optionalForces.empty()) {
                    const std::string name = vdl::utils::StringPool::c_str(entry->optionalForces.front());
                    if (const armies::FixedArmy* army = m_fixedArmies.get(name))
                        armies::carriedUnitsFromFixedArmy(optional, *army);
                }
                m_armySession.setCarryOverForces(std::move(core), std::move(optional), std::string());
            }
        }
        // Set even when no carried forces were, so the starter still learns which campaign the
        // scenario belongs to.
        campaignId = campaign.getUniqueId();
    }
    if (m_starter == nullptr) {
        logger_log(LOGGER_WARNING, "LauncherHandler: no session to start '%s'", path.c_str());
        m_windows.showWindow(staticmodel::window::kStartMenu);
        return;
    }
    // The callback captures this handler, so the handler must still exist when the starter reports
    // back.
    m_starter->startGame(path, campaignId, options, [this](bool ok) {
        if (!ok)
            m_windows.showWindow(staticmodel::window::kStartMenu);
    });
}

bool LauncherHandler::exitIfLaunchedExternally()
{
    const core::LaunchParameters& launch = core::launchParameters();
    // An info update counts here but not in isLaunchedExternally, so after one this method ends
    // the program although the other reports false.
    if (launch.challenge.empty() && launch.startLocal.empty() && !launch.forceBuilder && !launch.infoUpdate)
        return false;
    std::string error;
    // A command that fails is only logged; the result stays true, telling the caller that the
    // launch came from outside.
    if (!m_commands.runText("exit();", error))
        logger_log(LOGGER_WARNING, "LauncherHandler: %s", error.c_str());
    return true;
}

bool LauncherHandler::isLaunchedExternally() const
{
    const core::LaunchParameters& launch = core::launchParameters();
    return !launch.challenge.empty() || !launch.startLocal.empty() || launch.forceBuilder;
}

void LauncherHandler::writeChallengeCloseTimes(const std::string& dataFolder)
{
    const std::string& challenge = core::launchChallengeArgument();
    if (challenge.empty())
        return;
    // The identifier comes from outside: it names a file only when it is a plain name.
    if (!vdl::utils::isPlainFileName(challenge + ".txt")) {
        logger_log(LOGGER_WARNING, "LauncherHandler: challenge '%s' is not a plain file name; no close time written",
            challenge.c_str());
        return;
    }
    // The subfolder name is appended directly, so a given `dataFolder` must end with "/".
    const std::string folder = (dataFolder.empty() ? vdl::utils::getLibraryDirectory() : dataFolder) + "challenge-close-times/";
    if (!vdl::utils::isDirectory(folder))
        vdl::utils::makeDirectory(folder);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    // The text is local time without a zone mark. It takes 19 characters plus the terminator,
    // which fits the 32-byte buffer, and `length` leaves the terminator out of the file.
    const size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    // The file is named after the challenge and its contents are replaced, so it holds just the
    // latest close time.
    if (!vdl::utils::replaceFileContents(folder + challenge + ".txt", text, length))
        logger_log(LOGGER_WARNING, "LauncherHandler: could not write the close time of challenge '%s'", challenge.c_str());
}

} // namespace net
