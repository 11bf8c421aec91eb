// The single-player road through the program's own windows, driven by the script commands their
// layouts' buttons run, on the sample mod: start menu, scenario choice, level choice, briefing, the
// battle started, saved into a slot, loaded from it again, won, its objectives and score screen,
// and back to the scenario choice. Each step checks the window it leads to.
#include "AppController.h"
#include "AppDelegate.h"
#include "DrawnPoints.h"
#include "ProgramScene.h"
#include "ProgramWindows.h"

#include "2d/FontAtlasCache.h"
#include "2d/FontFNT.h"
#include "2d/SpriteFrameCache.h"
#include "platform/DirectorCaller.h"
#include "platform/linux/appstate/AppState.h"
#include "platform/linux/view/InputQueue.h"
#include "platform/linux/view/Screen.h"
#include "2d/Sprite.h"
#include "art/MapLayout.h"
#include "components/AllegianceComponent.h"
#include "components/FacingComponent.h"
#include "components/PositionComponent.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "BattleScreen.h"
#include "gameui/InGameUI.h"
#include "gameui/hud/EventLogView.h"
#include "orders/Order.h"
#include "orders/PossibleOrders.h"
#include "gameui/hud/JoinButtons.h"
#include "gameui/input/InputHandler.h"
#include "logic/PositionInfo.h"
#include "menuui/UILookup.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/Text.h"
#include "core/session/Game.h"
#include "core/session/Session.h"
#include "state/SaveFiles.h"
#include "state/TurnCounter.h"
#include "staticmodel/Campaign.h"
#include "staticmodel/SideSpec.h"
#include "support/FullDisk.h"
#include "2d/Label.h"
#include "core/Config.h"
#include "support/ScopedEnvironment.h"
#include "systems/OffMapEntitySystem.h"
#include "systems/PresentationSystems.h"
#include "support/TempFolder.h"
#include "armies/ArmySpec.h"
#include "armies/ArmySpecChoice.h"
#include "wincontrollers/ArmiesListController.h"
#include "wincontrollers/ArmiesPlayControllers.h"
#include "wincontrollers/EditArmyController.h"
#include "wincontrollers/ScenarioBriefingController.h"
#include "wincontrollers/ScenarioChoiceControllers.h"
#include "wincontrollers/ScoreScreenController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <cfloat>
#include <fstream>
#include <iterator>
#include <set>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace screenwalk {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// The kinds of battle a person starts from the start menu.
enum class Kind { NewGame, QuickBattle, Campaign, ArmyBuilder };

class ScreenWalkTest : public ::testing::Test {
protected:
    ScreenWalkTest()
        : documents("VANDREL_DOCUMENTS_DIR", folder.file("Documents/"))
    {
    }
    void SetUp() override
    {
        // Each test is a fresh run of the program: no frame an earlier test of this process loaded
        // may stand in for the art its first battle must load itself.
        ax::SpriteFrameCache::getInstance()->removeSpriteFrames();
        ASSERT_TRUE(ax::Screen::getMain().configure(ax::Screen::Options{width, height, 1.0, {}}));
        ax::RunLoop::getMain().setPacing(ax::RunLoop::Pacing::Headless);
        controller = std::make_unique<AppController>(application);
        ASSERT_EQ(controller->didFinishLaunching(ax::Size(static_cast<float>(width), static_cast<float>(height))), 0);
        ax::AppState::getInstance().becomeActive();
        ASSERT_NE(application.windows(), nullptr);
        ASSERT_NE(application.game(), nullptr);
        // The dice and the computer's own draws fixed: where the computer deploys and how the
        // battle goes are the same in every run, as the walks' places and counts must be.
        game().session().setDieSeed(1);
        game().aiRandom().setSeed(1);
        // The start menu takes touches once it has been drawn.
        programscene::runFrames(2);
    }
    void TearDown() override
    {
        ax::DirectorCaller::getInstance()->stopMainLoop();
        // The director is not ended here, which would empty its caches: the briefing's bitmap font.
        ax::FontFNT::purgeCachedData();
        ax::SpriteFrameCache::getInstance()->removeSpriteFrames();
    }

    menuui::WindowManager& windows() { return application.windows()->manager(); }
    core::Game& game() { return *application.game(); }
    // Runs what a button's script runs, then a few frames.
    void press(const std::string& commands)
    {
        std::string error;
        EXPECT_TRUE(game().commands().runText(commands, error)) << commands << ": " << error;
        programscene::runFrames(3);
    }
    // The centre of the control `name` of the open window `window` in view points (y downwards),
    // where it is drawn: the middle of its box in the scene, taken to the frame's pixels as the
    // view shows it (at any window size, whatever the design size), so that a tap there reaches it
    // as a finger would.
    bool viewPointOf(const std::string& window, const std::string& name, ax::Vec2& point)
    {
        wincontrollers::WindowController* controller = windows().controllerOf(window);
        ax::Node* node = controller != nullptr ? drawnpoints::findShown(controller->getRootNode(), name) : nullptr;
        if (node == nullptr || node->getParent() == nullptr)
            return false;
        const ax::Rect box = node->getBoundingBox();
        const ax::Vec2 centre = node->getParent()->convertToWorldSpace(ax::Vec2(box.origin.x + box.size.width * 0.5f, box.origin.y + box.size.height * 0.5f));
        point = drawnpoints::framePixel(centre) / ax::Director::getInstance()->getOpenGLView()->getContentScaleFactor();
        return true;
    }
    // A finger's tap on the control, through the view's input, then a few frames.
    void tap(const std::string& window, const std::string& name)
    {
        ax::Vec2 point;
        ASSERT_TRUE(viewPointOf(window, name, point)) << window << ": no control '" << name << "'";
        tapAt(point);
    }
    // A finger's tap on the shown text that reads `words` in the open window `window` (a list's row,
    // found by what the person reads on it).
    void tapText(const std::string& window, const std::string& words)
    {
        wincontrollers::WindowController* owner = windows().controllerOf(window);
        ASSERT_NE(owner, nullptr) << window;
        std::function<ax::ui::Text*(ax::Node*)> find = [&](ax::Node* node) -> ax::ui::Text* {
            if (!node->isVisible())
                return nullptr;
            if (auto* text = dynamic_cast<ax::ui::Text*>(node); text != nullptr && text->getString() == words)
                return text;
            for (ax::Node* child : node->getChildren())
                if (ax::ui::Text* found = find(child))
                    return found;
            return nullptr;
        };
        ax::ui::Text* text = find(owner->getRootNode());
        ASSERT_NE(text, nullptr) << window << ": no text '" << words << "' on the screen";
        const ax::Vec2 pixel = drawnpoints::drawnPixel(*text, nullptr) /
                               ax::Director::getInstance()->getOpenGLView()->getContentScaleFactor();
        tapAt(pixel);
    }
    // A finger's tap at a point of the view (points, y downwards), then a few frames.
    void tapAt(ax::Vec2 point)
    {
        const std::string at = std::to_string(point.x) + " " + std::to_string(point.y);
        std::string error;
        ax::InputQueue& input = ax::InputQueue::getMain();
        ASSERT_TRUE(input.postLine("touch began 0 " + at, error)) << error;
        ASSERT_TRUE(input.postLine("wait 1", error)) << error;
        ASSERT_TRUE(input.postLine("touch ended 0 " + at, error)) << error;
        programscene::runFrames(4);
    }
    // Starts the sample's first battle as its new game does, played as the first side, and waits
    // for its window.
    void startQuatreBras()
    {
        press("showWindow(\"new-game\");");
        auto* newGame = windows().getController<wincontrollers::CombinedNewGameController>("new-game");
        ASSERT_NE(newGame, nullptr);
        press("selectScenario(0);");
        ASSERT_EQ(newGame->selectedPath(), "data/data-packs/core/scenarios/standard/quatre-bras/state.json");
        press("selectSide(0);");
        press("changeDifficultyLevel(1);");
        press("play();");
        ASSERT_TRUE(runUntil([&] { return windows().isOpen("map-overlay"); }));
        ASSERT_TRUE(game().session().isScenarioLoaded());
    }
    // Frames until `done` holds (at most `limit`).
    template <typename Done>
    bool runUntil(Done done, uint32_t limit = 600)
    {
        for (uint32_t i = 0; i < limit && !done(); ++i)
            programscene::runFrames(1);
        return done();
    }


    // ---- The ends of a battle and the ways home from them ----
    enum class Outcome { Victory, Defeat, Draw };

    // Starts a battle of the kind by the taps a person makes from the start menu, and waits for its
    // window; `scenario` is the button of the quick battle's or the campaign's scenario (Ligny's and
    // Quatre Bras's when none is named).
    void startBattle(Kind kind, const char* scenario = nullptr)
    {
        ASSERT_TRUE(windows().isOpen("start-menu"));
        const auto through = [&](std::vector<std::pair<const char*, const char*>> taps) {
            for (const auto& [window, control] : taps) {
                SCOPED_TRACE(std::string(window) + ": " + control);
                ASSERT_TRUE(windows().isOpen(window));
                tap(window, control);
            }
        };
        switch (kind) {
        case Kind::NewGame:
            through({{"start-menu", "newGameButton"}, {"new-game", "check-standard-ai"}, {"new-game", "playButton"}});
            break;
        case Kind::QuickBattle:
            through({{"start-menu", "quickBattleButton"}, {"scenario-menu-battles-of-1815", scenario != nullptr ? scenario : "lignyButton"},
                {"scenario-briefing", "playButton"}});
            break;
        case Kind::Campaign:
            through({{"start-menu", "campaignButton"}, {"choose-campaign", "playButton"},
                {"campaign-menu-1815", scenario != nullptr ? scenario : "scenarioButton1"},
                {"choose-difficulty-level", "standardButton"},
                {"scenario-briefing", "playButton"}});
            break;
        case Kind::ArmyBuilder:
            // France's army of 100 points against Britain's, in a meeting engagement. The army takes
            // its horse battery, which waits off the map (a map that keeps no units off it) until
            // the army's reserves march in.
            through({{"start-menu", "armiesButton"}});
            makeArmy("France");
            through({{"armies-list", "useArmyButton"}, {"armies-play", "playAIButton"}});
            tapText("choose-ai-army", "Britain");
            through({{"choose-ai-army", "selectArmyButton"}});
            tapText("choose-army-builder-scenario", "Meeting Engagement");
            through({{"choose-army-builder-scenario", "confirmButton"}, {"choose-map", "confirmButton"}});
            break;
        }
        ASSERT_TRUE(runUntil([&] { return windows().isOpen("map-overlay") && game().session().isScenarioLoaded(); }));
        if (kind == Kind::ArmyBuilder) {
            EXPECT_NE(game().session().getScenarioPath().find("meeting-engagement"), std::string::npos)
                << game().session().getScenarioPath();
            const uint32_t local = game().players().getLocalPlayer();
            for (const uint32_t side : game().entities().holdersInIdOrder(components::ComponentType::Side)) {
                const auto* spec = game().entities().getComponent<components::SideComponent>(side)->sideSpec;
                ASSERT_NE(spec, nullptr) << "side " << side;
                EXPECT_EQ(spec->displayName, side == local ? "France" : "Britain") << "side " << side;
            }
        }
        // The objectives open over the map, but not before an army's deployment.
        if (kind != Kind::ArmyBuilder) {
            ASSERT_TRUE(runUntil([&] { return windows().isOpen("objectives"); }));
            tap("objectives", "continueButton");
        }
    }
    // From the armies list, a new army of `nation` of 100 points, saved, back on the list. France's
    // takes its horse battery.
    void makeArmy(const char* nation)
    {
        ASSERT_TRUE(windows().isOpen("armies-list"));
        tap("armies-list", "newArmyButton");
        tapText("new-army", nation);
        tapText("new-army", "100");
        tap("new-army", "selectArmyButton");
        auto* editor = windows().getController<wincontrollers::EditArmyController>("edit-army");
        ASSERT_NE(editor, nullptr);
        const armies::ArmySpec& spec = editor->choice()->spec();
        for (int32_t part = 0; part < spec.groupCount(); ++part)
            if (spec.groupAt(part)->name == "Horse Battery")
                editor->togglePart(part);
        ASSERT_FALSE(windows().isOpen("message")) << "the battery is no one's alternative here";
        tap("edit-army", "saveArmyButton");
        ASSERT_TRUE(runUntil([&] { return windows().isOpen("armies-list"); }));
        // The word that the army is saved stands over the list and takes the taps until closed.
        tap("message", "okButton");
        auto* points = dynamic_cast<ax::ui::Text*>(
            drawnpoints::findShown(windows().controllerOf("armies-list")->getRootNode(), "armyPointsText"));
        ASSERT_NE(points, nullptr);
        EXPECT_TRUE(std::string(points->getString()).ends_with("/100")) << points->getString();
    }
    // A tap where a widget is drawn.
    void tapWidget(const ax::Node& node)
    {
        tapAt(drawnpoints::drawnPixel(node, nullptr) / ax::Director::getInstance()->getOpenGLView()->getContentScaleFactor());
    }
    // The local side's turn to act: its deployment, or its turn of play.
    bool localSideActs()
    {
        const auto* turn = state::turnCounter(game().entities());
        if (turn == nullptr || turn->phasingSide != game().players().getLocalPlayer())
            return false;
        return turn->stage == components::TurnCounterStage::Playing ||
               (turn->stage == components::TurnCounterStage::Pregame && turn->deploymentPending == 1);
    }
    // The local side's units, each drawn as a counter on the map where a tap selects it.
    void expectCountersDrawnWhereATapSelectsThem()
    {
        ASSERT_TRUE(runUntil([&] { return localSideActs(); }));
        programscene::runFrames(3);
        const uint32_t local = game().players().getLocalPlayer();
        ax::Camera& camera = application.windows()->battle().mapCamera();
        gameui::InGameUI& ui = application.windows()->battle().inGameUI();
        int tapped = 0;
        for (const uint32_t unit : game().entities().holdersInIdOrder(components::ComponentType::SymbolDraw)) {
            const auto* allegiance = game().entities().getComponent<components::AllegianceComponent>(unit);
            if (allegiance == nullptr || allegiance->side != local || game().positions().getHexIndex(unit) < 0)
                continue;
            SCOPED_TRACE("unit " + std::to_string(unit));
            const ax::Sprite* counter = game().symbols().spriteOf(unit);
            ASSERT_NE(counter, nullptr) << "the unit is drawn";
            EXPECT_NE(counter->getSpriteFrame(), nullptr) << "with its counter's picture";
            EXPECT_GT(counter->getContentSize().width, 0.0f);
            const ax::Vec2 at = drawnpoints::drawnPixel(*counter, &camera) /
                                ax::Director::getInstance()->getOpenGLView()->getContentScaleFactor();
            if (at.x < 0.0f || at.y < 0.0f || at.x >= width || at.y >= height || tapped >= 3)
                continue;
            ui.clearSelection(gameui::kNoSelection);
            tapAt(at);
            EXPECT_EQ(ui.selectedEntity(), static_cast<int32_t>(unit)) << "a tap on the counter selects the unit";
            ++tapped;
        }
        EXPECT_GT(tapped, 0) << "the battle opens over some of the player's own counters";
        // The next unit a key selects is one of those on the map, never a counter drawn off it.
        press("selectNextEntity();");
        const int32_t next = ui.selectedEntity();
        ASSERT_NE(next, gameui::kNoSelection);
        EXPECT_GE(game().positions().getHexIndex(static_cast<uint32_t>(next)), 0) << "unit " << next;
    }
    // The local side's units that still wait to arrive: no counter of theirs is drawn (it would
    // stand off the map's edge) and no ready unit's mark stands where they wait. How many there are.
    int expectWaitingUnitsUnseen()
    {
        const uint32_t local = game().players().getLocalPlayer();
        gameui::InGameUI& ui = application.windows()->battle().inGameUI();
        // As a tap on open ground does: no unit selected, the ready units marked.
        ui.clearSelection(-1);
        programscene::runFrames(1);
        int waiting = 0;
        for (const uint32_t unit : game().entities().holdersInIdOrder(components::ComponentType::SymbolDraw)) {
            const auto* allegiance = game().entities().getComponent<components::AllegianceComponent>(unit);
            if (allegiance == nullptr || allegiance->side != local || !game().offMap().awaitsArrival(unit))
                continue;
            SCOPED_TRACE("unit " + std::to_string(unit));
            ++waiting;
            const ax::Sprite* counter = game().symbols().spriteOf(unit);
            EXPECT_TRUE(counter == nullptr || !counter->isVisible()) << "no counter drawn before it arrives";
            const ax::Vec3& at = game().entities().getComponent<components::PositionComponent>(unit)->position;
            const ax::Vec2 where = art::layerPosition(game().mod(), {at.x, at.y});
            const gameui::JoinHighlight* marks = ui.joinHighlight();
            EXPECT_NE(marks, nullptr) << "the sample art has the ready units' mark";
            for (const ax::Sprite* mark : marks != nullptr ? marks->markers() : std::vector<ax::Sprite*>{})
                EXPECT_FALSE(mark->isVisible() && mark->getPosition() == where) << "nor marked as ready";
        }
        return waiting;
    }
    // A battle is drawn only once it is under way: an army's deployment is ended by its button, as
    // the person ends it, and the computer's side deploys in turn.
    void playToTheFirstTurn()
    {
        ASSERT_TRUE(runUntil([&] { return localSideActs(); }));
        const auto playing = [&] {
            const auto* turn = state::turnCounter(game().entities());
            return turn != nullptr && turn->stage == components::TurnCounterStage::Playing;
        };
        if (!playing()) {
            tap("map-overlay", "endDeploymentButton");
            ASSERT_TRUE(runUntil(playing)) << "the deployment ended";
        }
    }
    // Ends the loaded battle as the outcome says, by the commands a scenario's script runs, and
    // follows the objectives window to the score window.
    void endBattle(Outcome outcome)
    {
        const uint32_t local = game().players().getLocalPlayer();
        uint32_t other = local;
        for (const uint32_t side : game().entities().holdersInIdOrder(components::ComponentType::Side))
            if (side != local)
                other = side;
        const std::string end = outcome == Outcome::Victory ? "victory(" + std::to_string(local) + ");"
                              : outcome == Outcome::Defeat  ? "victory(" + std::to_string(other) + ");"
                                                            : std::string("draw();");
        press(end);
        ASSERT_TRUE(runUntil([&] { return windows().isOpen("objectives"); }, 400));
        tap("objectives", "continueButton");
        ASSERT_TRUE(windows().isOpen(scoreWindow(outcome)));
    }
    static std::string scoreWindow(Outcome outcome)
    {
        return outcome == Outcome::Victory ? "score-screen-victory"
             : outcome == Outcome::Defeat  ? "score-screen-defeat"
                                           : "score-screen-draw";
    }
    // A screen a person can use: the topmost window is drawn in the running scene and has a shown,
    // enabled button that takes a touch.
    void expectUsable(const std::string& what)
    {
        const std::string current = windows().currentWindow();
        ASSERT_FALSE(current.empty()) << what << ": no window is open, the screen is empty";
        ax::Node* root = windows().controllerOf(current)->getRootNode();
        EXPECT_EQ(root->getScene(), ax::Director::getInstance()->getRunningScene()) << what << ": " << current;
        std::function<bool(ax::Node*)> touchable = [&](ax::Node* node) {
            if (!node->isVisible())
                return false;
            if (auto* button = dynamic_cast<ax::ui::Button*>(node); button != nullptr && button->isEnabled())
                return true;
            for (ax::Node* child : node->getChildren())
                if (touchable(child))
                    return true;
            return false;
        };
        EXPECT_TRUE(touchable(root)) << what << ": " << current << " has no control that takes a touch";
    }
    // Escape, as the keyboard gives it.
    void escape()
    {
        menuui::KeyHandler& keys = application.windows()->keys();
        keys.keyPressed(kEscapeKey);
        keys.keyReleased(kEscapeKey);
        programscene::runFrames(3);
    }
    // From the screen shown back to the start menu, each step by the screen's own way back (its
    // back button, or escape), each screen on the way one a person can use.
    void backToTheStartMenu(bool byEscape)
    {
        for (int step = 0; step < 8 && !windows().isOpen("start-menu"); ++step) {
            const std::string current = windows().currentWindow();
            SCOPED_TRACE(current);
            expectUsable("on the way back");
            if (byEscape) {
                escape();
            } else {
                ASSERT_NE(menuui::findChildByName(windows().controllerOf(current)->getRootNode(), "backButton"), nullptr)
                    << "a way back";
                tap(current, "backButton");
            }
            ASSERT_NE(windows().currentWindow(), current) << "the way back left the screen";
        }
        ASSERT_TRUE(windows().isOpen("start-menu"));
        expectUsable("the start menu");
        EXPECT_FALSE(game().session().isScenarioLoaded());
    }
    // Each end of a battle of the kind, from a fresh start of the program: the kind's first battle
    // shows the player's counters where a tap selects them; from each score window the buttons and
    // escape (which goes on as Continue does) lead, over screens a person can use, to the start menu.
    void walkFromEveryEnd(Kind kind)
    {
        for (const Outcome outcome : {Outcome::Victory, Outcome::Defeat, Outcome::Draw}) {
            SCOPED_TRACE(scoreWindow(outcome));
            startBattle(kind);
            const ax::ui::Button* menu =
                menuui::findChildButton(windows().controllerOf("map-overlay")->getRootNode(), "mainMenuButton");
            ASSERT_NE(menu, nullptr);
            EXPECT_EQ(menu->getTitleText(), "Menu") << "a battle under way has its menu";
            if (outcome == Outcome::Victory)
                expectCountersDrawnWhereATapSelectsThem();
            else if (outcome == Outcome::Draw)
                playToTheFirstTurn();
            endBattle(outcome);
            const std::string score = scoreWindow(outcome);
            expectUsable("the score window");
            // The finished battle's map, and back to the result by the map's menu (its button or
            // escape).
            tap(score, "viewMapButton");
            ASSERT_TRUE(windows().isOpen("map-overlay"));
            EXPECT_FALSE(windows().isOpen(score));
            expectUsable("the finished battle's map");
            {
                const ax::ui::Button* back =
                    menuui::findChildButton(windows().controllerOf("map-overlay")->getRootNode(), "mainMenuButton");
                ASSERT_NE(back, nullptr);
                EXPECT_EQ(back->getTitleText(), "Back") << "the finished battle's map has its way back to the result";
            }
            if (outcome == Outcome::Victory)
                escape();
            else
                tap("map-overlay", "mainMenuButton");
            ASSERT_TRUE(windows().isOpen(score)) << "the map's menu leads back to the result";
            // Escape on the result goes on as its Continue does.
            if (outcome == Outcome::Victory)
                tap(score, "continueButton");
            else
                escape();
            EXPECT_FALSE(windows().isOpen(score)) << "the result was left";
            EXPECT_FALSE(game().session().isScenarioLoaded());
            backToTheStartMenu(outcome == Outcome::Defeat);
        }
    }

    static constexpr int32_t kEscapeKey = 6;
    // The screen the program runs on; a test that plays at another size sets it before SetUp.
    int width = kWidth;
    int height = kHeight;

    // Frames are drawn only where a check reads the picture: none here.
    programscene::ScopedDrawing drawing{programscene::Drawing::Discarded};
    vdl::test::TempFolder folder;
    vdl::test::ScopedEnvironment documents;
    programscene::LayoutSearchPath layouts;
    // Atlases the battle's labels took (the event log's among them), released once the
    // application is gone.
    struct FontAtlasesPurgedAtEnd {
        ~FontAtlasesPurgedAtEnd() { ax::FontAtlasCache::purgeCachedData(); }
    } fontAtlases;
    AppDelegate application;
    std::unique_ptr<AppController> controller;
};

TEST_F(ScreenWalkTest, FromTheStartMenuThroughABattleToTheScoreScreen)
{
    const std::string quatreBras = "data-packs/core/scenarios/standard/quatre-bras/state.json";
    EXPECT_TRUE(windows().isOpen("start-menu"));

    press("showWindow(\"choose-scenario\");"); // the scenario choice of one window, then the level and briefing
    auto* choice = windows().getController<wincontrollers::SingleWindowChooseScenarioController>("choose-scenario");
    ASSERT_NE(choice, nullptr);
    ASSERT_NE(choice->selected(), nullptr) << "the first scenario is chosen when the window opens";
    press("selectScenario(\"quatre-bras/state.json\");");
    press("playSelectedScenario();");
    ASSERT_TRUE(windows().isOpen("choose-difficulty-level"));

    press("chooseDifficulty(1);");
    auto* briefing = windows().getController<wincontrollers::ScenarioBriefingController>("scenario-briefing");
    ASSERT_NE(briefing, nullptr);
    EXPECT_EQ(briefing->scenarioPath(), quatreBras);
    EXPECT_EQ(briefing->difficulty(), wincontrollers::kStandard);

    press("playScenario();");
    ASSERT_TRUE(runUntil([&] { return windows().isOpen("map-overlay"); })) << "the battle's own window";
    EXPECT_TRUE(game().session().isScenarioLoaded());
    EXPECT_FALSE(windows().isOpen("start-menu"));
    EXPECT_FALSE(windows().isOpen("choose-scenario"));

    press("showWindow(\"main-menu\"); showWindow(\"save-game\");");
    ASSERT_TRUE(windows().isOpen("save-game"));
    press("saveGameLocal(1);");
    ASSERT_TRUE(runUntil([] { return state::savedGameExists("save_local_1.json"); }));
    EXPECT_FALSE(windows().isOpen("save-game"));
    EXPECT_FALSE(windows().isOpen("main-menu"));

    press("showWindow(\"main-menu\"); showWindow(\"load-game\");");
    ASSERT_TRUE(windows().isOpen("load-game"));
    press("loadGameLocal(1);");
    ASSERT_TRUE(runUntil([&] { return !windows().isOpen("load-game") && windows().isOpen("map-overlay"); }));
    EXPECT_TRUE(game().session().isScenarioLoaded());
    EXPECT_EQ(game().session().getScenarioPath(), "data/" + quatreBras);

    press("victory(" + std::to_string(game().players().getLocalPlayer()) + ");");
    press("showWindow(\"objectives\");");
    ASSERT_TRUE(windows().isOpen("objectives"));
    press("objectivesContinue();");
    ASSERT_TRUE(windows().isOpen("score-screen-victory"));
    EXPECT_TRUE(game().session().isScenarioLoaded()) << "the finished battle's map is still on offer";
    auto* score = windows().getController<wincontrollers::ScoreScreenController>("score-screen-victory");
    ASSERT_NE(score, nullptr);
    EXPECT_TRUE(score->victoryRecorded());

    // The loaded game's scenario is also the first of the sample campaign, but the battle was
    // chosen on its own and its saved game says so: the way on is not the campaign's.
    EXPECT_EQ(score->campaign(), nullptr);
    press("scoreScreenContinue();");
    EXPECT_FALSE(windows().isOpen("score-screen-victory"));
    EXPECT_FALSE(game().session().isScenarioLoaded());
    EXPECT_FALSE(windows().isOpen("campaign-menu-1815"));
}

TEST_F(ScreenWalkTest, QuittingABattleToTheStartMenuClosesItAndResumePlaysTheAutosaveAgain)
{
    startQuatreBras();
    press("autosave();");
    ASSERT_TRUE(runUntil([] { return state::savedGameExists("autosave.json"); }));

    // The battle menu's last entry, as the player taps it.
    press("showWindow(\"main-menu\");");
    tap("main-menu", "quitButton");
    ASSERT_TRUE(runUntil([&] { return windows().isOpen("start-menu"); }));
    EXPECT_FALSE(windows().isOpen("map-overlay"));
    EXPECT_FALSE(game().session().isScenarioLoaded()) << "a battle left for the start menu is over";

    tap("start-menu", "resumeGameButton");
    ASSERT_TRUE(runUntil([&] { return windows().isOpen("map-overlay"); }));
    EXPECT_TRUE(game().session().isScenarioLoaded());
    EXPECT_FALSE(windows().isOpen("start-menu"));
}

TEST_F(ScreenWalkTest, ResumingABattleWhoseWindowsWereClosedBindsTheBattleScreenToItsNewWindow)
{
    startQuatreBras();
    press("autosave();");
    ASSERT_TRUE(runUntil([] { return state::savedGameExists("autosave.json"); }));
    // The battle stays loaded while every window goes, its screen's controls with them.
    press("closeAllWindows(); showWindow(\"start-menu\");");
    ASSERT_TRUE(game().session().isScenarioLoaded());
    programscene::runFrames(3);

    tap("start-menu", "resumeGameButton");
    ASSERT_TRUE(runUntil([&] { return windows().isOpen("map-overlay"); }));
    programscene::runFrames(3);
    EXPECT_TRUE(game().session().isScenarioLoaded());
    // The battle menu and its way out still work on the new window.
    press("showWindow(\"main-menu\");");
    tap("main-menu", "quitButton");
    EXPECT_TRUE(runUntil([&] { return windows().isOpen("start-menu"); }));
}

// The parts of the battle screen that the closed window's controls took the battle from get it
// back with the new window: the selected unit's turn button shows and turns it, and the unit
// information button shows for it.
TEST_F(ScreenWalkTest, AfterResumingIntoANewWindowTheSelectedUnitsButtonsWorkAgain)
{
    startQuatreBras();
    press("autosave();");
    ASSERT_TRUE(runUntil([] { return state::savedGameExists("autosave.json"); }));
    press("closeAllWindows(); showWindow(\"start-menu\");");
    tap("start-menu", "resumeGameButton");
    ASSERT_TRUE(runUntil([&] { return windows().isOpen("map-overlay"); }));
    press("objectivesContinue();");
    ASSERT_TRUE(runUntil([&] {
        const auto* turn = game().entities().getComponent<components::TurnCounterComponent>(
            game().entities().firstHolder(components::ComponentType::TurnCounter));
        return turn != nullptr && turn->stage == components::TurnCounterStage::Playing &&
               turn->phasingSide == game().players().getLocalPlayer();
    }));

    constexpr uint32_t kRightLine = 15;
    press("selectEntity(" + std::to_string(kRightLine) + ");");
    ax::Node* root = windows().controllerOf("map-overlay")->getRootNode();
    for (const char* name : {"turnClockwiseButton", "selectedUnitInfoButton"}) {
        const ax::Node* button = menuui::findChildByName(root, name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_TRUE(button->isVisible()) << name;
    }
    const auto* facing = game().entities().getComponent<components::FacingComponent>(kRightLine);
    const ax::Vec2 before(facing->direction.x, facing->direction.y);
    tap("map-overlay", "turnClockwiseButton");
    EXPECT_TRUE(runUntil([&] { return ax::Vec2(facing->direction.x, facing->direction.y) != before; }))
        << "the turn button turned the unit";
}

TEST_F(ScreenWalkTest, TheObjectivesWindowAtABattlesStartListsTheLocalSidesObjective)
{
    startQuatreBras();
    press("showWindow(\"objectives\");");
    ASSERT_TRUE(windows().isOpen("objectives"));
    ax::Node* root = windows().controllerOf("objectives")->getRootNode();
    auto* first = dynamic_cast<ax::ui::Text*>(menuui::findChildByName(root, "objective0"));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->getString(), "Hold the crossroads of Quatre Bras until the end of the eighth game turn");
    auto* second = dynamic_cast<ax::ui::Text*>(menuui::findChildByName(root, "objective1"));
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->isVisible()) << "the other side's objective takes no row";
}

// Each check box of the settings windows, tapped where it is drawn, changes its setting and its
// look: the full settings from the start menu, and from the battle's menu those that take effect
// in a battle.
TEST_F(ScreenWalkTest, EverySettingsCheckBoxTogglesItsSettingWhenTapped)
{
    const auto tapEach = [&](const char* window, std::vector<const char*> keys, bool graphics) {
        for (const char* key : keys) {
            SCOPED_TRACE(std::string(window) + ": " + key);
            const bool before = game().config().getBool(key);
            tap(window, std::string("check-") + key);
            EXPECT_NE(game().config().getBool(key), before);
            auto* box = dynamic_cast<ax::ui::CheckBox*>(
                menuui::findChildByName(windows().controllerOf(window)->getRootNode(), std::string("check-") + key));
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->isSelected(), !before);
            tap(window, std::string("check-") + key);
            EXPECT_EQ(game().config().getBool(key), before);
        }
        if (!graphics)
            return;
        for (const auto& [box, value] : {std::pair{"check-graphics-sd", "standard"}, std::pair{"check-graphics-auto", "auto"},
                 std::pair{"check-graphics-hd-enabled", "high"}}) {
            SCOPED_TRACE(std::string(window) + ": " + box);
            tap(window, box);
            EXPECT_EQ(game().config().getString("texture-res"), value);
        }
    };
    press("showWindow(\"settings\");");
    tapEach("settings", {"sound-enabled", "music-enabled", "combat-analysis-enabled", "confirm-end-turn-enabled",
        "unlock-all-scenarios", "disable-loss-smoothing"}, true);
    tap("settings", "btnClose");
    EXPECT_FALSE(windows().isOpen("settings"));

    startQuatreBras();
    press("showWindow(\"main-menu\");");
    tap("main-menu", "settingsButton");
    ASSERT_TRUE(windows().isOpen("settings-general"));
    tapEach("settings-general", {"sound-enabled", "music-enabled", "combat-analysis-enabled", "confirm-end-turn-enabled"},
        false);
}

// The sample campaign carries no forces between its scenarios: playing it leads to its own menu of
// scenarios and from there, by the level and the briefing, to the battle.
TEST_F(ScreenWalkTest, CampaignsLeadFromTheStartMenuToABattle)
{
    tap("start-menu", "campaignButton");
    ASSERT_TRUE(windows().isOpen("choose-campaign"));
    tap("choose-campaign", "playButton");
    ASSERT_TRUE(windows().isOpen("campaign-menu-1815"));
    tap("campaign-menu-1815", "backButton");
    ASSERT_TRUE(windows().isOpen("choose-campaign")) << "the campaign menu's way back";
    tap("choose-campaign", "playButton");
    ASSERT_TRUE(windows().isOpen("campaign-menu-1815"));
    tap("campaign-menu-1815", "scenarioButton1");
    ASSERT_TRUE(windows().isOpen("choose-difficulty-level"));
    tap("choose-difficulty-level", "standardButton");
    ASSERT_TRUE(windows().isOpen("scenario-briefing"));
    tap("scenario-briefing", "playButton");
    ASSERT_TRUE(runUntil([&] { return windows().isOpen("map-overlay"); }));
    EXPECT_EQ(game().session().getScenarioPath(), "data/data-packs/core/scenarios/standard/quatre-bras/state.json");
}

// The end of a battle is explained on its score window in the words its scenario gives: Quatre Bras
// ended by its own rule (the Coalition has three units left at the end of its turn), then a second
// battle ended without a word from its script shows no text left over from the first.
TEST_F(ScreenWalkTest, TheScoreWindowSaysWhatEndedTheBattleAndASecondBattleShowsNothingOfTheFirst)
{
    startQuatreBras();
    const uint32_t local = game().players().getLocalPlayer();
    const auto over = [&] {
        const auto* counter = state::turnCounter(game().entities());
        return counter != nullptr && counter->stage == components::TurnCounterStage::Over;
    };
    // Wellington's units are 10 to 22.
    for (int unit = 10; unit < 20; ++unit)
        press("removeEntity(" + std::to_string(unit) + ");");
    ASSERT_TRUE(runUntil([&] { return state::turnCounter(game().entities())->phasingSide == local; }));
    press("endTurn();");
    ASSERT_TRUE(runUntil(over)) << "the scenario's rule ends the battle at the end of the turn";
    ASSERT_TRUE(runUntil([&] { return windows().isOpen("objectives"); }, 400));
    press("objectivesContinue();");
    ASSERT_TRUE(windows().isOpen("score-screen-defeat"));
    const auto endingOf = [&](const std::string& window) {
        ax::ui::Text* text = menuui::findChildText(windows().controllerOf(window)->getRootNode(), "endingText");
        return text != nullptr ? text->getString() : std::string("(no text)");
    };
    EXPECT_EQ(endingOf("score-screen-defeat"), "Wellington's army is broken: the Empire takes Quatre Bras");

    press("scoreScreenContinue();");
    ASSERT_FALSE(game().session().isScenarioLoaded());
    startQuatreBras();
    press("victory(" + std::to_string(local) + ");");
    ASSERT_TRUE(over());
    press("showWindow(\"objectives\");");
    press("objectivesContinue();");
    ASSERT_TRUE(windows().isOpen("score-screen-victory"));
    EXPECT_EQ(endingOf("score-screen-victory"), "") << "the first battle's end is not this one's";
}

} // namespace screenwalk

namespace screenwalk {

TEST_F(ScreenWalkTest, EveryEndOfANewGameLeadsOverUsableScreensToTheStartMenu) { walkFromEveryEnd(Kind::NewGame); }

TEST_F(ScreenWalkTest, EveryEndOfACampaignBattleLeadsOverUsableScreensToTheStartMenu)
{
    walkFromEveryEnd(Kind::Campaign);
}

} // namespace screenwalk

namespace screenwalk {

TEST_F(ScreenWalkTest, EveryEndOfAQuickBattleLeadsOverUsableScreensToTheStartMenu) { walkFromEveryEnd(Kind::QuickBattle); }

TEST_F(ScreenWalkTest, EveryEndOfAnArmyBuilderBattleLeadsOverUsableScreensToTheStartMenu)
{
    walkFromEveryEnd(Kind::ArmyBuilder);
}

} // namespace screenwalk

namespace screenwalk {

// A path that leaves its folder is refused with the reason in the program's message window, and
// once the person closes it the screen under it takes their touches: a scenario the console names
// outside data/, a saved game named outside its folder, and a battle resumed whose saved game names
// a scenario or a map outside their folders.
TEST_F(ScreenWalkTest, APathLeavingItsFolderIsRefusedWithTheReasonOverAUsableScreen)
{
    startQuatreBras();
    press("autosave();");
    ASSERT_TRUE(runUntil([] { return state::savedGameExists(state::autosaveFileName()); }));
    press("showWindow(\"main-menu\");");
    tap("main-menu", "quitButton");
    ASSERT_TRUE(runUntil([&] { return windows().isOpen("start-menu"); }));
    const std::string autosave = state::savedGamePath(state::autosaveFileName());
    std::stringstream whole;
    whole << std::ifstream(autosave).rdbuf();
    const std::string saved = whole.str();
    const auto replaced = [&](const char* pattern, const char* by) {
        return std::regex_replace(saved, std::regex(pattern), by, std::regex_constants::format_first_only);
    };
    struct Case {
        const char* what;
        const char* command; // run from the console; none: the person taps Resume
        std::string autosave;
        const char* firstLine;
        const char* reason;
    };
    const Case cases[] = {
        {"a scenario climbing out of data/", "startGame(\"data/../../etc/passwd\");", saved, core::Session::kStartRefused,
            "The scenario 'data/../../etc/passwd' is not a file under data/."},
        {"a scenario by an absolute path", "startGame(\"/etc/passwd\");", saved, core::Session::kStartRefused,
            "The scenario '/etc/passwd' is not a file under data/."},
        {"a saved game named outside its folder", "loadGame(\"../config\");", saved, core::Session::kLoadRefused,
            "The saved game '../config' is not a file of the saved-games folder."},
        {"a resumed battle's scenario outside data/", nullptr,
            replaced(R"re("originalstate"\s*:\s*"data/)re", R"("originalstate": "../../)"), core::Session::kLoadRefused,
            "original state path '../../"},
        {"a resumed battle's map outside its scenario's folder", nullptr,
            replaced(R"re("world"\s*:\s*"[^"]*")re", R"("world": "../../../../etc/hosts")"), core::Session::kLoadRefused,
            "world file '../../../../etc/hosts' is outside the scenario folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.command == nullptr)
            ASSERT_NE(c.autosave, saved) << "the saved game names its scenario and map as the case expects";
        std::ofstream(autosave, std::ios::trunc) << c.autosave;
        ASSERT_TRUE(windows().isOpen("start-menu"));
        if (c.command != nullptr)
            press(c.command);
        else
            tap("start-menu", "resumeGameButton");
        EXPECT_FALSE(game().session().isScenarioLoaded());
        ASSERT_TRUE(windows().isOpen("message")) << "the person is told";
        EXPECT_EQ(windows().currentWindow(), "message") << "over the screen the refusal led back to";
        const ax::ui::Text* label = menuui::findChildText(windows().controllerOf("message")->getRootNode(), "titleLabel");
        ASSERT_NE(label, nullptr);
        const std::string said = label->getString();
        EXPECT_TRUE(said.starts_with(std::string(c.firstLine) + "\n")) << said;
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        tap("message", "okButton");
        EXPECT_FALSE(windows().isOpen("message"));
        EXPECT_TRUE(windows().isOpen("start-menu"));
        expectUsable("the screen under the refusal");
    }
}

} // namespace screenwalk

namespace screenwalk {

// Each kind of battle, and each scenario a kind offers, as the first battle of a fresh run of the
// program (the fixture's own): its counters are drawn where a tap selects them, the art of its units
// loaded by its own start, not left by an earlier battle.
struct FirstBattle {
    const char* name;
    Kind kind;
    const char* scenario;
    const char* path;
};

void PrintTo(const FirstBattle& battle, std::ostream* out) { *out << battle.name; }

// The campaign's later battles open as its earlier ones are won: a fresh run plays its first.
class FirstBattleOfARunTest : public ScreenWalkTest, public ::testing::WithParamInterface<FirstBattle> {
protected:
    void playFirst()
    {
        const FirstBattle& battle = GetParam();
        startBattle(battle.kind, battle.scenario);
        ASSERT_TRUE(game().session().isScenarioLoaded());
        EXPECT_NE(game().session().getScenarioPath().find(battle.path), std::string::npos)
            << game().session().getScenarioPath();
        expectCountersDrawnWhereATapSelectsThem();
        expectWaitingUnitsUnseen();
        playToTheFirstTurn();
        ASSERT_TRUE(runUntil([&] { return localSideActs(); }, 2400)) << "the local side's first turn";
        programscene::runFrames(3);
        const int waiting = expectWaitingUnitsUnseen();
        if (battle.kind == Kind::ArmyBuilder)
            EXPECT_GT(waiting, 0) << "the army's horse battery waits off the map";
    }
};

TEST_P(FirstBattleOfARunTest, ShowsThePlayersCountersWhereATapSelectsThem) { playFirst(); }

INSTANTIATE_TEST_SUITE_P(EachKind, FirstBattleOfARunTest,
    ::testing::Values(FirstBattle{"NewGame", Kind::NewGame, nullptr, "standard/quatre-bras/"},
        FirstBattle{"QuickBattleQuatreBras", Kind::QuickBattle, "quatreBrasButton", "standard/quatre-bras/"},
        FirstBattle{"QuickBattleLigny", Kind::QuickBattle, "lignyButton", "standard/ligny/"},
        FirstBattle{"CampaignQuatreBras", Kind::Campaign, "scenarioButton1", "standard/quatre-bras/"},
        FirstBattle{"ArmyBuilder", Kind::ArmyBuilder, nullptr, "meeting-engagement/crossroads/"}),
    [](const ::testing::TestParamInfo<FirstBattle>& info) { return std::string(info.param.name); });

} // namespace screenwalk

namespace screenwalk {

// A person who quits a battle in its first game turn with a unit just ordered to move (still on
// its way) finds Resume lit on the start menu, and Resume takes them back to that moment: the move
// made, the turn and the side to act as they left them, the event log as it was, and the battle
// still the kind they started. Each kind of battle, at the two window sizes a person plays in.
struct QuitWalk {
    const char* name;
    Kind kind;
    const char* battleKind;
    int width;
    int height;
};

void PrintTo(const QuitWalk& walk, std::ostream* out) { *out << walk.name; }

class QuitAndResumeTest : public ScreenWalkTest, public ::testing::WithParamInterface<QuitWalk> {
protected:
    QuitAndResumeTest()
    {
        width = GetParam().width;
        height = GetParam().height;
    }
};

TEST_P(QuitAndResumeTest, QuittingInTheFirstTurnAfterAMoveResumesWithTheMoveMade)
{
    const QuitWalk& walk = GetParam();
    startBattle(walk.kind);
    playToTheFirstTurn();
    ASSERT_TRUE(runUntil([&] { return localSideActs(); }, 2400)) << "the local side's first turn";
    const int32_t gameTurn = state::turnCounter(game().entities())->gameTurn;
    EXPECT_EQ(gameTurn, 1);
    EXPECT_EQ(game().session().battleKind(), walk.battleKind);

    gameui::InGameUI& ui = application.windows()->battle().inGameUI();
    const uint32_t local = game().players().getLocalPlayer();
    uint32_t unit = 0;
    int32_t destination = -1;
    decltype(ui.hexOrders().begin()->second->order) move;
    // The side's points may be rolled a few frames after its turn is announced: wait for a move.
    const auto findMove = [&] {
        for (const uint32_t candidate : game().entities().holdersInIdOrder(components::ComponentType::Allegiance)) {
            const auto* allegiance = game().entities().getComponent<components::AllegianceComponent>(candidate);
            const int32_t at = game().positions().getHexIndex(candidate);
            if (allegiance == nullptr || allegiance->side != local || at < 0 ||
                game().offMap().awaitsArrival(candidate))
                continue;
            ui.selectEntity(static_cast<int32_t>(candidate), gameui::SelectMode::Fresh);
            for (const auto& [hex, entry] : ui.hexOrders()) {
                if (entry->order->getType() == orders::OrderType::Move && hex != at) {
                    unit = candidate;
                    destination = hex;
                    move = entry->order;
                    return true;
                }
            }
        }
        return false;
    };
    ASSERT_TRUE(runUntil(findMove, 600)) << "a unit of the local side could move";
    ui.possibleOrders()->issueOrder(move, {});
    ASSERT_GE(destination, 0) << "a unit of the local side could move";
    programscene::runFrames(1);
    EXPECT_FALSE(game().session().isQuiet()) << "the unit is on its way when the person quits";
    const std::vector<std::string> lines = application.windows()->battle().eventLog().lines();

    press("showWindow(\"main-menu\");");
    tap("main-menu", "quitButton");
    ASSERT_TRUE(runUntil([&] { return windows().isOpen("start-menu"); }));
    EXPECT_FALSE(game().session().isScenarioLoaded());
    const ax::ui::Button* resume =
        menuui::findChildButton(windows().controllerOf("start-menu")->getRootNode(), "resumeGameButton");
    ASSERT_NE(resume, nullptr);
    EXPECT_TRUE(resume->isEnabled()) << "there is a battle to resume";

    tap("start-menu", "resumeGameButton");
    ASSERT_TRUE(runUntil([&] { return windows().isOpen("map-overlay") && game().session().isScenarioLoaded(); }));
    EXPECT_EQ(game().positions().getHexIndex(unit), destination) << "the move made";
    const auto* counter = state::turnCounter(game().entities());
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->gameTurn, gameTurn);
    EXPECT_EQ(counter->phasingSide, local);
    EXPECT_EQ(game().session().battleKind(), walk.battleKind);
    EXPECT_EQ(game().session().campaignId().empty(), walk.kind != Kind::Campaign);
    const std::vector<std::string>& resumed = application.windows()->battle().eventLog().lines();
    ASSERT_GE(resumed.size(), lines.size());
    EXPECT_TRUE(std::equal(lines.begin(), lines.end(), resumed.begin())) << "the event log goes on from where it was";
}

INSTANTIATE_TEST_SUITE_P(EachKindAndSize, QuitAndResumeTest,
    ::testing::Values(QuitWalk{"NewGame1024", Kind::NewGame, "newGame", 1024, 768},
        QuitWalk{"QuickBattle1024", Kind::QuickBattle, "quickBattle", 1024, 768},
        QuitWalk{"Campaign1024", Kind::Campaign, "campaign", 1024, 768},
        QuitWalk{"ArmyBuilder1024", Kind::ArmyBuilder, "armyBuilder", 1024, 768},
        QuitWalk{"NewGame1920", Kind::NewGame, "newGame", 1920, 1080},
        QuitWalk{"QuickBattle1920", Kind::QuickBattle, "quickBattle", 1920, 1080},
        QuitWalk{"Campaign1920", Kind::Campaign, "campaign", 1920, 1080},
        QuitWalk{"ArmyBuilder1920", Kind::ArmyBuilder, "armyBuilder", 1920, 1080}),
    [](const ::testing::TestParamInfo<QuitWalk>& info) { return std::string(info.param.name); });

// A finished battle leaves nothing to resume: quitting it after its end keeps no autosave.
TEST_F(ScreenWalkTest, QuittingAFinishedBattleLeavesNothingToResume)
{
    startBattle(Kind::QuickBattle);
    playToTheFirstTurn();
    press("showWindow(\"main-menu\");");
    tap("main-menu", "quitButton");
    ASSERT_TRUE(runUntil([&] { return windows().isOpen("start-menu"); }));
    ASSERT_TRUE(state::savedGameExists(state::autosaveFileName())) << "the battle under way was kept";
    tap("start-menu", "resumeGameButton");
    ASSERT_TRUE(runUntil([&] { return windows().isOpen("map-overlay") && game().session().isScenarioLoaded(); }));
    press("victory(" + std::to_string(game().players().getLocalPlayer()) + ");");
    ASSERT_TRUE(runUntil([&] { return windows().isOpen("objectives"); }, 400));
    tap("objectives", "continueButton");
    tap(scoreWindow(Outcome::Victory), "viewMapButton");
    press("showWindow(\"main-menu\");");
    tap("main-menu", "quitButton");
    ASSERT_TRUE(runUntil([&] { return windows().isOpen("start-menu"); }));
    EXPECT_FALSE(state::savedGameExists(state::autosaveFileName()));
    const ax::ui::Button* resume =
        menuui::findChildButton(windows().controllerOf("start-menu")->getRootNode(), "resumeGameButton");
    ASSERT_NE(resume, nullptr);
    EXPECT_FALSE(resume->isEnabled());
}

// On a disk that takes nothing more, the battle menu's quit stays in the battle and says why, the
// earlier autosave left whole; the window's close asks the same; asked again, the person leaves.
TEST_F(ScreenWalkTest, AQuitWhoseSaveFailsStaysInTheBattleAndSaysWhy)
{
    startQuatreBras();
    press("autosave();");
    ASSERT_TRUE(runUntil([] { return state::savedGameExists(state::autosaveFileName()); }));
    const std::string autosave = state::savedGamePath(state::autosaveFileName());
    const std::string earlier = vdl::test::TempFolder::read(autosave);
    const auto said = [&] {
        const ax::ui::Text* label = menuui::findChildText(windows().controllerOf("message")->getRootNode(), "titleLabel");
        return label != nullptr ? std::string(label->getString()) : std::string();
    };
    {
        vdl::test::FullDisk full;
        press("showWindow(\"main-menu\");");
        tap("main-menu", "quitButton");
        ASSERT_TRUE(windows().isOpen("message")) << "the person is told";
        EXPECT_TRUE(said().starts_with(std::string(core::Session::kKeepRefused) + "\n")) << said();
        EXPECT_NE(said().find("File too large"), std::string::npos) << said();
        EXPECT_TRUE(game().session().isScenarioLoaded()) << "the battle stays";
        EXPECT_TRUE(windows().isOpen("map-overlay"));
        EXPECT_FALSE(windows().isOpen("start-menu"));
        tap("message", "okButton");
        EXPECT_FALSE(windows().isOpen("message"));
    }
    EXPECT_EQ(vdl::test::TempFolder::read(autosave), earlier) << "the earlier autosave is whole";

    {
        vdl::test::FullDisk full;
        EXPECT_TRUE(application.mayEnd()) << "asked again (here by the window's close), the person leaves";
    }
    EXPECT_EQ(vdl::test::TempFolder::read(autosave), earlier);
    press("closeGame();");
    ASSERT_TRUE(runUntil([&] { return windows().isOpen("start-menu"); }));
    // The window's close alone, on a disk that takes nothing, is refused the same way first.
    startQuatreBras();
    {
        vdl::test::FullDisk full;
        EXPECT_FALSE(application.mayEnd());
        ASSERT_TRUE(windows().isOpen("message"));
        EXPECT_TRUE(said().starts_with(std::string(core::Session::kKeepRefused) + "\n")) << said();
        tap("message", "okButton");
        EXPECT_TRUE(game().session().isScenarioLoaded());
    }
    std::filesystem::remove(autosave);
    EXPECT_TRUE(application.mayEnd()) << "kept once the disk takes it";
    EXPECT_TRUE(state::savedGameExists(state::autosaveFileName()));
    EXPECT_FALSE(windows().isOpen("message"));
}

// The program's end keeps the battle as it stands then, even when an earlier end was agreed and
// the battle went on (a close the window did not carry out): Resume brings back the latest.
TEST_F(ScreenWalkTest, TheProgramsEndKeepsTheBattleAsItStandsThen)
{
    startQuatreBras();
    ASSERT_TRUE(application.mayEnd());
    ASSERT_TRUE(state::savedGameExists(state::autosaveFileName()));
    std::filesystem::remove(state::savedGamePath(state::autosaveFileName()));
    controller->willTerminate();
    EXPECT_TRUE(state::savedGameExists(state::autosaveFileName())) << "kept for Resume";
    EXPECT_FALSE(game().session().isScenarioLoaded()) << "the battle goes before the windows";
}

// An army saved on a disk that takes nothing is not "saved": the editor says why and keeps the army;
// once the disk takes it, the same tap saves it.
TEST_F(ScreenWalkTest, AnArmyThatCannotBeSavedStaysInTheEditor)
{
    tap("start-menu", "armiesButton");
    tap("armies-list", "newArmyButton");
    tapText("new-army", "France");
    tapText("new-army", "100");
    tap("new-army", "selectArmyButton");
    auto* editor = windows().getController<wincontrollers::EditArmyController>("edit-army");
    ASSERT_NE(editor, nullptr);
    const std::string name = editor->choice()->name();
    const std::string file = armies::ArmySpecChoice::filePath(name, game().armySpecs().playerFolder());
    ASSERT_FALSE(file.empty());
    {
        vdl::test::FullDisk full;
        tap("edit-army", "saveArmyButton");
    }
    ASSERT_TRUE(windows().isOpen("message"));
    const ax::ui::Text* label = menuui::findChildText(windows().controllerOf("message")->getRootNode(), "titleLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(std::string(label->getString()), "'" + name + "' could not be saved.\nFile too large");
    EXPECT_FALSE(std::filesystem::exists(file));
    tap("message", "okButton");
    EXPECT_EQ(windows().currentWindow(), "edit-army") << "the army is still being edited";
    tap("edit-army", "saveArmyButton");
    ASSERT_TRUE(runUntil([&] { return !windows().isOpen("edit-army"); }));
    EXPECT_TRUE(windows().isOpen("armies-list"));
    EXPECT_TRUE(std::filesystem::exists(file));
}

// Settings the disk will not take never stop the person: the failure is said once, in a line at
// the foot of the screen over whatever is open, and the next tap goes where it was aimed.
TEST_F(ScreenWalkTest, SettingsThatCannotBeSavedAreSaidWithoutStoppingThePerson)
{
    core::Config& config = game().config();
    const std::string file = config.path();
    std::filesystem::remove(file);
    config.setString("last-run-version", config.getString("last-run-version"));
    EXPECT_FALSE(std::filesystem::exists(file)) << "a setting set to what it holds writes nothing";
    {
        vdl::test::FullDisk full;
        config.toggle("music-enabled");
    }
    EXPECT_FALSE(windows().isOpen("message")) << "no window stands between the person and the screen";
    ax::Label* notice = application.windows()->notice();
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(std::string(notice->getString()), "The settings could not be saved. '" + file + "': File too large");
    tap("start-menu", "armiesButton");
    EXPECT_TRUE(windows().isOpen("armies-list")) << "the tap went to the button under the line";
    notice->setVisible(false);
    {
        vdl::test::FullDisk full;
        config.toggle("sound-enabled");
    }
    EXPECT_FALSE(notice->isVisible()) << "said once, not at every change";
    config.toggle("sound-enabled");
    EXPECT_TRUE(std::filesystem::exists(file)) << "saved once the disk takes it";
    {
        vdl::test::FullDisk full;
        config.toggle("music-enabled");
    }
    EXPECT_TRUE(notice->isVisible()) << "said again after a save that worked";
    EXPECT_TRUE(runUntil([&] { return !notice->isVisible(); }, 1200)) << "the line goes by itself";
}

// A quick battle saved into a slot is listed as a quick battle, not as a campaign's, and once
// loaded and won leads where a quick battle leads, not into the campaign that also holds its
// scenario.
TEST_F(ScreenWalkTest, ASavedQuickBattleIsListedAndContinuedAsOne)
{
    // Where a quick battle played through leads.
    startBattle(Kind::QuickBattle);
    endBattle(Outcome::Victory);
    tap(scoreWindow(Outcome::Victory), "continueButton");
    const std::string after = windows().currentWindow();
    ASSERT_EQ(after, "start-menu") << "back where the quick battle was chosen, not into the new-game list";
    press("closeAllWindows(); showWindow(\"start-menu\");");

    startBattle(Kind::QuickBattle);
    press("showWindow(\"main-menu\");");
    tap("main-menu", "saveGameButton");
    press("saveGameLocal(1);");
    ASSERT_TRUE(state::savedGameExists("save_local_1.json"));
    press("showWindow(\"main-menu\");");
    tap("main-menu", "loadGameButton");
    ASSERT_TRUE(windows().isOpen("load-game"));
    const ax::ui::Text* label = menuui::findChildText(windows().controllerOf("load-game")->getRootNode(), "textCampaign1");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "Quick Battle");
    // Loaded into a fresh start of the battle's screen: from the start menu, with no battle running.
    press("closeGame();");
    ASSERT_TRUE(runUntil([&] { return windows().isOpen("start-menu"); }));
    press("loadGame(\"save_local_1\");");
    ASSERT_TRUE(runUntil([&] { return windows().isOpen("map-overlay") && game().session().isScenarioLoaded(); }));
    EXPECT_EQ(game().session().campaignId(), "");
    EXPECT_EQ(game().session().battleKind(), "quickBattle");
    ASSERT_TRUE(runUntil([&] { return windows().isOpen("objectives"); }));
    tap("objectives", "continueButton");
    endBattle(Outcome::Victory);
    tap(scoreWindow(Outcome::Victory), "continueButton");
    EXPECT_EQ(windows().currentWindow(), after) << "on as from the quick battle played through";
    EXPECT_FALSE(windows().isOpen("campaign-menu-1815"));
}

} // namespace screenwalk

namespace screenwalk {

// "Disable loss smoothing", ticked at New Game, is the battle's: the saved game keeps it, and a
// fresh start of the program that resumes the battle plays it without loss smoothing still.
TEST_F(ScreenWalkTest, TheLossSmoothingChoiceOfANewGameOutlivesARestartOfTheProgram)
{
    tap("start-menu", "newGameButton");
    tap("new-game", "check-standard-ai");
    tap("new-game", "check-pro-mode");
    auto* box = dynamic_cast<ax::ui::CheckBox*>(
        menuui::findChildByName(windows().controllerOf("new-game")->getRootNode(), "check-pro-mode"));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isSelected()) << "the tap ticked the box";
    tap("new-game", "playButton");
    ASSERT_TRUE(runUntil([&] { return windows().isOpen("objectives"); }));
    tap("objectives", "continueButton");
    ASSERT_TRUE(state::turnCounter(game().entities())->startFlag) << "the battle plays without loss smoothing";
    press("showWindow(\"main-menu\");");
    tap("main-menu", "quitButton");
    ASSERT_TRUE(runUntil([&] { return windows().isOpen("start-menu"); }));
    ASSERT_TRUE(state::savedGameExists(state::autosaveFileName()));

    // The program closed and started again: nothing of the first run but its files.
    std::filesystem::create_directories(folder.file("restarted/"));
    core::GameOptions options;
    options.settingsFolder = folder.file("restarted/");
    options.logFilePath = folder.file("restarted-gamelog.json");
    core::Game restarted(options);
    ASSERT_TRUE(restarted.isBuilt());
    bool loaded = false;
    restarted.session().loadSavedGame(state::autosaveFileName(), [&](bool ok) { loaded = ok; });
    for (int frame = 0; frame < 600 && !loaded; ++frame)
        restarted.frame();
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(state::turnCounter(restarted.entities())->startFlag) << "still without loss smoothing after the restart";

    // In this run, too, the resumed battle keeps its own choice.
    tap("start-menu", "resumeGameButton");
    ASSERT_TRUE(runUntil([&] { return windows().isOpen("map-overlay") && game().session().isScenarioLoaded(); }));
    EXPECT_TRUE(state::turnCounter(game().entities())->startFlag);
}

// Saving into a slot that holds a saved game asks first; "Keep it" leaves the slot as it was, "Save
// over it" writes it; either save says, over the map, that the game is saved.
TEST_F(ScreenWalkTest, SavingOverAUsedSlotAsksFirstAndEverySaveSaysItIsDone)
{
    startBattle(Kind::QuickBattle);
    ASSERT_TRUE(runUntil([&] { return localSideActs() && game().session().isQuiet(); }, 6000));
    const auto saveInto = [&](const char* slotButton) {
        press("showWindow(\"main-menu\");");
        tap("main-menu", "saveGameButton");
        ASSERT_TRUE(windows().isOpen("save-game"));
        tap("save-game", slotButton);
    };
    const auto saidSaved = [&] {
        const ax::ui::Text* text = windows().isOpen("message")
            ? menuui::findChildText(windows().controllerOf("message")->getRootNode(), "titleLabel")
            : nullptr;
        // Said at once, whether written now or once the action under way has ended.
        return text != nullptr && std::string(text->getString()).ends_with(" in Local 2.");
    };
    const auto slotText = [] {
        std::ifstream file(state::savedGamePath("save_local_2.json"));
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    };
    saveInto("buttonLocal2");
    ASSERT_TRUE(runUntil([&] { return !game().session().hasPendingSave(); }));
    ASSERT_TRUE(state::savedGameExists("save_local_2.json")) << "an empty slot is written without a question";
    EXPECT_FALSE(windows().isOpen("save-game"));
    EXPECT_TRUE(saidSaved()) << "the save says it is done";
    tap("message", "okButton");
    EXPECT_TRUE(windows().isOpen("map-overlay"));
    const std::string kept = slotText();
    // The battle goes on: the slot would now hold another moment of it.
    press("endTurn(); endTurnConfirmed();");
    ASSERT_TRUE(runUntil([&] { return localSideActs() && state::turnCounter(game().entities())->gameTurn > 1; }, 6000));

    saveInto("buttonLocal2");
    ASSERT_TRUE(windows().isOpen("save-game")) << "the question stands over the slots";
    ASSERT_NE(drawnpoints::findShown(windows().controllerOf("save-game")->getRootNode(), "confirmOverwritePanel"), nullptr)
        << "a used slot asks first";
    tap("save-game", "confirmOverwriteNo");
    EXPECT_EQ(drawnpoints::findShown(windows().controllerOf("save-game")->getRootNode(), "confirmOverwritePanel"), nullptr);
    EXPECT_EQ(slotText(), kept) << "Keep it leaves the slot as it was";
    EXPECT_FALSE(windows().isOpen("message"));

    tap("save-game", "buttonLocal2");
    tap("save-game", "confirmOverwriteYes");
    ASSERT_TRUE(runUntil([&] { return !game().session().hasPendingSave(); }));
    EXPECT_FALSE(windows().isOpen("save-game"));
    EXPECT_TRUE(saidSaved());
    EXPECT_NE(slotText(), kept) << "Save over it writes the battle as it stands now";
}

// In the deployment End turn does not glow as if the turn were done, and its key, Enter, ends the
// deployment as End deployment does.
TEST_F(ScreenWalkTest, EndTurnInTheDeploymentEndsItAndDoesNotGlowBeforeIt)
{
    startBattle(Kind::ArmyBuilder);
    ASSERT_TRUE(runUntil([&] { return localSideActs(); }));
    ASSERT_EQ(state::turnCounter(game().entities())->stage, components::TurnCounterStage::Pregame);
    programscene::runFrames(5);
    EXPECT_EQ(drawnpoints::findShown(windows().controllerOf("map-overlay")->getRootNode(), "endTurnButtonHighlight"), nullptr)
        << "End turn does not glow in the deployment";
    constexpr int32_t kEnterKey = 164;
    menuui::KeyHandler& keys = application.windows()->keys();
    keys.keyPressed(kEnterKey);
    keys.keyReleased(kEnterKey);
    EXPECT_TRUE(runUntil([&] {
        const auto* turn = state::turnCounter(game().entities());
        return turn->stage == components::TurnCounterStage::Playing;
    }, 2400)) << "Enter, End turn's key, ended the deployment";
}

// Hot seat: two armies of the army builder, one picked for each player, played against each other
// on one device by taps, each player deploying and ending turns in turn, to the end of the battle.
TEST_F(ScreenWalkTest, TwoArmiesPlayEachOtherInHotSeatToTheEndOfTheBattle)
{
    tap("start-menu", "armiesButton");
    makeArmy("France");
    makeArmy("Britain");
    auto* list = windows().getController<wincontrollers::ArmiesListController>("armies-list");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->names().size(), 2u);
    tapWidget(*list->rows()[0][6]);
    ASSERT_TRUE(windows().isOpen("armies-play"));
    ax::Vec2 point;
    EXPECT_TRUE(viewPointOf("armies-play", "playAIButton", point)) << "one army still plays the computer";
    ASSERT_TRUE(viewPointOf("armies-play", "playHotSeatButton", point)) << "or another player";
    tap("armies-play", "playHotSeatButton");
    ASSERT_TRUE(windows().isOpen("armies-list"));
    EXPECT_FALSE(windows().isOpen("armies-play"));
    const std::string first = list->firstPlayerArmy();
    ASSERT_EQ(first, list->names()[0]);
    const ax::ui::Text* title = menuui::findChildText(windows().controllerOf("armies-list")->getRootNode(), "titleLabel");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "Choose Second Player's Force");
    size_t second = list->names().size();
    for (size_t row = 0; row < list->names().size(); ++row)
        if (list->names()[row] != first)
            second = row;
    ASSERT_LT(second, list->names().size()) << "the other army is offered for the second player";
    tapWidget(*list->rows()[second][6]);
    auto* play = windows().getController<wincontrollers::ArmiesPlayController>("armies-play");
    ASSERT_NE(play, nullptr);
    ASSERT_EQ(play->choices().size(), 2u);
    EXPECT_FALSE(viewPointOf("armies-play", "playAIButton", point));
    tap("armies-play", "playHotSeatButton");
    tapText("choose-army-builder-scenario", "Meeting Engagement");
    tap("choose-army-builder-scenario", "confirmButton");
    tap("choose-map", "confirmButton");
    ASSERT_TRUE(runUntil([&] { return windows().isOpen("map-overlay") && game().session().isScenarioLoaded(); }));
    EXPECT_EQ(game().session().battleKind(), "hotSeat");
    for (const uint32_t side : game().entities().holdersInIdOrder(components::ComponentType::Side))
        EXPECT_FALSE(game().players().isAI(side)) << "side " << side << " is a player's";

    // Each player in turn: the deployment ended, then turn after turn ended, until nightfall.
    std::set<uint32_t> played;
    const auto over = [&] {
        const auto* turn = state::turnCounter(game().entities());
        return turn != nullptr && turn->stage == components::TurnCounterStage::Over;
    };
    for (int step = 0; step < 300 && !over(); ++step) {
        const auto* turn = state::turnCounter(game().entities());
        ASSERT_NE(turn, nullptr);
        if (windows().isOpen("objectives")) {
            tap("objectives", "continueButton");
        } else if (windows().isOpen("confirm-end-turn")) {
            tap("confirm-end-turn", "endTurnConfirmedButton");
        } else if (turn->stage == components::TurnCounterStage::Pregame && turn->deploymentPending == 1 &&
                   viewPointOf("map-overlay", "endDeploymentButton", point)) {
            played.insert(turn->phasingSide);
            tap("map-overlay", "endDeploymentButton");
        } else if (turn->stage == components::TurnCounterStage::Playing && game().session().isQuiet() &&
                   viewPointOf("map-overlay", "endTurnButton", point)) {
            played.insert(turn->phasingSide);
            tap("map-overlay", "endTurnButton");
        }
        programscene::runFrames(20);
    }
    ASSERT_TRUE(over()) << "the battle reached its end";
    EXPECT_EQ(played.size(), 2u) << "both players played their turns";
    ASSERT_TRUE(runUntil([&] { return windows().isOpen("objectives"); }, 600));
    tap("objectives", "continueButton");
    EXPECT_TRUE(windows().isOpen("score-screen-victory") || windows().isOpen("score-screen-defeat") ||
                windows().isOpen("score-screen-draw"))
        << windows().currentWindow();
}

// The selected unit's order buttons and weapon label stand beside it, over none of the counters a
// person sees, whichever unit is tapped and after the map is panned; at the two window sizes a
// person plays in.
struct ButtonsWalk {
    const char* name;
    Kind kind;
    int width;
    int height;
};

void PrintTo(const ButtonsWalk& walk, std::ostream* out) { *out << walk.name; }

class UnitButtonsWalkTest : public ScreenWalkTest, public ::testing::WithParamInterface<ButtonsWalk> {
protected:
    UnitButtonsWalkTest()
    {
        width = GetParam().width;
        height = GetParam().height;
    }
    // The box of what `node` draws, in the frame's points (y downwards); `camera` as drawnPixel's.
    static ax::Rect drawnBox(const ax::Node& node, const ax::Camera* camera)
    {
        const ax::Size size = node.getContentSize();
        float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
        for (const ax::Vec2 corner : {ax::Vec2::ZERO, ax::Vec2(size.width, 0.0f), ax::Vec2(0.0f, size.height), ax::Vec2(size.width, size.height)}) {
            const ax::Vec2 world = node.convertToWorldSpace(corner);
            const ax::Vec2 p = drawnpoints::framePixel(camera != nullptr ? camera->projectGL(ax::Vec3(world.x, world.y, 0.0f)) : world) /
                               ax::Director::getInstance()->getOpenGLView()->getContentScaleFactor();
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x);
            maxY = std::max(maxY, p.y);
        }
        return {minX, minY, maxX - minX, maxY - minY};
    }
    static bool overlap(const ax::Rect& a, const ax::Rect& b)
    {
        constexpr float kEdge = 0.5f; // boxes that only touch
        return a.getMinX() < b.getMaxX() - kEdge && b.getMinX() < a.getMaxX() - kEdge &&
               a.getMinY() < b.getMaxY() - kEdge && b.getMinY() < a.getMaxY() - kEdge;
    }
    // The counters drawn on the screen, by unit.
    std::vector<std::pair<uint32_t, ax::Rect>> shownCounters()
    {
        ax::Camera& camera = application.windows()->battle().mapCamera();
        std::vector<std::pair<uint32_t, ax::Rect>> counters;
        for (const uint32_t unit : game().entities().holdersInIdOrder(components::ComponentType::SymbolDraw)) {
            const ax::Sprite* counter = game().symbols().spriteOf(unit);
            if (counter == nullptr || !counter->isVisible() || game().positions().getHexIndex(unit) < 0)
                continue;
            const ax::Rect box = drawnBox(*counter, &camera);
            if (box.getMaxX() > 0.0f && box.getMaxY() > 0.0f && box.getMinX() < width && box.getMinY() < height)
                counters.emplace_back(unit, box);
        }
        return counters;
    }
    // The box of the unit's controls shown; empty when none is.
    ax::Rect buttonsBox()
    {
        ax::Node* root = windows().controllerOf("map-overlay")->getRootNode();
        ax::Rect box;
        bool any = false;
        for (const char* name : {"weaponButton0", "weaponButton1", "weaponButton2", "weaponButton3", "nextWeaponButton",
                 "weaponInfoLabel", "rallyButton", "forceMarchButton", "leaderMergeButton", "leaderSelectButton",
                 "unitJoinButton0", "unitJoinButton1"}) {
            const ax::Node* node = drawnpoints::findShown(root, name);
            if (node == nullptr)
                continue;
            if (const auto* text = dynamic_cast<const ax::ui::Text*>(node); text != nullptr && text->getString().empty())
                continue;
            ax::Rect r = drawnBox(*node, nullptr);
            if (any) {
                const float x0 = std::min(box.getMinX(), r.getMinX()), y0 = std::min(box.getMinY(), r.getMinY());
                r = ax::Rect(x0, y0, std::max(box.getMaxX(), r.getMaxX()) - x0, std::max(box.getMaxY(), r.getMaxY()) - y0);
            }
            box = r;
            any = true;
        }
        return box;
    }
    // The unit selected by a tap on its counter: its controls within a hex and a half of it, over no
    // counter. Whether the unit had controls to show.
    bool expectButtonsBeside(uint32_t unit, const ax::Rect& counter)
    {
        gameui::InGameUI& ui = application.windows()->battle().inGameUI();
        EXPECT_EQ(ui.selectedEntity(), static_cast<int32_t>(unit)) << "the tap selected the unit";
        programscene::runFrames(2);
        const ax::Rect box = buttonsBox();
        if (box.size.width <= 0.0f)
            return false;
        // A counter is smaller than its hex: three counters are about a hex and a half.
        const float reach = std::max(counter.size.width, counter.size.height) * 3.0f;
        const float dx = std::max({box.getMinX() - counter.getMaxX(), counter.getMinX() - box.getMaxX(), 0.0f});
        const float dy = std::max({box.getMinY() - counter.getMaxY(), counter.getMinY() - box.getMaxY(), 0.0f});
        EXPECT_LE(std::max(dx, dy), reach) << "the controls (" << box.origin.x << ", " << box.origin.y << ", "
                                           << box.size.width << " x " << box.size.height << ") stand away from the unit at ("
                                           << counter.origin.x + counter.size.width * 0.5f << ", " << counter.origin.y + counter.size.height * 0.5f << ")";
        for (const auto& [other, drawn] : shownCounters())
            EXPECT_FALSE(overlap(box, drawn)) << "the controls cover the counter of unit " << other << " at ("
                                              << drawn.origin.x + drawn.size.width * 0.5f << ", " << drawn.origin.y + drawn.size.height * 0.5f << ")";
        return true;
    }
    // Taps the local side's first few counters on the screen, each checked.
    void tapOwnCounters(const char* when)
    {
        SCOPED_TRACE(when);
        const uint32_t local = game().players().getLocalPlayer();
        gameui::InGameUI& ui = application.windows()->battle().inGameUI();
        int checked = 0;
        for (const auto& [unit, counter] : shownCounters()) {
            const auto* allegiance = game().entities().getComponent<components::AllegianceComponent>(unit);
            if (allegiance == nullptr || allegiance->side != local || checked >= 4)
                continue;
            // Only where a person could reach the counter: not under a panel of the HUD.
            const ax::Vec2 at(counter.origin.x + counter.size.width * 0.5f, counter.origin.y + counter.size.height * 0.5f);
            if (at.x < counter.size.width || at.y < counter.size.height || at.x > width - counter.size.width ||
                at.y > height - counter.size.height)
                continue;
            SCOPED_TRACE("unit " + std::to_string(unit));
            ui.clearSelection(gameui::kNoSelection);
            tapAt(at);
            if (ui.selectedEntity() != static_cast<int32_t>(unit))
                continue; // under a panel: the tap reached the panel
            if (expectButtonsBeside(unit, counter))
                ++checked;
        }
        EXPECT_GT(checked, 0) << "some own unit showed its controls";
    }
};

TEST_P(UnitButtonsWalkTest, TheSelectedUnitsButtonsStandBesideItClearOfCounters)
{
    startBattle(GetParam().kind, "lignyButton");
    ASSERT_TRUE(runUntil([&] { return localSideActs(); }, 2400));
    programscene::runFrames(3);
    tapOwnCounters("as the battle opens");
    // Panned an eighth of the screen: the controls follow.
    application.windows()->battle().input().panBy({static_cast<float>(width) / 8.0f, static_cast<float>(height) / 8.0f});
    programscene::runFrames(3);
    tapOwnCounters("after a pan");
}

// As an army's deployment ends the battle's panels take the right of the screen: the view moves so
// that the units the side sees, its own and the enemy's, stand clear of them, where it had moved
// to bring the side's units out from under the deployment panel on the left.
TEST_P(UnitButtonsWalkTest, AsTheDeploymentEndsTheUnitsSeenStandClearOfThePanels)
{
    if (GetParam().kind != Kind::ArmyBuilder)
        GTEST_SKIP() << "a battle without a deployment";
    startBattle(Kind::ArmyBuilder);
    ASSERT_TRUE(runUntil([&] { return localSideActs(); }, 2400));
    programscene::runFrames(3);
    constexpr int32_t kEnterKey = 164; // End turn's key, which ends the deployment
    menuui::KeyHandler& keys = application.windows()->keys();
    keys.keyPressed(kEnterKey);
    keys.keyReleased(kEnterKey);
    ASSERT_TRUE(runUntil([&] {
        return state::turnCounter(game().entities())->stage == components::TurnCounterStage::Playing && localSideActs();
    }, 2400));
    programscene::runFrames(3);
    ax::Node* root = windows().controllerOf("map-overlay")->getRootNode();
    std::vector<std::pair<std::string, ax::Rect>> panels;
    for (const char* name : {"panelGeneral", "panelVictoryPoints", "panelEventLog", "panelTerrain"})
        if (const ax::Node* panel = drawnpoints::findShown(root, name))
            panels.emplace_back(name, drawnBox(*panel, nullptr));
    ASSERT_FALSE(panels.empty()) << "the battle's panels show";
    const uint32_t local = game().players().getLocalPlayer();
    const std::vector<std::pair<uint32_t, ax::Rect>> counters = shownCounters();
    // Where the units seen do not all fit between the panels, the side's own come first and the
    // enemy's may stand under a panel or off the screen. Counted as fitting only with two counters'
    // room to spare, so that a spread on the edge, which the view may judge either way, checks the
    // side's own units alone.
    float clearFrom = 0.0f, clearTo = static_cast<float>(width);
    for (const auto& [name, box] : panels) {
        if (box.getMinX() + box.getMaxX() > static_cast<float>(width))
            clearTo = std::min(clearTo, box.getMinX());
        else
            clearFrom = std::max(clearFrom, box.getMaxX());
    }
    float lowest = FLT_MAX, highest = -FLT_MAX, widest = 0.0f;
    for (const auto& [unit, counter] : counters) {
        lowest = std::min(lowest, counter.getMinX());
        highest = std::max(highest, counter.getMaxX());
        widest = std::max(widest, counter.size.width);
    }
    const bool allFit = highest - lowest + 2.0f * widest <= clearTo - clearFrom;
    int own = 0, enemy = 0;
    for (const auto& [unit, counter] : counters) {
        const auto* allegiance = game().entities().getComponent<components::AllegianceComponent>(unit);
        const bool ours = allegiance != nullptr && allegiance->side == local;
        ++(ours ? own : enemy);
        if (!ours && !allFit)
            continue;
        EXPECT_TRUE(counter.getMinX() >= 0.0f && counter.getMaxX() <= static_cast<float>(width))
            << (ours ? "own" : "enemy") << " unit " << unit << " runs off the screen at x " << counter.origin.x;
        for (const auto& [name, box] : panels)
            EXPECT_FALSE(overlap(box, counter)) << name << " covers the counter of " << (ours ? "own" : "enemy")
                                                << " unit " << unit << " at (" << counter.origin.x << ", "
                                                << counter.origin.y << ")";
    }
    EXPECT_GT(own, 0);
    EXPECT_GT(enemy, 0) << "the enemy's units in sight are shown";
}

INSTANTIATE_TEST_SUITE_P(EachKindAndSize, UnitButtonsWalkTest,
    ::testing::Values(ButtonsWalk{"QuickBattleLigny1024", Kind::QuickBattle, 1024, 768},
        ButtonsWalk{"ArmyBuilderDeployment1024", Kind::ArmyBuilder, 1024, 768},
        ButtonsWalk{"QuickBattleLigny1920", Kind::QuickBattle, 1920, 1080},
        ButtonsWalk{"ArmyBuilderDeployment1920", Kind::ArmyBuilder, 1920, 1080}),
    [](const ::testing::TestParamInfo<ButtonsWalk>& info) { return std::string(info.param.name); });

} // namespace screenwalk
