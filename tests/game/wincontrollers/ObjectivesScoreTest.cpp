// The end of a battle on screen: the objectives window's rows and its continue, which builds the
// report and opens the score window over the finished battle; the score window's music, its
// scores, its way back to the battle's map and where it goes on (closing the battle).
#include "wincontrollers/ObjectivesController.h"
#include "wincontrollers/ScoreScreenController.h"
#include "wincontrollers/CampaignMenuController.h"
#include "wincontrollers/ScenarioChoiceControllers.h"

#include "2d/Sprite.h"
#include "components/AllegianceComponent.h"
#include "components/ObjectiveComponent.h"
#include "components/TurnCounterComponent.h"
#include "scores/BattleReport.h"
#include "scripting/EventData.h"
#include "scripting/EventManager.h"
#include "core/session/Game.h"
#include "sound/MusicPlayer.h"
#include "staticmodel/SideSpec.h"

#include "CampaignScene.h"
#include "SampleLayouts.h"

namespace objectivesscoretest {

using wincontrollers::ObjectivesController;
using wincontrollers::ScoreScreenController;

// Ends battles by script or by a fired end-of-turn event and checks what follows in the objective
// entities, the open windows and the chosen playlist. The first fixture writes small sample
// layouts, then start() loads a scenario of the core pack; a test changes the battle through run()
// or directly in its components, and reads the outcome back from components and window nodes. The
// order matters: the battle must be over before the objectives window leads to a score window, and
// the scenario must still be loaded while a report is built. The second fixture needs no battle:
// it defines campaigns and calls showCampaignWindow directly.
const char* const kQuatreBras = "data/data-packs/core/scenarios/standard/quatre-bras/state.json";
const char* const kLigny = "data/data-packs/core/scenarios/standard/ligny/state.json";

// Gives the tests a scene with the layouts for the windows a finished battle passes through, plus
// helpers to start a battle, add objectives and build a report. The window names written in SetUp
// must match those the tests open and look up.
class ObjectivesScoreTest : public wincontrollerstest::ControllerScene {
protected:
    void SetUp() override
    {
        ControllerScene::SetUp();
        useProgramControllers();
        using menuui::test::node;
        std::string rows;
        // Six rows stacked downwards 40 apart: row 0 sits at y 280, row 5 at 280 - 40 * 5 = 80.
        // Image and text of a row share the index in their names, which is how the tests pair
        // them.
        for (int i = 0; i < 6; ++i) {
            const std::string n = std::to_string(i);
            rows += node("SpriteObjectData", "objective_image" + n, 10, 280 - 40 * i, 30, 30) +
                    node("TextObjectData", "objective" + n, 50, 280 - 40 * i, 300, 30);
        }
        writeLayout("objectives",
            menuui::test::windowXml("objectives",
                rows + node("ButtonObjectData", "continueButton", 400, 10, 60, 30) +
                    node("ButtonObjectData", "backButton", 400, 50, 60, 30)));
        // The two button panels are declared as panels and not as buttons, so a search for a
        // button called buttonsPanel finds nothing in these windows.
        std::string scores = node("TextObjectData", "scoreSide0", 10, 100, 300, 30) +
                             node("TextObjectData", "scoreSide1", 10, 60, 300, 30) +
                             node("PanelObjectData", "buttonsPanel", 300, 10, 100, 40) +
                             node("PanelObjectData", "buttonsPanelMultiplayer", 300, 10, 100, 40);
        // One layout serves the three outcomes; only the window name differs, so a test can tell
        // from the open window's name which outcome was chosen.
        for (const char* outcome : {"victory", "defeat", "draw"})
            writeLayout(std::string("score-screen-") + outcome,
                menuui::test::windowXml(std::string("score-screen-") + outcome, scores));
        // These windows are merely opened or closed, so plain ones do. The new-game layout further
        // down is a fuller sample, because a test reads the rows its controller builds from it.
        writePlainWindow("map-overlay");
        writePlainWindow("start-menu");
        writePlainWindow("choose-scenario");
        writeLayout("new-game", wincontrollerstest::sampleLayoutXml("new-game"));
    }
    // By default the computer plays side 2, and the defeat test relies on this: there victory(2)
    // has to be a loss for the local player. ASSERT_TRUE inside a helper leaves only the helper,
    // so a test carries on after a failed start with the failure recorded.
    void start(std::set<uint32_t> computerSides = {2}, const char* scenario = kQuatreBras)
    {
        state::StartOptions options;
        options.computerSides = computerSides;
        // A side listed as the computer's is also given a difficulty, so the two options stay in
        // step whichever sides a test passes.
        for (const uint32_t side : computerSides)
            options.participants[side] = components::AIDifficulty::Standard;
        // The result arrives through a callback writing to this local variable, so the check below
        // holds only if the callback has run by the time startGame returns. It starts as false, so
        // a callback that never comes counts as a failure.
        bool ok = false;
        game->session().startGame(scenario, "", options, [&](bool outcome) { ok = outcome; });
        ASSERT_TRUE(ok);
    }
    uint32_t local() { return game->players().getLocalPlayer(); }
    // Creates an entity that is both an objective and a member of a side, and returns its id for
    // later look-ups. Each component is filled in before std::move hands it to the entities, since
    // the local pointer is empty afterwards.
    uint32_t addObjective(uint32_t side, const std::string& text, components::ObjectiveState state)
    {
        const uint32_t id = game->entities().createEntity(false);
        auto objective = std::make_unique<components::ObjectiveComponent>();
        objective->text = text;
        objective->state = state;
        game->entities().addComponent(std::move(objective), id);
        auto allegiance = std::make_unique<components::AllegianceComponent>();
        allegiance->side = side;
        game->entities().addComponent(std::move(allegiance), id);
        return id;
    }
    // Builds a new report from the battle as it stands now, so call it after the ending and before
    // closeScenario. Each call gives a separate object, because setBattleReport takes ownership of
    // the one it is handed.
    std::unique_ptr<scores::BattleReport> report()
    {
        return std::make_unique<scores::BattleReport>(game->entities(), game->players(),
            game->session().getScenarioPath(), game->mod());
    }
    // The controller is dereferenced without a check, so the named window has to be open.
    ax::Node* window(const std::string& name) { return windows->controllerOf(name)->getRootNode(); }
};

// The states are passed as plain numbers so that 9, which has no frame of its own, can be tried as
// well: it yields a placeholder name instead of failing.
TEST_F(ObjectivesScoreTest, ObjectiveFrames)
{
    const std::pair<uint32_t, const char*> cases[] = {{0, "core-ingame/objective-blank.png"},
        {1, "core-ingame/objective-attained.png"}, {2, "core-ingame/objective-failed.png"},
        {3, "core-ingame/objective-info.png"}, {9, "core-ingame/objective-[unknown objectivestate].png"}};
    for (const auto& [state, frame] : cases)
        EXPECT_EQ(wincontrollers::objectiveFrameName(state), frame) << state;
}

// Quatre Bras ends by its own script: the winner's objective (80 the Coalition's, 81 the
// Empire's) is attained and the other failed, and the objectives window's marks follow them.
TEST_F(ObjectivesScoreTest, QuatreBrasMarksItsObjectivesAsItsBattleEnds)
{
    struct Case {
        int32_t gameTurn;
        const char* holder; // of the crossroads
        uint32_t winner;
        components::ObjectiveState coalition, empire;
    };
    using components::ObjectiveState;
    // Two endings from the same script: on turn 6 with side 2 holding the crossroads side 2 wins,
    // on turn 8 with side 1 holding it side 1 wins. The expected states of 80 and 81 swap
    // accordingly.
    for (const Case& c : {Case{6, "2", 2, ObjectiveState::Failed, ObjectiveState::Attained},
             Case{8, "1", 1, ObjectiveState::Attained, ObjectiveState::Failed}}) {
        start();
        const uint32_t counterId = game->entities().firstHolder(components::ComponentType::TurnCounter);
        auto* counter = game->entities().getComponent<components::TurnCounterComponent>(counterId);
        // The turn is set straight in the component, which saves playing the earlier turns. Turn
        // and holder must both be in place before EndGameTurn is fired, as the ending is decided
        // in answer to that event.
        counter->gameTurn = c.gameTurn;
        // The holder goes into the script in quotes, as text: the first case runs
        // setTriggerVar("Crossroads", "holder", "2");.
        EXPECT_TRUE(run(std::string("setTriggerVar(\"Crossroads\", \"holder\", \"") + c.holder + "\");"));
        game->events().fire(scripting::EventData::make(scripting::EventTypeId::EndGameTurn));
        EXPECT_EQ(counter->stage, components::TurnCounterStage::Over) << c.gameTurn;
        EXPECT_EQ(counter->winner, c.winner) << c.gameTurn;
        EXPECT_EQ(game->entities().getComponent<components::ObjectiveComponent>(80)->state, c.coalition);
        EXPECT_EQ(game->entities().getComponent<components::ObjectiveComponent>(81)->state, c.empire);
        // Closes this battle so that the next case starts from a freshly loaded one, with its own
        // turn, holder and objective states.
        game->session().closeScenario();
    }
}

// Every ending settles every objective still blank: the winner's attained, every other one
// failed (all of them in a draw); those a script settled before, and the telling ones, stay.
TEST_F(ObjectivesScoreTest, EveryEndingSettlesEveryBlankObjective)
{
    using components::ObjectiveState;
    struct Case {
        const char* ending;
        ObjectiveState first, second; // the blank objectives of sides 1 and 2
    };
    // Covers the three ways to end a battle: a named winner, a draw, and gameOver, which compares
    // the scores. With 2 against 5 side 2 wins and its objective is attained; with 4 against 4
    // nobody wins and both blank objectives fail.
    const Case cases[] = {{"victory(1);", ObjectiveState::Attained, ObjectiveState::Failed},
        {"victory(2);", ObjectiveState::Failed, ObjectiveState::Attained},
        {"draw();", ObjectiveState::Failed, ObjectiveState::Failed},
        {"setScore(1, 2); setScore(2, 5); gameOver();", ObjectiveState::Failed, ObjectiveState::Attained},
        {"setScore(1, 4); setScore(2, 4); gameOver();", ObjectiveState::Failed, ObjectiveState::Failed}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ending);
        start();
        // The battle under way (a draw is called only then).
        game->entities().getComponent<components::TurnCounterComponent>(
            game->entities().firstHolder(components::ComponentType::TurnCounter))->stage = components::TurnCounterStage::Playing;
        // Two blank objectives, one per side, that the ending must settle, then two that it must
        // leave alone: an informative one and one already attained. The attained one belongs to
        // side 2, so the cases side 2 loses or draws show that it is not turned to failed.
        const uint32_t first = addObjective(1, "Hold", ObjectiveState::Blank);
        const uint32_t second = addObjective(2, "Take", ObjectiveState::Blank);
        const uint32_t told = addObjective(1, "Reinforcements come at noon", ObjectiveState::Info);
        const uint32_t settled = addObjective(2, "Cross the brook", ObjectiveState::Attained);
        // Looks the component up again at each call, so the same lambda reads the state before and
        // after the ending.
        const auto stateOf = [&](uint32_t id) { return game->entities().getComponent<components::ObjectiveComponent>(id)->state; };
        EXPECT_EQ(stateOf(first), ObjectiveState::Blank) << "nothing is settled while the battle goes on";
        EXPECT_TRUE(run(c.ending));
        ASSERT_TRUE(game->entities().isGameOver());
        EXPECT_EQ(stateOf(first), c.first);
        EXPECT_EQ(stateOf(second), c.second);
        EXPECT_EQ(stateOf(told), ObjectiveState::Info);
        EXPECT_EQ(stateOf(settled), ObjectiveState::Attained);
        // The scenario's own objectives are checked only for no longer being blank; which way they
        // went is covered by the added ones.
        for (const uint32_t scenarios : {80u, 81u})
            EXPECT_NE(stateOf(scenarios), ObjectiveState::Blank) << "the scenario's own objective " << scenarios;
        game->session().closeScenario();
    }
}

// Ligny ends at dusk by the units left standing, a script that names no objective: both of its
// objectives are settled all the same, the winner's attained.
TEST_F(ObjectivesScoreTest, LignysDuskSettlesItsObjectives)
{
    // The scenario is the second parameter, so the computer's sides have to be spelled out even
    // though they equal the default.
    start({2}, kLigny);
    auto* counter = game->entities().getComponent<components::TurnCounterComponent>(
        game->entities().firstHolder(components::ComponentType::TurnCounter));
    counter->gameTurn = 10;
    game->events().fire(scripting::EventData::make(scripting::EventTypeId::EndGameTurn));
    ASSERT_EQ(counter->stage, components::TurnCounterStage::Over);
    // Takes an id and asks the current entities, so it remains usable after the scenario is closed
    // and started again, unlike the counter pointer, which is fetched anew below.
    const auto stateOf = [&](uint32_t id) { return game->entities().getComponent<components::ObjectiveComponent>(id)->state; };
    using components::ObjectiveState;
    // All thirteen units of each side stand: a draw, in which neither side attained its aim.
    EXPECT_EQ(counter->winner, 0xFFFFFFFFu);
    // With no winner, neither 80 nor 81 has a side to be attained for, so both fail.
    EXPECT_EQ(stateOf(80), ObjectiveState::Failed);
    EXPECT_EQ(stateOf(81), ObjectiveState::Failed);
    game->session().closeScenario();

    // One Empire unit fewer: the Prussians win, and hold the brook.
    start({2}, kLigny);
    // The earlier pointer belonged to the battle just closed, so the counter must be fetched again
    // before it is written to.
    counter = game->entities().getComponent<components::TurnCounterComponent>(
        game->entities().firstHolder(components::ComponentType::TurnCounter));
    counter->gameTurn = 10;
    // Leaves 13 units against 12. The removal has to come before the event, since the units are
    // counted when the turn ends.
    EXPECT_TRUE(run("removeEntity(52);"));
    game->events().fire(scripting::EventData::make(scripting::EventTypeId::EndGameTurn));
    ASSERT_EQ(counter->stage, components::TurnCounterStage::Over);
    EXPECT_EQ(counter->winner, 1u);
    EXPECT_EQ(stateOf(80), ObjectiveState::Attained);
    EXPECT_EQ(stateOf(81), ObjectiveState::Failed);
    game->session().closeScenario();
}

// Checks that rows are filled without gaps from the local side's objectives alone, that unused
// rows are hidden, and that a running battle offers the way back and not the way on.
TEST_F(ObjectivesScoreTest, TheLocalSidesObjectivesFillTheRowsInIdOrder)
{
    start();
    const uint32_t enemy = local() == 1 ? 2 : 1;
    // Strips the scenario's own objectives, which would otherwise take up rows. Only the component
    // goes; the entities themselves stay.
    for (const uint32_t id : game->entities().holdersInIdOrder(components::ComponentType::Objective))
        game->entities().removeComponent(id, components::ComponentType::Objective);
    // The sides alternate on purpose: the local side's are the first, third and fifth created, and
    // they must land in rows 0, 1 and 2. A window that kept places for the enemy's would leave
    // gaps, and one that ignored sides would show five rows.
    addObjective(local(), "Hold Quatre Bras", components::ObjectiveState::Blank);
    addObjective(enemy, "Take the crossroads", components::ObjectiveState::Blank);
    addObjective(local(), "Keep the road open", components::ObjectiveState::Attained);
    addObjective(enemy, "Cut the road", components::ObjectiveState::Failed);
    addObjective(local(), "Wait for Picton", components::ObjectiveState::Info);
    windows->showWindow("objectives");
    ax::Node* shown = window("objectives");
    const char* texts[] = {"Hold Quatre Bras", "Keep the road open", "Wait for Picton"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(menuui::findChildText(shown, "objective" + std::to_string(i))->getString(), texts[i]);
        EXPECT_TRUE(menuui::findChildText(shown, "objective" + std::to_string(i))->isVisible());
    }
    // Text and image are separate nodes, so both are checked: hiding just the text would leave a
    // stray mark in an empty row.
    for (int i = 3; i < 6; ++i) {
        EXPECT_FALSE(menuui::findChildText(shown, "objective" + std::to_string(i))->isVisible()) << i;
        EXPECT_FALSE(menuui::findChildSprite(shown, "objective_image" + std::to_string(i))->isVisible()) << i;
    }
    EXPECT_TRUE(menuui::findChildButton(shown, "backButton")->isVisible()) << "the game goes on";
    EXPECT_FALSE(menuui::findChildButton(shown, "continueButton")->isVisible());

    // Continuing while the game goes on returns to the map.
    EXPECT_TRUE(run("objectivesContinue();"));
    EXPECT_TRUE(windows->isOpen("map-overlay"));
    EXPECT_FALSE(windows->isOpen("objectives"));
}

// Follows a won battle from the objectives window through the score window to the choice of a new
// scenario, checking at each step whether the scenario is still loaded.
TEST_F(ObjectivesScoreTest, AWonGameOpensTheVictoryScoreWindowWhichClosesItOnContinuing)
{
    start();
    // The winner is taken from local(), so the victory window is due whichever side the local
    // player has.
    EXPECT_TRUE(run("victory(" + std::to_string(local()) + ");"));
    windows->showWindow("objectives");
    EXPECT_TRUE(menuui::findChildButton(window("objectives"), "continueButton")->isVisible());
    EXPECT_TRUE(run("objectivesContinue();"));
    EXPECT_TRUE(game->session().isScenarioLoaded()) << "its map is still on offer";
    ASSERT_TRUE(windows->isOpen("score-screen-victory"));
    auto* score = windows->getController<ScoreScreenController>("score-screen-victory");
    ASSERT_NE(score, nullptr);
    EXPECT_TRUE(score->victoryRecorded());
    EXPECT_NE(score->scenarioPack(), nullptr) << "Quatre Bras is in the sample pack";
    EXPECT_TRUE(menuui::findChildButton(window("score-screen-victory"), "buttonsPanel") == nullptr);
    const std::string side0 = menuui::findChildText(window("score-screen-victory"), "scoreSide0")->getString();
    EXPECT_NE(side0.find(" Score: "), std::string::npos) << side0;

    // Taken now because continuing closes the score window, after which its controller must not be
    // asked. The pack is needed at the end to compare the number of listed rows.
    const staticmodel::ScenarioPack* pack = score->scenarioPack();
    EXPECT_TRUE(run("scoreScreenContinue();"));
    EXPECT_FALSE(game->session().isScenarioLoaded()) << "leaving the score window closes the battle";
    // The sample mod's new game is its combined window, which lists the first pack.
    ASSERT_TRUE(windows->isOpen("new-game"));
    EXPECT_FALSE(windows->isOpen("choose-scenario"));
    EXPECT_FALSE(windows->isOpen("score-screen-victory"));
    auto* choice = windows->getController<wincontrollers::CombinedNewGameController>("new-game");
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->rows().size(), pack->scenarioCount());
}

// "View map" on the score window of a lost battle: the battle's own window with its map, from
// which the objectives lead to the score window again and the menu to the start menu.
TEST_F(ObjectivesScoreTest, ViewMapAfterADefeatShowsTheBattleWithAWayOnAndBack)
{
    // Side 2 is the computer's by default, so its victory brings up the defeat window.
    start();
    EXPECT_TRUE(run("victory(2);"));
    windows->showWindow("objectives");
    EXPECT_TRUE(run("objectivesContinue();"));
    ASSERT_TRUE(windows->isOpen("score-screen-defeat"));

    // Looking at the map leaves the scenario loaded but closes both the score window and the
    // objectives window, so the map's own window ends up on top.
    EXPECT_TRUE(run("scoreScreenViewMap();"));
    EXPECT_TRUE(game->session().isScenarioLoaded());
    EXPECT_TRUE(windows->isOpen("map-overlay"));
    EXPECT_FALSE(windows->isOpen("score-screen-defeat"));
    EXPECT_FALSE(windows->isOpen("objectives"));
    EXPECT_EQ(windows->topmostController(), windows->controllerOf("map-overlay"));

    // The battle is still over, so the objectives window offers its continue button a second time,
    // and continuing must reach the same score window as before.
    windows->showWindow("objectives");
    EXPECT_TRUE(menuui::findChildButton(window("objectives"), "continueButton")->isVisible());
    EXPECT_TRUE(run("objectivesContinue();"));
    ASSERT_TRUE(windows->isOpen("score-screen-defeat")) << "the score window once more";
    EXPECT_TRUE(run("scoreScreenViewMap();"));

    EXPECT_TRUE(run("closeGame();")) << "the battle menu's way to the start menu";
    EXPECT_FALSE(game->session().isScenarioLoaded());
}

// The playlist is named after the outcome plus the side's code when such a file exists, and after
// the outcome alone when it does not. Both are tried for a victory, then a defeat.
TEST_F(ObjectivesScoreTest, TheScoreWindowsMusicFallsBackToTheOutcomesOwn)
{
    start();
    EXPECT_TRUE(run("victory(" + std::to_string(local()) + ");"));
    // With music switched off the player still reports which playlist was chosen, and that name is
    // what the test reads.
    config().setBool("music-enabled", false);
    sound::MusicPlayer music(config());
    // Opens the window, then puts a controller of its own on that window's root node, so that it
    // can pass in the local music player. The playlist is looked at after setBattleReport, since
    // the outcome and the side come from the report.
    const auto show = [&](std::unique_ptr<scores::BattleReport> finished) {
        windows->showWindow("score-screen-victory");
        auto score = openController<ScoreScreenController>(window("score-screen-victory"), game->commands(), *windows,
            game->localPlayer(), game->mod(), &music, game->achievements(), game->presentation().interfaceFrames(),
            config(), game->timer(), game->session(), game->players(), game->entities(), game->resources());
        score->setBattleReport(std::move(finished));
    };
    // Kept apart from the reports given to show, which are moved away; this one supplies the
    // expected outcome and the side's code.
    std::unique_ptr<scores::BattleReport> won = report();
    ASSERT_EQ(won->localOutcome(), scores::GameOutcome::Victory);
    const std::string code = won->localSideReport()->side().sideSpec->code;
    show(report());
    EXPECT_EQ(music.playlist(), "victory") << "no music of the side's own";
    // The content does not matter, as the file is only looked for by name. For a code of "xy" it
    // would be music/victory-xy.mp3.
    folder.write("music/victory-" + code + ".mp3", "not really music");
    // FileUtils remembers earlier path look-ups, so they are dropped to make sure the file just
    // written is noticed.
    ax::FileUtils::getInstance()->purgeCachedEntries();
    show(report());
    EXPECT_EQ(music.playlist(), "victory-" + code);

    game->session().closeScenario();
    start();
    // Now the other side wins. The window opened is still the victory one, which shows that the
    // playlist follows the report and not the window's name; the victory file written above plays
    // no part.
    EXPECT_TRUE(run("victory(" + std::to_string(local() == 1 ? 2 : 1) + ");"));
    show(report());
    EXPECT_EQ(music.playlist(), "defeat");
}

// Where a campaign goes on after the score window: the campaign's window (handed the autosave when
// the campaign carries forces over) or, once it is finished, its victory window handed the campaign.
class CampaignAfterScoreTest : public wincontrollerstest::CampaignScene {
protected:
    void SetUp() override
    {
        CampaignScene::SetUp();
        useProgramControllers();
        // The two campaigns differ in one point that matters here: "carry" lists optional forces,
        // "plain" does not. The extra text starts with a comma because it is added to the fields
        // of an existing JSON object.
        makeCampaigns("[" + wincontrollerstest::campaignJson("carry", 2, "", R"(, "optionalForces": ["guards"])") + ", " +
                      wincontrollerstest::campaignJson("plain", 2) + "]");
        // Window names are built from the campaign's uid, so each campaign needs a menu window and
        // a victory window of its own. The victory one has the label that a later test reads the
        // campaign's title from.
        for (const char* uid : {"carry", "plain"}) {
            writePlainWindow(std::string("campaign-menu-") + uid);
            writeLayout(std::string("campaign-victory-") + uid,
                menuui::test::windowXml(std::string("campaign-victory-") + uid,
                    menuui::test::node("TextObjectData", "scoreLabel", 10, 100, 300, 30) +
                        menuui::test::node("TextObjectData", "campaignNameLabel", 10, 60, 300, 30)));
        }
    }
};

// The final false means the campaign is not finished, so its menu window opens. "carry" has to be
// handed autosave.json and "plain" an empty name.
TEST_F(CampaignAfterScoreTest, TheCampaignsWindowGetsTheAutosaveOnlyWhenForcesCarryOver)
{
    const std::pair<const char*, const char*> cases[] = {{"carry", "autosave.json"}, {"plain", ""}};
    for (const auto& [uid, saveName] : cases) {
        // Clears the windows of the previous case and lets a frame pass, so the menu found below
        // is the one opened for this uid.
        windows->closeAllWindows();
        frame();
        wincontrollers::showCampaignWindow(*windows, campaign(uid), false);
        auto* menu = windows->getController<wincontrollers::CampaignMenuController>(std::string("campaign-menu-") + uid);
        ASSERT_NE(menu, nullptr) << uid;
        EXPECT_EQ(menu->campaignSaveName(), saveName) << uid;
    }
}

// The final true means the campaign is finished: its victory window opens in place of the menu,
// and its label proves that the campaign reached the controller.
TEST_F(CampaignAfterScoreTest, AFinishedCampaignsVictoryWindowIsHandedTheCampaign)
{
    wincontrollers::showCampaignWindow(*windows, campaign("plain"), true);
    ASSERT_TRUE(windows->isOpen("campaign-victory-plain"));
    EXPECT_EQ(menuui::findChildText(windows->controllerOf("campaign-victory-plain")->getRootNode(), "campaignNameLabel")
                  ->getString(),
        "Campaign plain title completed!");
    EXPECT_FALSE(windows->isOpen("campaign-menu-plain"));

    windows->closeAllWindows();
    frame();
    // SetUp wrote windows for "carry" and "plain" only, so a campaign called "gone" has no victory
    // window to open. The expected result is a logged warning, with the call returning normally.
    makeCampaigns("[" + wincontrollerstest::campaignJson("gone", 1) + "]");
    wincontrollers::showCampaignWindow(*windows, campaign("gone"), true);
    EXPECT_TRUE(capture.has("warning: ScoreScreen: Did not get a CampaignVictoryController")) << "no such window";
}

} // namespace objectivesscoretest
