// The names of the windows the program opens by name. Each needs a layout of that name (followed
// by ".lyb") in the mod; `windowsOpenedByName` lists them all for the check that they exist.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace staticmodel {

class Mod;

namespace window {

inline constexpr const char* kStartMenu = "start-menu";
inline constexpr const char* kMapOverlay = "map-overlay";
inline constexpr const char* kObjectives = "objectives";
inline constexpr const char* kUnitInfo = "unit-info";
inline constexpr const char* kConfirmEndTurn = "confirm-end-turn";
inline constexpr const char* kConfirmResign = "confirm-resign";
inline constexpr const char* kTurnEndedExternalLauncher = "turn-ended-external-launcher";
inline constexpr const char* kMessage = "message";
inline constexpr const char* kChangeLog = "changelog";
inline constexpr const char* kChooseScenario = "choose-scenario";
inline constexpr const char* kChooseDifficultyLevel = "choose-difficulty-level";
inline constexpr const char* kScenarioBriefing = "scenario-briefing";
inline constexpr const char* kChooseCampaignForce = "choose-campaign-force";
inline constexpr const char* kTestScenario = "test-scenario";
inline constexpr const char* kSaveGame = "save-game";
inline constexpr const char* kLoadGame = "load-game";
inline constexpr const char* kMultiplayer = "multiplayer";
inline constexpr const char* kMultiplayerLogin = "multiplayer-login";
inline constexpr const char* kArmiesList = "armies-list";
inline constexpr const char* kArmiesPlay = "armies-play";
inline constexpr const char* kNewArmy = "new-army";
inline constexpr const char* kEditArmy = "edit-army";
inline constexpr const char* kChooseAIArmy = "choose-ai-army";
inline constexpr const char* kChooseArmyBuilderScenario = "choose-army-builder-scenario";
inline constexpr const char* kChooseMap = "choose-map";
// Only with the mod's "usesCombinedNewGameWindow".
inline constexpr const char* kNewGame = "new-game";

// The score window of an outcome: this followed by "victory", "draw" or "defeat".
inline constexpr const char* kScoreScreenPrefix = "score-screen-";
inline constexpr std::array<const char*, 3> kOutcomes = {"victory", "draw", "defeat"};
// A campaign region's information: this followed by the campaign's short name. These windows are
// content of a campaign's regions, so they are not among the names listed below.
inline constexpr const char* kCampaignInfoPrefix = "campaign-info-";
// The battle menu of a network game: the mod's "mainMenuWindow" followed by this.
inline constexpr const char* kMultiplayerMenuSuffix = "-multiplayer";

// Every fixed name above.
inline constexpr std::array<const char*, 25> kFixedNames = {kStartMenu, kMapOverlay, kObjectives, kUnitInfo,
    kConfirmEndTurn, kConfirmResign, kTurnEndedExternalLauncher, kMessage, kChangeLog, kChooseScenario,
    kChooseDifficultyLevel, kScenarioBriefing, kChooseCampaignForce, kTestScenario, kSaveGame, kLoadGame,
    kMultiplayer, kMultiplayerLogin, kArmiesList, kArmiesPlay, kNewArmy, kEditArmy, kChooseAIArmy, kChooseArmyBuilderScenario,
    kChooseMap};

} // namespace window

// The window of an outcome's score ("victory", "draw", "defeat").
std::string scoreScreenWindow(const std::string& outcome);
// The battle menu: the mod's main-menu window, with its network form.
std::string battleMenuWindow(const Mod& mod, bool network);

// Every window the program may open by name with this mod: the fixed names (the combined new-game
// window only when the mod uses it), the score windows, the battle menus and each campaign's menu
// and victory windows. Windows that layouts' own scripts open are not listed here.
std::vector<std::string> windowsOpenedByName(const Mod& mod);

} // namespace staticmodel
