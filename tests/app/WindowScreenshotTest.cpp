// Every window of the program, shown by name in the composition the program builds, drawn headless
// for 30 frames on a 1024 x 768 screen and compared with its picture in tests/reference/windows/
// (at most one pixel in 500 may differ by more than 8 levels in a channel). A window that does not
// match leaves its drawing and a picture of the differences (red where they differ) in
// window-screenshots/ of the test's working folder, and says how many pixels differ.
//
// To draw the references again (then look at every one of them before committing it), from the
// repository's root:
//   VANDREL_UPDATE_REFERENCE=1 VANDREL_RESOURCE_DIR=$PWD/ VANDREL_TEST_DATA=$PWD/tests/data/
//   build/asan/tests/app/test_app --gtest_filter='WindowScreenshotTest.*'
// (one command line).
#include "AppController.h"
#include "AppDelegate.h"
#include "ProgramScene.h"
#include "ProgramWindows.h"

#include "2d/FontAtlasCache.h"
#include "2d/FontFNT.h"
#include "base/Director.h"
#include "components/AllegianceComponent.h"
#include "menuui/MessageWindows.h"
#include "session/Game.h"
#include "staticmodel/CampaignList.h"
#include "armies/ArmySpec.h"
#include "armies/ArmySpecChoice.h"
#include "wincontrollers/ArmiesListController.h"
#include "wincontrollers/ArmiesPlayControllers.h"
#include "wincontrollers/ArmyBuilderScenarioControllers.h"
#include "wincontrollers/CampaignVictoryController.h"
#include "wincontrollers/EditArmyController.h"
#include "wincontrollers/NewArmyController.h"
#include "wincontrollers/ChooseDifficultyController.h"
#include "wincontrollers/ChooseForceController.h"
#include "wincontrollers/ScenarioBriefingController.h"
#include "wincontrollers/UnitInfoController.h"
#include "platform/DirectorCaller.h"
#include "platform/FileUtils.h"
#include "platform/linux/appstate/AppState.h"
#include "platform/linux/displaylink/RunLoop.h"
#include "platform/linux/view/NativeView.h"
#include "platform/linux/view/Screen.h"
#include "platform/linux/view/Window.h"
#include "support/PictureCompare.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace windowscreenshots {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr uint32_t kFrames = 30;
constexpr int kLevels = 8;
constexpr int kMostPixelsOff = kWidth * kHeight / 500;

const std::string kReferences = std::string(VANDREL_TEST_SOURCE_DATA) + "../reference/windows/";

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
void battle(menuui::WindowManager& windows, core::Game& game)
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
uint32_t firstArmedUnit(core::Game& game)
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
void sampleArmies(core::Game& game)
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

std::vector<Shown> windowsToShow(const core::Game& game)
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
                wincontrollers::MessageController::showMessage("The saved game could not be read.");
            }},
        {"choose-scenario", byName("choose-scenario")},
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
        // The army builder's windows, filled from the sample armies.
        {"armies-list",
            [](menuui::WindowManager& windows, core::Game& game) {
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
        {"choose-map",
            [](menuui::WindowManager& windows, core::Game&) {
                windows.showWindowClosingOthers("choose-map");
                windows.getController<wincontrollers::ChooseMapController>("choose-map")
                    ->setup({{"Wellington's Guard", "", 100}, {"", "napoleonic/fr", 200}}, "meeting-engagement", false);
            }},
    };
}

using programscene::LayoutSearchPath;
using programscene::runFrames;

TEST(WindowScreenshotTest, EveryWindowMatchesItsReferencePicture)
{
    vdl::test::TempFolder folder;
    // Settings of a first start: what other tests of the program wrote does not show.
    std::filesystem::create_directories(folder.file("home"));
    vdl::test::ScopedEnvironment home("VANDREL_DOCUMENTS_DIR", folder.file("home"));
    LayoutSearchPath layouts;
    ASSERT_TRUE(ax::Screen::getMain().configure(ax::Screen::Options{kWidth, kHeight, 1.0, {}}));
    ax::RunLoop::getMain().setPacing(ax::RunLoop::Pacing::Headless);
    // Atlases the windows' labels took back when the director emptied its caches, released once
    // the application and its windows are gone.
    struct FontAtlasesPurgedAtEnd {
        ~FontAtlasesPurgedAtEnd() { ax::FontAtlasCache::purgeCachedData(); }
    } fontAtlases;
    AppDelegate application;
    AppController controller(application);
    ASSERT_EQ(controller.didFinishLaunching(ax::Size(kWidth, kHeight)), 0);
    ax::AppState::getInstance().becomeActive();
    ASSERT_NE(application.windows(), nullptr);
    menuui::WindowManager& windows = application.windows()->manager();
    EXPECT_TRUE(windows.isOpen("start-menu")) << "the program opens on the start menu";

    const bool update = std::getenv("VANDREL_UPDATE_REFERENCE") != nullptr;
    const std::string failures = (std::filesystem::current_path() / "window-screenshots/").string();
    for (const Shown& window : windowsToShow(*application.game())) {
        SCOPED_TRACE(window.name);
        window.show(windows, *application.game());
        ASSERT_TRUE(windows.isOpen(window.name));
        runFrames(kFrames);
        const std::string drawn = folder.file(std::string(window.name) + ".png");
        const std::string reference = kReferences + window.name + ".png";
        std::string error;
        const ax::NativeView* view = ax::Window::getMain().getRootView();
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->getDrawable().savePng(drawn, error)) << error;
        if (update) {
            std::filesystem::create_directories(kReferences);
            std::filesystem::copy_file(drawn, reference, std::filesystem::copy_options::overwrite_existing);
        }
        const int off = vdl::test::pixelsOff(drawn, reference, kLevels);
        if (off < 0 || off > kMostPixelsOff) {
            std::filesystem::create_directories(failures);
            std::filesystem::copy_file(drawn, failures + window.name + "-actual.png",
                std::filesystem::copy_options::overwrite_existing);
            vdl::test::pixelsOff(drawn, reference, kLevels, failures + window.name + "-difference.png");
        }
        EXPECT_GE(off, 0) << "no reference of the same size: " << reference;
        EXPECT_LE(off, kMostPixelsOff) << off << " pixels differ; the drawing and the differences are in " << failures;
    }
    ax::DirectorCaller::getInstance()->stopMainLoop();
    // The director is not ended here, which would empty its caches: the briefing's bitmap font.
    ax::FontFNT::purgeCachedData();
}

} // namespace windowscreenshots
