// Every window of the program, each shown as a player meets it (filled from the sample mod, a
// battle, the sample armies and a fake multiplayer service), in a program started in this process on
// a headless screen of a chosen size: what the window picture and layout tests share.
#pragma once

#include "AppController.h"
#include "AppDelegate.h"
#include "ProgramScene.h"
#include "ProgramWindows.h"

#include "2d/FontAtlasCache.h"
#include "2d/FontFNT.h"
#include "2d/SpriteFrameCache.h"
#include "armies/ArmySpec.h"
#include "armies/ArmySpecChoice.h"
#include "base/Director.h"
#include "components/AllegianceComponent.h"
#include "core/Config.h"
#include "menuui/MessageWindows.h"
#include "net/NetSession.h"
#include "net/PasswordStore.h"
#include "platform/DirectorCaller.h"
#include "platform/linux/appstate/AppState.h"
#include "platform/linux/displaylink/RunLoop.h"
#include "platform/linux/view/Screen.h"
#include "core/session/Game.h"
#include "state/TurnCounter.h"
#include "staticmodel/CampaignList.h"
#include "support/FakeService.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"
#include "utils/Files.h"
#include "wincontrollers/ArmiesListController.h"
#include "wincontrollers/ArmiesPlayControllers.h"
#include "wincontrollers/ArmyBuilderScenarioControllers.h"
#include "wincontrollers/CampaignVictoryController.h"
#include "wincontrollers/ChooseDifficultyController.h"
#include "wincontrollers/ChooseForceController.h"
#include "wincontrollers/EditArmyController.h"
#include "wincontrollers/NewArmyController.h"
#include "wincontrollers/ScenarioBriefingController.h"
#include "wincontrollers/UnitInfoController.h"
#include "wrappers/WHttpClient.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace shownwindows {

// How each window is shown: most by name alone, the message with a text over the start menu, the
// briefing and level choice filled for Quatre Bras, the campaign's force choice and victory screen
// filled with the sample campaign, the battle's own windows over a loaded battle (the unit
// information with the player's first armed unit) and the score window after it was won.
struct Shown {
    const char* name;
    std::function<void(menuui::WindowManager&, core::Game&)> show;
};

const char* const kQuatreBras = "data-packs/core/scenarios/standard/quatre-bras/state.json";

// Quatre Bras loaded (once), with its own window and nothing over it.
inline void battle(menuui::WindowManager& windows, core::Game& game)
{
    if (!game.session().isScenarioLoaded()) {
        game.session().startGame(std::string("data/") + kQuatreBras, "", state::StartOptions(), [](bool) {});
        for (int i = 0; i < 300 && !windows.isOpen("map-overlay"); ++i)
            programscene::runFrames(1);
    }
    windows.showWindowClosingOthers("map-overlay");
}

// The player's first unit (by id) that carries a ranged weapon (the sample's blueprints name no
// selectable kinds, so the window's list of kinds is empty there).
inline uint32_t firstArmedUnit(core::Game& game)
{
    state::EntityManager& entities = game.entities();
    for (const uint32_t id : entities.holdersInIdOrder(components::ComponentType::RangedWeapon)) {
        const auto* allegiance = entities.getComponent<components::AllegianceComponent>(id);
        if (allegiance != nullptr && allegiance->side == game.players().getLocalPlayer() &&
            entities.getBlueprint(id) != nullptr)
            return id;
    }
    return static_cast<uint32_t>(-1);
}

// Three armies of the sample specifications saved in the player's folder (once).
inline void sampleArmies(core::Game& game)
{
    armies::ArmySpecList& specs = game.armySpecs();
    struct Army {
        const char* name;
        const char* spec;
        int32_t points;
    };
    for (const Army& army : {Army{"Wellington's Guard", "napoleonic/gb", 200}, Army{"Grande Armee", "napoleonic/fr", 150},
             Army{"Blucher's Corps", "napoleonic/pr", 100}}) {
        if (const armies::ArmySpec* spec = specs.getSpec(army.spec))
            armies::ArmySpecChoice(army.name, *spec, army.points, specs.playerFolder()).save();
    }
}

// The multiplayer window after anna logged in to the fake service, her open challenges listed.
inline void multiplayerLoggedIn(menuui::WindowManager& windows, core::Game& game)
{
    game.netSession().passwords().setBackend(std::make_unique<vdl::utils::MemoryPasswordBackend>());
    game.netSession().passwords().setPassword("anna", "secret");
    game.config().setString("username", "anna");
    windows.showWindowClosingOthers("multiplayer");
    wrappers::WHttpClient* http = wrappers::WHttpClient::getInstance();
    for (int i = 0; i < 600 && !(game.client().isLoggedIn() && !game.client().isBusy()); ++i) {
        http->waitUntil([http] { return http->transfersInFlight() == 0; }, std::chrono::seconds(30));
        programscene::runFrames(1);
    }
}

inline std::vector<Shown> windowsToShow(const core::Game& game)
{
    const staticmodel::Campaign* campaign = game.mod().getCampaignList().firstCampaign();
    const auto byName = [](const char* name) {
        return [name](menuui::WindowManager& windows, core::Game&) { windows.showWindowClosingOthers(name); };
    };
    const auto overBattle = [](const char* name) {
        return [name](menuui::WindowManager& windows, core::Game& game) {
            battle(windows, game);
            windows.showWindow(name);
        };
    };
    return {
        {"start-menu", byName("start-menu")},
        {"settings", byName("settings")},
        {"settings-general", byName("settings-general")},
        {"settings-mouse", byName("settings-mouse")},
        {"settings-keyboard", byName("settings-keyboard")},
        {"screen-res", byName("screen-res")},
        {"about", byName("about")},
        {"changelog", byName("changelog")},
        {"message",
            [](menuui::WindowManager& windows, core::Game&) {
                windows.showWindowClosingOthers("start-menu");
                wincontrollers::MessageController::showMessage(windows, "The saved game could not be read.");
            }},
        // The one-window scenario choice before the combined one: both register "selectScenario",
        // and the window opening runs its own while the other is still open.
        {"choose-scenario", byName("choose-scenario")},
        {"new-game", byName("new-game")},
        {"scenario-menu-battles-of-1815", byName("scenario-menu-battles-of-1815")},
        {"choose-difficulty-level",
            [](menuui::WindowManager& windows, core::Game&) {
                windows.showWindowClosingOthers("choose-difficulty-level");
                windows.getController<wincontrollers::ChooseDifficultyController>("choose-difficulty-level")
                    ->setScenario(kQuatreBras, nullptr);
            }},
        {"scenario-briefing",
            [](menuui::WindowManager& windows, core::Game&) {
                windows.showWindowClosingOthers("scenario-briefing");
                windows.getController<wincontrollers::ScenarioBriefingController>("scenario-briefing")
                    ->setScenario(kQuatreBras, nullptr, wincontrollers::kStandard, false);
            }},
        {"test-scenario", byName("test-scenario")},
        {"how-to-overlay", byName("how-to-overlay")},
        {"documentation", byName("documentation")},
        {"chart-ranged-weapons", byName("chart-ranged-weapons")},
        {"choose-campaign", byName("choose-campaign")},
        {"campaign-menu-1815", byName("campaign-menu-1815")},
        {"campaign-selection-map", byName("campaign-selection-map")},
        {"choose-campaign-force",
            [campaign](menuui::WindowManager& windows, core::Game&) {
                windows.showWindowClosingOthers("choose-campaign-force");
                if (auto* force = windows.getController<wincontrollers::ChooseForceController>("choose-campaign-force"))
                    force->setCampaignScenario(campaign, campaign->scenarioAt(0), "");
            }},
        {"campaign-victory-1815",
            [campaign](menuui::WindowManager& windows, core::Game&) {
                windows.showWindowClosingOthers("campaign-victory-1815");
                if (auto* victory =
                        windows.getController<wincontrollers::CampaignVictoryController>("campaign-victory-1815"))
                    victory->setCampaign(campaign);
            }},
        {"main-menu", overBattle("main-menu")},
        {"main-menu-multiplayer", overBattle("main-menu-multiplayer")},
        {"confirm-resign", overBattle("confirm-resign")},
        {"confirm-end-turn", overBattle("confirm-end-turn")},
        {"turn-ended-external-launcher", overBattle("turn-ended-external-launcher")},
        {"save-game", overBattle("save-game")},
        {"load-game", overBattle("load-game")},
        {"objectives", overBattle("objectives")},
        {"unit-info",
            [](menuui::WindowManager& windows, core::Game& game) {
                battle(windows, game);
                windows.showWindow("unit-info");
                if (auto* info = windows.getController<wincontrollers::UnitInfoController>("unit-info"))
                    info->show(firstArmedUnit(game));
            }},
        {"score-screen-victory",
            [](menuui::WindowManager& windows, core::Game& game) {
                battle(windows, game);
                std::string error;
                game.commands().runText("victory(" + std::to_string(game.players().getLocalPlayer()) +
                    "); showWindow(\"objectives\"); objectivesContinue();", error);
            }},
        // A defeat the scenario's own rule decides, with its words: Quatre Bras started again and the
        // Coalition (Wellington's units are 10 to 22) left with three units at the end of its turn.
        {"score-screen-defeat",
            [](menuui::WindowManager& windows, core::Game& game) {
                game.session().closeScenario();
                battle(windows, game);
                const auto* counter = state::turnCounter(game.entities());
                for (int i = 0; i < 300 && (counter = state::turnCounter(game.entities())) == nullptr; ++i)
                    programscene::runFrames(1);
                for (int i = 0; i < 300 && counter != nullptr && counter->phasingSide != game.players().getLocalPlayer(); ++i)
                    programscene::runFrames(1);
                std::string error;
                for (int unit = 10; unit < 20; ++unit)
                    game.commands().runText("removeEntity(" + std::to_string(unit) + ");", error);
                game.commands().runText("endTurn();", error);
                for (int i = 0; i < 300 && !game.entities().isGameOver(); ++i)
                    programscene::runFrames(1);
                // The objectives window, open as the battle's briefing, opens again by itself shortly
                // after the end; its button leads on.
                windows.closeWindow("objectives");
                for (int i = 0; i < 600 && !windows.isOpen("objectives"); ++i)
                    programscene::runFrames(1);
                game.commands().runText("objectivesContinue();", error);
            }},
        // The draw's window by name over the battle lost above.
        {"score-screen-draw", overBattle("score-screen-draw")},
        // The army builder's windows, filled from the sample armies.
        {"armies-list",
            [](menuui::WindowManager& windows, core::Game& game) {
                // The battle lost above stays loaded under its score window until Continue closes it.
                game.session().closeScenario();
                sampleArmies(game);
                windows.showWindowClosingOthers("armies-list");
            }},
        {"edit-army",
            [](menuui::WindowManager& windows, core::Game& game) {
                sampleArmies(game);
                windows.showWindowClosingOthers("edit-army");
                windows.getController<wincontrollers::EditArmyController>("edit-army")->loadChoice("Wellington's Guard");
            }},
        {"new-army",
            [](menuui::WindowManager& windows, core::Game&) {
                windows.showWindowClosingOthers("new-army");
                windows.getController<wincontrollers::NewArmyController>("new-army")->setup({});
            }},
        {"armies-play",
            [](menuui::WindowManager& windows, core::Game& game) {
                sampleArmies(game);
                windows.showWindowClosingOthers("armies-play");
                windows.getController<wincontrollers::ArmiesPlayController>("armies-play")
                    ->setPlayerChoices({{"Wellington's Guard", "", 100}});
            }},
        {"choose-ai-army",
            [](menuui::WindowManager& windows, core::Game&) {
                windows.showWindowClosingOthers("choose-ai-army");
                windows.getController<wincontrollers::ChooseAIArmyController>("choose-ai-army")
                    ->setPlayerChoices({{"Wellington's Guard", "", 100}}, {"", "napoleonic", 200});
            }},
        {"choose-army-builder-scenario", byName("choose-army-builder-scenario")},
        {"multiplayer-login", byName("multiplayer-login")},
        {"multiplayer-register", byName("multiplayer-register")},
        {"multiplayer", multiplayerLoggedIn},
        {"choose-map",
            [](menuui::WindowManager& windows, core::Game&) {
                windows.showWindowClosingOthers("choose-map");
                windows.getController<wincontrollers::ChooseMapController>("choose-map")
                    ->setup({{"Wellington's Guard", "", 100}, {"", "napoleonic/fr", 200}}, "meeting-engagement", false);
            }},
    };
}

// The program started on a headless screen of width x height points with a first start's settings,
// the multiplayer service a fake one with anna, ben and two challenges ben issued. Ended (its main
// loop stopped, the caches its windows filled emptied) when destroyed.
class ShownWindowsProgram {
public:
    // `textureRes`, when given, is the Graphics setting the program finds when it starts; `scale`
    // the screen's pixels per point.
    ShownWindowsProgram(int width, int height, const char* textureRes = nullptr, int scale = 1)
        : home("VANDREL_DOCUMENTS_DIR", homeFolder())
        , service(fake)
    {
        if (textureRes != nullptr)
            core::Config(vdl::utils::getLibraryDirectory()).setString("texture-res", textureRes);
        fake.addUser("anna", "secret", "Anna A.");
        fake.addUser("ben", "hunter2", "Ben B.");
        for (const char* scenario : {"quatre-bras", "ligny"})
            fake.putChallenge(scenario, std::string(R"({"id":")") + scenario + R"(","stage":0,"scenarioPath":")" +
                "data-packs/core/scenarios/standard/" + scenario + R"(/state.json","sideCount":2,"challengerSideIndex":0,)" +
                R"("phasingSideIndex":0,"participants":[{"sideIndex":0,"userName":"ben"},{"sideIndex":1,"userName":""}]})");
        started = ax::Screen::getMain().configure(
            ax::Screen::Options{width * scale, height * scale, static_cast<double>(scale), {}});
        ax::RunLoop::getMain().setPacing(ax::RunLoop::Pacing::Headless);
        controller = std::make_unique<AppController>(application);
        started = started && controller->didFinishLaunching(ax::Size(static_cast<float>(width), static_cast<float>(height))) == 0;
        ax::AppState::getInstance().becomeActive();
        started = started && application.windows() != nullptr;
    }
    ~ShownWindowsProgram()
    {
        ax::DirectorCaller::getInstance()->stopMainLoop();
        // The director is not ended here, which would empty its caches: the briefing's bitmap font.
        ax::FontFNT::purgeCachedData();
        // Nor may the windows' frames stand in for the art of the tests that follow (a battle drawn
        // after them showed the menus' frames where its ground tiles belong).
        ax::SpriteFrameCache::getInstance()->removeSpriteFrames();
    }
    ShownWindowsProgram(const ShownWindowsProgram&) = delete;
    ShownWindowsProgram& operator=(const ShownWindowsProgram&) = delete;

    menuui::WindowManager& windows() { return application.windows()->manager(); }
    core::Game& game() { return *application.game(); }

    bool started = false;

private:
    std::string homeFolder()
    {
        std::filesystem::create_directories(folder.file("home"));
        return folder.file("home");
    }

    // Frames are drawn only where a check reads the picture.
    programscene::ScopedDrawing drawing{programscene::Drawing::Discarded};
    vdl::test::TempFolder folder;
    // Settings of a first start: what other tests of the program wrote does not show.
    vdl::test::ScopedEnvironment home;
    programscene::LayoutSearchPath layouts;
    vdl::test::FakeService fake;
    vdl::test::ScopedServiceAddress service;
    // Atlases the windows' labels took back when the director emptied its caches, released once
    // the application and its windows are gone.
    struct FontAtlasesPurgedAtEnd {
        ~FontAtlasesPurgedAtEnd() { ax::FontAtlasCache::purgeCachedData(); }
    } fontAtlases;
    AppDelegate application;
    std::unique_ptr<AppController> controller;
};

} // namespace shownwindows
