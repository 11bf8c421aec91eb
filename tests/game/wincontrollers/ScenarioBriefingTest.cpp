// The road from a scenario menu through the level choice and the briefing to a started battle:
// which sides the computer takes, the level and loss-smoothing choices carried on, the automatic
// forces handed back, and scenarios without a title or a description.
#include "wincontrollers/ChooseDifficultyController.h"
#include "wincontrollers/ScenarioBriefingController.h"
#include "wincontrollers/ScenarioChoiceControllers.h"

#include "core/session/Game.h"
#include "staticmodel/Campaign.h"
#include "ui/CheckBox.h"
#include "ui/ScrollView.h"

#include "ControllerScene.h"

namespace scenariobriefingtest {

using components::AIDifficulty;
using wincontrollers::ChooseDifficultyController;
using wincontrollers::ScenarioBriefingController;

// Entities are listed as a number followed by that entity's components, which makes the sides 1, 2
// and 3. With 2 and 3 in "aiSides", side 1 is left to the player. Its description stands second in
// "desc", so a briefing that merely took the first entry would show the wrong text.
const char* const kThreeSides = R"({"title": "Three Sides", "desc": [{"for": 3, "text": "Hold the ford."},
    {"for": 1, "text": "Take the ford."}], "aiSides": [2, 3],
    "entities": [1, {"Side": {"code": "fr"}}, 2, {"Side": {"code": "gb"}}, 3, {"Side": {"code": "pr"}}]})";
// Given without the leading "data/", as the choice commands expect it; the session reports the
// path with the prefix added. The constant of the same name in the save and load tests includes
// it.
const char* const kQuatreBras = "data-packs/core/scenarios/standard/quatre-bras/state.json";

// Fixture with a three-sided scenario of its own and small layouts for each window on the way to a
// battle. The tests enter this road at different points, either through a menu command or by
// handing a scenario straight to a controller.
class ScenarioBriefingTest : public wincontrollerstest::ControllerScene {
protected:
    void SetUp() override
    {
        ControllerScene::SetUp();
        useProgramControllers();
        // Written below the data folder: the commands name it "test/three/state.json", and
        // ScenarioDetails opens the same file as "data/test/three/state.json".
        writeScenario("test/three/state.json", kThreeSides);
        using menuui::test::node;
        writeLayout("scenario-briefing",
            menuui::test::windowXml("scenario-briefing",
                node("TextObjectData", "titleLabel", 10, 280, 300, 30) +
                    node("ScrollViewObjectData", "scroll", 10, 40, 300, 200, "", "",
                        node("TextObjectData", "descriptionLabel", 0, 0, 300, 20)) +
                    node("SliderObjectData", "mainSlider", 320, 40, 20, 200)));
        writeLayout("choose-difficulty-level",
            menuui::test::windowXml("choose-difficulty-level",
                node("CheckBoxObjectData", "check-disable-loss-smoothing", 10, 10, 30, 30) +
                    node("TextObjectData", "alreadyCompletedText", 10, 60, 300, 40)));
        // This variant has neither the check box nor the completed text, yet
        // ChooseDifficultyController serves it too, so the controller has to cope with both being
        // absent.
        writeLayout("choose-difficulty-level-army-builder",
            menuui::test::windowXml("choose-difficulty-level-army-builder", ""));
        writeLayout("scenario-menu-test", menuui::test::windowXml("scenario-menu-test", ""));
        writePlainWindow("start-menu");
    }
    // Looks the controller up afresh on every call, so it belongs after the step that opens the
    // briefing. Tests that open it by command check the result against null before using it.
    ScenarioBriefingController* briefing()
    {
        return windows->getController<ScenarioBriefingController>("scenario-briefing");
    }
    std::string text(const std::string& window, const std::string& name)
    {
        ax::ui::Text* label = menuui::findChildText(windows->controllerOf(window)->getRootNode(), name);
        return label != nullptr ? std::string(label->getString()) : "<missing>";
    }
};

TEST_F(ScenarioBriefingTest, TheComputerTakesTheSidesTheScenarioOrCampaignGivesIt)
{
    const staticmodel::ScenarioDetails details("data/test/three/state.json", game->mod().getCampaignList());
    staticmodel::CampaignValues values;
    // A campaign scenario is matched by folder and state name together: "test/three/" and "state"
    // stand for "test/three/state.json". The human side is 2, which the scenario itself gives to
    // the computer, so the cases show which of the two wins.
    values.dir = "test/three/";
    staticmodel::CampaignScenario entry;
    entry.state = "state";
    entry.humanSide = 2;
    values.scenarios.push_back(entry);
    const staticmodel::Campaign campaign(values);
    // This campaign has another folder and no scenarios, so the lookup finds no entry. The result
    // is no computer sides and no levels at all, without falling back on the scenario's own
    // "aiSides".
    staticmodel::CampaignValues otherValues;
    otherValues.dir = "test/other/";
    const staticmodel::Campaign other(otherValues);
    using Levels = std::map<uint32_t, AIDifficulty>;
    // One row gives the inputs and the two results, which are not the same thing. In an unattended
    // run the player's side gets a level in `levels` but stays out of `computer`: without a
    // campaign side 1 plays at Hard, the others at Casual, and `computer` is still 2 and 3. The
    // level passed in does not alter this, as the rows with 1 and 2 show.
    struct Case {
        const char* what;
        const staticmodel::Campaign* campaign;
        int32_t level;
        bool autoStart;
        std::set<uint32_t> computer;
        Levels levels;
    } cases[] = {
        {"the scenario's computer sides at Hard", nullptr, 2, false, {2, 3},
            {{2, AIDifficulty::Hard}, {3, AIDifficulty::Hard}}},
        {"an unattended run: the player's side too, at Hard", nullptr, 1, true, {2, 3},
            {{1, AIDifficulty::Hard}, {2, AIDifficulty::Casual}, {3, AIDifficulty::Casual}}},
        {"a campaign: every side but its human side", &campaign, 1, false, {1, 3},
            {{1, AIDifficulty::Standard}, {3, AIDifficulty::Standard}}},
        {"a campaign's unattended run", &campaign, 2, true, {1, 3},
            {{1, AIDifficulty::Casual}, {2, AIDifficulty::Hard}, {3, AIDifficulty::Casual}}},
        {"a campaign without this scenario", &other, 2, false, {}, {}},
    };
    for (const Case& c : cases) {
        // The fifth argument is true in each case and comes back as turnFlag, whatever the
        // campaign, level or autoStart.
        const state::StartOptions options = wincontrollers::briefingStartOptions(details, "test/three/state.json",
            c.campaign, c.level, true, c.autoStart);
        EXPECT_EQ(options.computerSides, c.computer) << c.what;
        EXPECT_EQ(options.participants, c.levels) << c.what;
        EXPECT_TRUE(options.turnFlag) << c.what;
    }
}

TEST_F(ScenarioBriefingTest, TheBriefingShowsThePlayersDescriptionAndStartsTheScenario)
{
    // The menu is opened first so that there is a window to go back to: backFromScenarioBriefing
    // closes the briefing and this one has to be open again.
    windows->showWindow("scenario-menu-test");
    EXPECT_TRUE(run("chooseStandaloneScenario(\"test/three/state.json\");"));
    ASSERT_NE(briefing(), nullptr);
    // A scenario chosen on its own skips the level choice, so the briefing starts with the
    // standard level.
    EXPECT_EQ(briefing()->difficulty(), wincontrollers::kStandard);
    EXPECT_EQ(text("scenario-briefing", "titleLabel"), "Three Sides");
    EXPECT_EQ(text("scenario-briefing", "descriptionLabel"), "Take the ford.") << "side 1 is the player's";
    EXPECT_FALSE(menuui::findChildSlider(windows->controllerOf("scenario-briefing")->getRootNode(), "mainSlider")
                     ->isVisible());

    EXPECT_TRUE(run("backFromScenarioBriefing();"));
    EXPECT_FALSE(windows->isOpen("scenario-briefing"));
    EXPECT_TRUE(windows->isOpen("scenario-menu-test"));
    frame();

    // The second choice goes through to the battle. A start that succeeds closes both the briefing
    // and the menu below it, and the loaded path gains the "data/" prefix.
    EXPECT_TRUE(run(std::string("chooseStandaloneScenario(\"") + kQuatreBras + "\");"));
    EXPECT_TRUE(run("playScenario();"));
    EXPECT_TRUE(game->session().isScenarioLoaded());
    EXPECT_EQ(game->session().getScenarioPath(), std::string("data/") + kQuatreBras);
    EXPECT_FALSE(windows->isOpen("scenario-briefing"));
    EXPECT_FALSE(windows->isOpen("scenario-menu-test"));
    EXPECT_TRUE(capture.has(std::string("info: Play scenario ") + kQuatreBras));
    frame();

    // A game is running: the next start is refused and the start menu comes back.
    windows->showWindow("scenario-briefing");
    // Handing the scenario to the controller directly replaces the way through a menu. The
    // scenario itself is sound, so the running game is what stands in the way of this start.
    briefing()->setScenario("test/three/state.json", nullptr, wincontrollers::kHard, false);
    EXPECT_TRUE(run("playScenario();"));
    EXPECT_TRUE(windows->isOpen("start-menu"));
}

TEST_F(ScenarioBriefingTest, AScenarioWithoutTitleOrDescriptionShowsEmptyTexts)
{
    writeScenario("test/bare/state.json", R"({"entities": [1, {"Side": {"code": "fr"}}]})");
    writeScenario("test/broken/state.json", "{\"title\": ");
    // Three causes with one outcome: a readable file without a title, JSON cut off in the middle,
    // and no file at all. The warning contains the path, so each round finds its own message and
    // not that of the round before.
    for (const char* path : {"test/bare/state.json", "test/broken/state.json", "test/missing/state.json"}) {
        windows->showWindow("scenario-briefing");
        briefing()->setScenario(path, nullptr, wincontrollers::kStandard, false);
        EXPECT_EQ(text("scenario-briefing", "titleLabel"), "") << path;
        EXPECT_EQ(text("scenario-briefing", "descriptionLabel"), "") << path;
        EXPECT_TRUE(capture.has(std::string("warning: ScenarioBriefing: '") + path + "' has no title")) << path;
    }
}

TEST_F(ScenarioBriefingTest, TheLevelChoiceOpensTheBriefingWithTheLevelAndLossSmoothing)
{
    windows->showWindow("choose-difficulty-level");
    auto* choice = windows->getController<ChooseDifficultyController>("choose-difficulty-level");
    ASSERT_NE(choice, nullptr);
    choice->setScenario("test/three/state.json", nullptr);
    EXPECT_EQ(text("choose-difficulty-level", "alreadyCompletedText"), "") << "no campaign";

    // The valid indices are 0 to 2. Index 3 is the first one past the end: it is warned of, and no
    // briefing opens.
    EXPECT_TRUE(run("chooseDifficulty(3);"));
    EXPECT_TRUE(capture.has("warning: Invalid difficulty index 3"));
    EXPECT_FALSE(windows->isOpen("scenario-briefing"));

    // Setting the box from code does not raise its click event, so the choice has to pick up the
    // state when the level is chosen. Afterwards it is found in two places: in the briefing and in
    // the stored setting.
    menuui::findChildCheckBox(windows->controllerOf("choose-difficulty-level")->getRootNode(),
        "check-disable-loss-smoothing")
        ->setSelected(true);
    EXPECT_TRUE(run("chooseDifficulty(2);"));
    ASSERT_NE(briefing(), nullptr);
    EXPECT_EQ(briefing()->scenarioPath(), "test/three/state.json");
    EXPECT_EQ(briefing()->difficulty(), wincontrollers::kHard);
    EXPECT_TRUE(briefing()->lossSmoothingOff());
    EXPECT_TRUE(config().getBool("disable-loss-smoothing"));
    EXPECT_TRUE(windows->isOpen("choose-difficulty-level")) << "it stays under the briefing";

    // The window is closed and opened again so that the box is filled from the stored setting. The
    // tick must still be there without anyone setting it.
    windows->closeAllWindows();
    frame();
    windows->showWindow("choose-difficulty-level");
    EXPECT_TRUE(menuui::findChildCheckBox(windows->controllerOf("choose-difficulty-level")->getRootNode(),
        "check-disable-loss-smoothing")
                    ->isSelected());
}

TEST_F(ScenarioBriefingTest, ForcesOfAGameNotStartedGoBackToTheLevelChoice)
{
    windows->showWindow("choose-difficulty-level-army-builder");
    auto* choice = windows->getController<ChooseDifficultyController>("choose-difficulty-level-army-builder");
    ASSERT_NE(choice, nullptr);
    choice->setScenario("test/three/state.json", nullptr);
    // Both sets of units are empty, and still they count as held forces: holdsForces tells whether
    // forces were handed over, not whether they contain units.
    choice->setForces(armies::CarriedUnits{}, armies::CarriedUnits{}, "autosave.json");
    // The forces are handed over, not shared: once the briefing holds them the level choice does
    // not. Going back without starting returns them, and without that the second choice of level
    // would open a briefing with no forces.
    EXPECT_TRUE(run("chooseDifficulty(0);"));
    ASSERT_NE(briefing(), nullptr);
    EXPECT_TRUE(briefing()->holdsForces());
    EXPECT_FALSE(choice->holdsForces());
    EXPECT_TRUE(run("backFromScenarioBriefing();"));
    frame();
    EXPECT_TRUE(choice->holdsForces()) << "a second choice of level passes them on again";
    EXPECT_TRUE(run("chooseDifficulty(1);"));
    EXPECT_TRUE(briefing()->holdsForces());
}

} // namespace scenariobriefingtest
