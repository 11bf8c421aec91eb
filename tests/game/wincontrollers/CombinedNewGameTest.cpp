// The combined new-game screen over the sample mod's pack (its controls built in code): its rows,
// the level and side boxes as radio buttons, each side's briefing, playing the choice, and the run
// through the pack one scenario after another.
#include "wincontrollers/ScenarioChoiceControllers.h"

#include "core/session/Game.h"
#include "staticmodel/Mod.h"
#include "staticmodel/ScenarioDetails.h"
#include "staticmodel/ScenarioPackList.h"
#include "state/EntityManager.h"
#include "ui/ImageView.h"

#include "ControllerScene.h"

namespace combinednewgametest {

using wincontrollers::CombinedNewGameController;

// Drives the combined new-game controller through the script commands its window would send and
// reads the outcome back from the controls, the session and the players. SetUp builds the named
// controls under root and borrows the mod's first pack, but opens no screen: each test that needs
// one calls open(), so it can prepare settings first. Commands go through run(), which also fails
// the test when the script reports an error. Expected titles, briefings and sides come from
// ScenarioDetails read separately from the same state files, so the tests hold whatever text the
// pack carries.
class CombinedNewGameTest : public wincontrollerstest::ControllerScene {
protected:
    void SetUp() override
    {
        ControllerScene::SetUp();
        list = add<ax::ui::ListView>("scenarioList");
        list->setContentSize(ax::Size(200.0f, 100.0f));
        add<ax::ui::Text>("missionDescription");
        add<ax::ui::Text>("missionTitle");
        add<ax::ui::ImageView>("selectedHighlight");
        for (const char* name : {"check-casual-ai", "check-standard-ai", "check-hard-ai", "check-pro-mode",
                 "check-side-0", "check-side-1"})
            boxes[name] = add<ax::ui::CheckBox>(name);
        add<ax::ui::Text>("label-plays-first-0");
        add<ax::ui::Text>("label-plays-first-1");
        writePlainWindow("start-menu");
        pack = game->mod().getScenarioPackList().at(0);
        ASSERT_NE(pack, nullptr);
        // The tests choose row 1, or expect it to follow row 0, so a pack of one scenario could
        // not serve them.
        ASSERT_GE(pack->scenarioCount(), 2u);
    }
    void TearDown() override
    {
        // The screen's deleter unregisters its commands through the game's command manager and the
        // controller works on controls under root, so it has to go before the base class releases
        // root and takes the game down.
        screen.reset();
        ControllerScene::TearDown();
    }
    // The new controller is built before the assignment deletes the one held in screen. A test
    // that opens the screen twice therefore resets screen first, or two controllers would exist
    // over the same controls for a moment.
    void open()
    {
        screen = openController<CombinedNewGameController>(root, game->mod(), game->blueprints(), game->commands(),
            config(), *windows, game->session(), game->testCommands(), game->timer(), game->sides());
    }
    // The name must be one that SetUp put in boxes: for another, the map's operator[] would add a
    // null pointer and the call would go through it.
    bool selected(const char* name) { return boxes[name]->isSelected(); }

    ax::ui::ListView* list = nullptr;
    std::map<std::string, ax::ui::CheckBox*> boxes;
    const staticmodel::ScenarioPack* pack = nullptr;
    wincontrollerstest::Opened<CombinedNewGameController> screen;
};

TEST_F(CombinedNewGameTest, TitlesAreReadFromTheStartOfTheStateFile)
{
    // writeScenario puts its files under "data/" in the test's folder. With that folder at the
    // front of the search paths, "data/test/a/state.json" is found there.
    ax::FileUtils::getInstance()->addSearchPath(folder.path(), ax::FileUtils::SearchPathPosition::Front);
    writeScenario("test/a/state.json", R"({"title": "First", "entities": [1, {"title": "inner"}]})");
    // The nested title must not be taken for the scenario's own, and the scenario's own is a
    // number, so the answer is empty rather than "inner".
    writeScenario("test/b/state.json", R"({"desc": {"title": "inner"}, "title": 5, "entities": []})");
    // The text ends before the title's value. Such a text gives an empty title, just as the absent
    // file does below.
    writeScenario("test/c/state.json", R"({"title": )");
    EXPECT_EQ(wincontrollers::scenarioTitle("data/test/a/state.json"), "First");
    EXPECT_EQ(wincontrollers::scenarioTitle("data/test/b/state.json"), "");
    EXPECT_EQ(wincontrollers::scenarioTitle("data/test/c/state.json"), "");
    EXPECT_EQ(wincontrollers::scenarioTitle("data/test/missing/state.json"), "");
}

TEST_F(CombinedNewGameTest, OneRowPerScenarioAndTheFirstChosen)
{
    open();
    ASSERT_EQ(screen->rows().size(), pack->scenarioCount());
    for (size_t i = 0; i < pack->scenarioCount(); ++i) {
        const staticmodel::ScenarioDetails details(pack->scenarioPath(i), game->mod().getCampaignList());
        EXPECT_EQ(menuui::findChildText(screen->rows()[i], "label")->getString(), details.title()) << i;
    }
    EXPECT_EQ(screen->selectedPath(), pack->scenarioPath(0));
    EXPECT_TRUE(selected("check-standard-ai"));
    EXPECT_TRUE(selected("check-side-0"));

    // Of the three level boxes checked, only the hard one may stay selected, which shows that
    // choosing one clears the one selected at opening.
    EXPECT_TRUE(run("changeDifficultyLevel(5);"));
    EXPECT_FALSE(selected("check-casual-ai"));
    EXPECT_FALSE(selected("check-standard-ai"));
    EXPECT_TRUE(selected("check-hard-ai"));
    EXPECT_TRUE(run("selectScenario(1);"));
    EXPECT_EQ(screen->selectedPath(), pack->scenarioPath(1));
    // A row past the end is no script error: the command still runs and the choice stays at row 1.
    EXPECT_TRUE(run("selectScenario(99);"));
    EXPECT_EQ(screen->selectedPath(), pack->scenarioPath(1));
}

TEST_F(CombinedNewGameTest, PlayStartsTheBattleWithTheOtherSideToTheComputer)
{
    open();
    // A side of 2 matches neither box, so both are cleared, yet play() must still start a battle.
    // The first side then belongs to the other player.
    EXPECT_TRUE(run("changeDifficultyLevel(0); selectSide(2);"));
    EXPECT_FALSE(selected("check-side-0"));
    EXPECT_FALSE(selected("check-side-1"));
    EXPECT_TRUE(run("play();"));
    ASSERT_TRUE(game->session().isScenarioLoaded());
    const staticmodel::ScenarioDetails details(pack->scenarioPath(0), game->mod().getCampaignList());
    ASSERT_GE(details.sideEntityIds().size(), 2u);
    const uint32_t first = details.sideEntityIds()[0];
    EXPECT_NE(game->players().getLocalPlayer(), first) << "neither box: the second side is the player's";
}

// Each side box shows that side's own briefing, and the battle is played as the side chosen.
TEST_F(CombinedNewGameTest, TheChosenSideIsPlayedWithItsOwnBriefing)
{
    open();
    const staticmodel::ScenarioDetails details(pack->scenarioPath(0), game->mod().getCampaignList());
    const std::vector<uint32_t>& sides = details.sideEntityIds();
    ASSERT_GE(sides.size(), 2u);
    // With equal briefings the checks below would pass even if the text never changed with the
    // side.
    ASSERT_NE(details.description(sides[0]), details.description(sides[1])) << "the sample gives each side its own";
    // Looks the label up and reads it at each call, so every check sees the text left by the
    // latest command.
    const auto shown = [&] { return std::string(menuui::findChildText(root, "missionDescription")->getString()); };
    EXPECT_EQ(shown(), details.description(sides[0])) << "the first side is chosen when the screen opens";
    EXPECT_TRUE(run("selectSide(1);"));
    EXPECT_TRUE(selected("check-side-1"));
    EXPECT_EQ(shown(), details.description(sides[1]));
    EXPECT_TRUE(run("selectSide(0);"));
    EXPECT_EQ(shown(), details.description(sides[0]));
    // Side 0 was chosen just before, so the battle has to take the side set earlier in this same
    // script, not the one from opening.
    EXPECT_TRUE(run("selectSide(1); play();"));
    ASSERT_TRUE(game->session().isScenarioLoaded());
    EXPECT_EQ(game->players().getLocalPlayer(), sides[1]);
}

// "Moves first" stands by the side whose turn the battle opens with, for every scenario of the pack
// and whichever side the person takes: a world that lets the person move first (Quatre Bras) opens
// with the chosen side, another (Ligny) with its own first side. Each choice is played to see.
TEST_F(CombinedNewGameTest, MovesFirstStandsByTheSideThatOpensTheBattleForEitherChoice)
{
    // Both kinds of battle must turn up somewhere in the pack. Without these two flags the test
    // could pass on a pack where the opening side never depends on the choice, or always does.
    bool firstFollowsTheChoice = false;
    bool firstKeepsItsSide = false;
    for (size_t row = 0; row < pack->scenarioCount(); ++row) {
        const staticmodel::ScenarioDetails details(pack->scenarioPath(row), game->mod().getCampaignList());
        const std::vector<uint32_t>& sides = details.sideEntityIds();
        ASSERT_GE(sides.size(), 2u) << row;
        std::vector<uint32_t> openers;
        for (size_t chosen = 0; chosen < 2; ++chosen) {
            SCOPED_TRACE("scenario " + std::to_string(row) + ", side " + std::to_string(chosen));
            open();
            EXPECT_TRUE(run("selectScenario(" + std::to_string(row) + "); selectSide(" + std::to_string(chosen) + ");"));
            // Holds the indexes of the visible labels. Exactly one is required, because shown[0]
            // then picks the side that is compared with the battle's.
            std::vector<size_t> shown;
            for (size_t k = 0; k < 2; ++k) {
                const ax::ui::Text* label = menuui::findChildText(root, "label-plays-first-" + std::to_string(k));
                ASSERT_NE(label, nullptr);
                if (label->isVisible())
                    shown.push_back(k);
            }
            ASSERT_EQ(shown.size(), 1u) << "one side is said to move first";
            EXPECT_TRUE(run("play();"));
            ASSERT_TRUE(game->session().isScenarioLoaded());
            EXPECT_EQ(game->players().getLocalPlayer(), sides[chosen]);
            EXPECT_EQ(game->entities().phasingSide(), sides[shown[0]]) << "the battle opens with the side shown";
            openers.push_back(game->entities().phasingSide());
            // Closing the battle here means that the next round's isScenarioLoaded() can only be
            // true through that round's own play().
            game->session().closeScenario();
            screen.reset();
        }
        // openers has one side for each choice, in order. With sides 10 and 20, openers 10 then 20
        // mean the first move follows the choice, while 10 then 10 mean it stays with one side. A
        // failed assertion above leaves the test, so both entries exist here.
        firstFollowsTheChoice = firstFollowsTheChoice || openers[0] != openers[1];
        firstKeepsItsSide = firstKeepsItsSide || openers[0] == openers[1];
    }
    EXPECT_TRUE(firstFollowsTheChoice) << "the sample has a battle that opens with the person's side";
    EXPECT_TRUE(firstKeepsItsSide) << "and one that opens with the same side whoever plays it";
}

// The rows' titles are in the mod's general font, whose name already holds its folder, and the
// highlight stands in the chosen row, behind its title, so that it moves with the row.
TEST_F(CombinedNewGameTest, TheRowsTakeTheModsFontAndTheHighlightMovesWithTheChosenRow)
{
    open();
    ASSERT_GE(screen->rows().size(), 2u);
    EXPECT_EQ(menuui::findChildText(screen->rows()[0], "label")->getFontName(), game->mod().getGeneralUIFont());
    auto* highlight = menuui::findChildImageView(root, "selectedHighlight");
    ASSERT_NE(highlight, nullptr);
    // Going from row 0 to row 1 makes the highlight change its parent, which a single choice would
    // not show.
    for (const uint32_t row : {0u, 1u}) {
        SCOPED_TRACE(row);
        EXPECT_TRUE(run("selectScenario(" + std::to_string(row) + ");"));
        ax::ui::Widget* chosen = screen->rows()[row];
        ASSERT_EQ(highlight->getParent(), chosen);
        // Among children of one parent the lower local order is drawn first, so the highlight lies
        // behind the title.
        EXPECT_LT(highlight->getLocalZOrder(), menuui::findChildText(chosen, "label")->getLocalZOrder());
        // The highlight's position is relative to its row, so both corners are turned into world
        // coordinates before they are compared. The bottoms must match, while the highlight begins
        // further left than the row.
        const ax::Vec2 corner = highlight->convertToWorldSpace(ax::Vec2::ZERO);
        const ax::Vec2 rowCorner = chosen->convertToWorldSpace(ax::Vec2::ZERO);
        EXPECT_FLOAT_EQ(corner.y, rowCorner.y);
        EXPECT_LT(corner.x, rowCorner.x);
    }
    EXPECT_EQ(list->getItems().size(), pack->scenarioCount()) << "the highlight is not one of the rows";
}

// The settings never ask for the unattended run ("auto-start-next-scenario" reads false), so the
// run is started here directly.
TEST_F(CombinedNewGameTest, AnUnattendedRunPlaysThePackThrough)
{
    // The run continues from this setting, so it has to be written before startAutomaticRun():
    // with scenario 0 as the last played, scenario 1 is chosen.
    config().setString("last-loaded-scenario", pack->scenarioPath(0));
    open();
    screen->startAutomaticRun();
    EXPECT_EQ(screen->selectedPath(), pack->scenarioPath(1)) << "the one after the last played";
    // The start is delayed by a count of frames: after nine nothing is loaded yet, and the tenth
    // loads the battle.
    for (int i = 0; i < 9; ++i)
        frame();
    EXPECT_FALSE(game->session().isScenarioLoaded());
    frame();
    EXPECT_TRUE(game->session().isScenarioLoaded());
    game->session().closeScenario();
    screen.reset();

    config().setString("last-loaded-scenario", "elsewhere/state.json");
    open();
    screen->startAutomaticRun();
    EXPECT_EQ(game->timer().pendingFrameTimers(), 0u) << "not a data path: nothing";
    screen.reset();

    // Nothing follows the pack's last scenario, so the run reports its end in the log and leaves
    // no timer waiting.
    config().setString("last-loaded-scenario", pack->scenarioPath(pack->scenarioCount() - 1));
    open();
    screen->startAutomaticRun();
    EXPECT_TRUE(capture.contains("Auto-load test finished"));
    EXPECT_EQ(game->timer().pendingFrameTimers(), 0u);
}

} // namespace combinednewgametest
