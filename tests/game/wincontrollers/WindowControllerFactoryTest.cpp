// The factory: the controller class by window name, the window's actions from its root's property
// and the tooltip collection every controller gets.
#include "wincontrollers/WindowControllerFactory.h"

#include "menuui/KeyMap.h"
#include "menuui/MessageWindows.h"
#include "menuui/TooltipCollection.h"
#include "wincontrollers/AboutController.h"
#include "wincontrollers/CampaignMenuController.h"
#include "wincontrollers/CampaignSelectionMapController.h"
#include "wincontrollers/CampaignVictoryController.h"
#include "wincontrollers/ChangeLogController.h"
#include "wincontrollers/ChooseCampaignController.h"
#include "wincontrollers/ChooseDifficultyController.h"
#include "wincontrollers/ChooseForceController.h"
#include "wincontrollers/DocumentationControllers.h"
#include "wincontrollers/MapOverlayController.h"
#include "wincontrollers/MouseSettingsController.h"
#include "wincontrollers/ObjectivesController.h"
#include "wincontrollers/SaveLoadControllers.h"
#include "wincontrollers/ScenarioBriefingController.h"
#include "wincontrollers/ScenarioChoiceControllers.h"
#include "wincontrollers/ScoreScreenController.h"
#include "wincontrollers/ScreenResController.h"
#include "wincontrollers/SettingsController.h"
#include "wincontrollers/StartMenuController.h"
#include "wincontrollers/TestScenarioController.h"
#include "wincontrollers/UnitInfoController.h"
#include "wincontrollers/WeaponsChartController.h"

#include "base/Director.h"
#include "base/Node.h"
#include "base/Scene.h"
#include "platform/GLViewImpl.h"
#include "core/session/Game.h"
#include "studio/ComExtensionData.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"
#include "utils/ShaderManager.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace wincontrollers::test {

// Holds a game, a window manager and a factory that work inside a temporary folder. The factory
// refers to the game, the windows, the key names and the shaders, so these must outlive it. The
// folder is declared before the environment override, whose value is built from it.
class WindowControllerFactoryTest : public ::testing::Test {
protected:
    // The documents folder is redirected in the initialiser list, so the override is already in
    // place when the body makes the game.
    WindowControllerFactoryTest()
        : documents("VANDREL_DOCUMENTS_DIR", folder.file("Documents/"))
    {
        core::GameOptions options;
        options.settingsFolder = folder.path();
        options.logFilePath = folder.file("gamelog.json");
        game = std::make_unique<core::Game>(options);
        // A created node is autoreleased. The retain keeps it for the fixture's whole life, and
        // the destructor gives it back.
        menuLayer = ax::Node::create();
        menuLayer->retain();
        menuui::WindowManagerServices services = menuui::gameWindowServices(*game);
        // One node serves as both layers, since these tests look at controllers and not at where
        // windows are placed.
        services.menuLayer = menuLayer;
        services.hudLayer = menuLayer;
        services.keyNames = &keyNames;
        windows = std::make_unique<menuui::WindowManager>(services);
        // Only the four references are given here. The optional in-game bindings and map overlay
        // parts stay unset, and the "map-overlay" case below depends on that.
        factory = std::make_unique<WindowControllerFactory>(WindowControllerServices{*game, *windows, keyNames, shaders});
    }
    // Takes things down in the reverse order of making: the factory uses the window manager, and
    // the window manager was given the layer. The game is a member and goes after this body has
    // run.
    ~WindowControllerFactoryTest() override
    {
        factory.reset();
        windows.reset();
        menuLayer->release();
    }
    // A root node with the property text (none when null).
    static ax::Node* root(const char* property)
    {
        // The node is autoreleased, so callers pass it on without releasing it. An empty property
        // still adds a component, while null adds none, which lets the tests tell the two apart.
        ax::Node* node = ax::Node::create();
        if (property != nullptr) {
            auto* data = studio::ComExtensionData::create();
            data->setCustomProperty(property);
            node->addComponent(data);
        }
        return node;
    }

    vdl::test::TempFolder folder;
    vdl::test::ScopedEnvironment documents;
    std::unique_ptr<core::Game> game;
    menuui::KeyMap keyNames;
    vdl::utils::ShaderManager shaders;
    ax::Node* menuLayer = nullptr;
    std::unique_ptr<menuui::WindowManager> windows;
    std::unique_ptr<WindowControllerFactory> factory;
};

// Pairs of near names show how matching works. "choose-campaign" alone gives the single-window
// class, while "choose-campaign-menu-europe" and "choose-campaign-force" each give another, so the
// short name must not swallow the longer ones. "a-scenario-menu" shows that a prefix counts only
// at the start of the name, and "message-small" that "message" must match whole.
TEST_F(WindowControllerFactoryTest, NamesChooseTheControllerAndAnythingElseIsAStandardWindow)
{
    struct Case {
        const char* name;
        const std::type_info& type;
    } cases[] = {
        {"message", typeid(MessageController)},
        {"settings", typeid(SettingsController)},
        {"settings-general", typeid(SettingsController)},
        {"confirm-end-turn", typeid(SettingsController)},
        {"screen-res", typeid(ScreenResController)},
        {"settings-mouse", typeid(MouseSettingsController)},
        {"settings-keyboard", typeid(StandardWindowController)}, // no key handler in these services
        {"changelog", typeid(ChangeLogController)},
        {"about", typeid(AboutController)},
        {"campaign-menu-1815", typeid(CampaignMenuController)},
        {"campaign-1815", typeid(StandardWindowController)}, // not a campaign menu's prefix
        {"campaign-victory", typeid(CampaignVictoryController)},
        {"campaign-victory-1815", typeid(CampaignVictoryController)},
        {"chart-ranged-weapons", typeid(WeaponsChartController)},
        {"choose-campaign-menu-europe", typeid(ChooseCampaignController)},
        {"choose-campaign", typeid(SingleWindowChooseCampaignController)},
        {"choose-campaign-force", typeid(ChooseForceController)},
        {"campaign-selection-map", typeid(CampaignSelectionMapController)},
        {"map-overlay", typeid(StandardWindowController)}, // no in-game interface in these services
        {"scenario-briefing", typeid(ScenarioBriefingController)},
        {"save-game", typeid(SaveGameController)},
        {"load-game", typeid(LoadGameController)},
        {"choose-difficulty-level", typeid(ChooseDifficultyController)},
        {"choose-difficulty-level-army-builder", typeid(ChooseDifficultyController)},
        {"scenario-menu", typeid(ChooseScenarioController)},
        {"scenario-menu-battles-of-1815", typeid(ChooseScenarioController)},
        {"a-scenario-menu", typeid(StandardWindowController)},
        {"objectives", typeid(ObjectivesController)},
        {"score-screen-victory", typeid(ScoreScreenController)},
        {"score-screen-defeat", typeid(ScoreScreenController)},
        {"score-screen-draw", typeid(ScoreScreenController)},
        {"start-menu", typeid(StartMenuController)},
        {"test-scenario", typeid(TestScenarioController)},
        {"unit-info", typeid(UnitInfoController)},
        {"how-to-overlay", typeid(HowToController)},
        {"choose-scenario", typeid(SingleWindowChooseScenarioController)},
        {"new-game", typeid(CombinedNewGameController)}, // the sample mod sets "usesCombinedNewGameWindow"
        {"documentation", typeid(DocumentationController)},
        {"rules-movement", typeid(DocumentationController)},
        {"message-small", typeid(StandardWindowController)},
        {"no-such-window", typeid(StandardWindowController)},
        {"", typeid(StandardWindowController)},
    };
    // Each pass makes a fresh root and controller, and the name is added to the message because
    // the loop would otherwise hide which case failed.
    for (const Case& c : cases) {
        ax::Node* node = root(nullptr);
        std::unique_ptr<WindowController> controller = factory->createController(c.name, node, false, false);
        ASSERT_NE(controller, nullptr) << c.name;
        // Through a reference to a polymorphic object, typeid gives the class of the object
        // itself. The comparison is exact, so a class derived from the expected one would fail,
        // where a dynamic_cast would let it through.
        const WindowController& made = *controller;
        EXPECT_EQ(typeid(made), c.type) << c.name;
        EXPECT_EQ(controller->getRootNode(), node);
        EXPECT_NE(controller->tooltips, nullptr) << "every controller gets one";
        // The game outlives the controller, which is destroyed at the end of this pass. Whatever
        // commands are registered under it as owner are taken out first, so none is left pointing
        // at it.
        game->commands().unregisterOwner(controller.get());
    }
}

// The battle screen's parts the overlay hands on to; the wheel is taken, the closing noted.
class NoInGameInput : public MapOverlayInput, public MapOverlayScroll, public MapOverlayControls {
public:
    // Answers true so that the test can see the overlay pass on this result.
    bool mouseScrolled(const ax::Vec2&, const ax::Vec2&) override { return true; }
    void controlTextChanged(ax::ui::Text*, float, float) override {}
    void controlVisibilityChanged(ax::Node*) override {}
    // Counted rather than flagged, so that a second unbind on closing would show as well.
    void unbind() override { ++unbinds; }
    int unbinds = 0;
};

// Uses a second factory, because the fixture's own has no in-game parts and would give a standard
// window for this name.
TEST_F(WindowControllerFactoryTest, TheMapOverlayGetsTheInGameBindingsAndTheVariantFlags)
{
    NoInGameInput inGame;
    vdl::utils::KeyDescriptions bindings(game->scriptMethods(), game->commands(), "bind-ingame ",
        "bind-ingame-alternate ", game->config(), nullptr, keyNames);
    WindowControllerServices services{*game, *windows, keyNames, shaders};
    // The services hold pointers to the bindings and the parts. Both are locals declared before
    // the factory and the controller, so they are destroyed after them.
    services.inGameBindings = &bindings;
    // One object plays all three roles: input, scroll and controls.
    const MapOverlayParts parts{inGame, inGame, inGame};
    services.mapOverlay = &parts;
    WindowControllerFactory withInGameUI(services);
    // The two flags get different values, so swapping variant and mobile on the way would be
    // noticed.
    std::unique_ptr<WindowController> controller = withInGameUI.createController("map-overlay", root(nullptr), true,
        false);
    auto* overlay = dynamic_cast<MapOverlayController*>(controller.get());
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->isVariant());
    EXPECT_FALSE(overlay->isMobile());
    EXPECT_EQ(overlay->getKeyBindings(), &bindings);
    EXPECT_TRUE(overlay->mouseScrolled(ax::Vec2(), ax::Vec2(0.0f, 1.0f))) << "the scrolled part's answer";
    overlay->windowClosing();
    EXPECT_EQ(inGame.unbinds, 1) << "nothing keeps the closing window's controls";
}

// Each action is read by itself: a number for "continueAction" leaves that one empty, but
// "cancelAction" beside it is still taken. An array, an object without its closing brace, or plain
// script text gives two empty actions and no failure.
TEST_F(WindowControllerFactoryTest, TheRootsPropertyGivesTheContinueAndCancelActions)
{
    struct Case {
        const char* property; // null: no component
        const char* continueAction;
        const char* cancelAction;
    } cases[] = {
        {R"({"continueAction": "next();", "cancelAction": "back();"})", "next();", "back();"},
        {R"({"cancelAction": "closeCurrentWindow();", "other": 1})", "", "closeCurrentWindow();"},
        {R"({"continueAction": 5, "cancelAction": "back();"})", "", "back();"},
        {R"(["continueAction", "next();"])", "", ""},
        {R"({"continueAction": "next();")", "", ""},
        {"showWindow(\"about\");", "", ""},
        {"", "", ""},
        {nullptr, "", ""},
    };
    for (const Case& c : cases) {
        // Any window name would do, as the actions come from the root and not from the
        // controller's class.
        std::unique_ptr<WindowController> controller = factory->createController("about", root(c.property), false, false);
        EXPECT_EQ(controller->continueAction, c.continueAction) << (c.property ? c.property : "<none>");
        EXPECT_EQ(controller->cancelAction, c.cancelAction) << (c.property ? c.property : "<none>");
    }
}

} // namespace wincontrollers::test
