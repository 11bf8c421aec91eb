// The testers' screen over a scenario tree of the test's own: the folder list (going up within
// data/ only), state files per folder, the details with a computer level per side, the double tap
// and a failed start bringing the screen back.
#include "wincontrollers/TestScenarioController.h"

#include "core/session/Game.h"

#include "ControllerScene.h"

#include <optional>

namespace testscenariotest {

using wincontrollers::TestScenarioController;

// Ids and their components alternate in the entity list, so the sides are entities 1 and 2.
// aiSides names 2, which is why side 2 starts at Standard AI and side 1 without a level.
const char* const kTwoSides = R"({"title": "Bridge", "aiSides": [2],
    "entities": [1, {"Side": {"code": "fr"}}, 2, {"Side": {"code": "gb"}}]})";

class TestScenarioControllerTest : public wincontrollerstest::ControllerScene {
protected:
    void SetUp() override
    {
        ControllerScene::SetUp();
        useProgramControllers();
        // The game has read its mod; the screen's own folders are the test's.
        resources.emplace("VANDREL_RESOURCE_DIR", folder.path());
        root->setContentSize(ax::Size(480.0f, 320.0f));
        writeScenario("scenarios-test/bridge/state.json", kTwoSides);
        writeScenario("scenarios-test/bridge/state-night.json", kTwoSides);
        writeScenario("scenarios-test/empty/notes.txt", "");
        writeScenario("scenarios-test/deeper/more/state.json", kTwoSides);
        writePlainWindow("test-scenario");
    }
    void TearDown() override
    {
        // The screen goes first, as it uses the game's objects; the resource folder is put back
        // before the base fixture is torn down.
        screen.reset();
        resources.reset();
        ControllerScene::TearDown();
    }
    void open()
    {
        screen = openController<TestScenarioController>(root, game->session(), game->commands(), *windows,
            game->blueprints(), game->mod().getCampaignList(), game->mod(), game->armySession(), game->fixedArmies(),
            [this] { return now; });
    }

    std::optional<vdl::test::ScopedEnvironment> resources;
    // The screen's clock. Tests move it by hand, so a double tap does not depend on real time.
    int64_t now = 1000;
    wincontrollerstest::Opened<TestScenarioController> screen;
};

TEST_F(TestScenarioControllerTest, TheFoldersAndTheirStateFiles)
{
    open();
    // A folder holding state files is listed by those files, any other by its name and a slash.
    // The "-" sorts before the ".", so state-night.json precedes state.json. Touching the blank
    // last row does nothing.
    EXPECT_EQ(screen->fileEntries(), (std::vector<std::string>{"..", "bridge/state-night.json", "bridge/state.json",
                                         "deeper/", "empty/", " "}));
    EXPECT_FALSE(screen->playShown());
    screen->fileTouched(" ");
    screen->fileTouched("deeper/");
    EXPECT_EQ(screen->fileEntries(), (std::vector<std::string>{"..", "more/state.json", " "}));
    // The first step leads back from deeper/ to scenarios-test/, the second up to data/.
    screen->fileTouched("..");
    screen->fileTouched("..");
    EXPECT_EQ(screen->currentFolder(), folder.path() + "data/");
    EXPECT_EQ(screen->fileEntries().front(), "scenarios-test/") << "no way above data/";
    // The row is gone from the list, but the text is sent all the same: the folder must hold even
    // then.
    screen->fileTouched("..");
    EXPECT_EQ(screen->currentFolder(), folder.path() + "data/");
}

TEST_F(TestScenarioControllerTest, ASidesLineCyclesItsComputerLevel)
{
    open();
    screen->fileTouched("bridge/state.json");
    EXPECT_EQ(screen->selectedScenario(), "data/scenarios-test/bridge/state.json");
    EXPECT_TRUE(screen->playShown());
    const std::vector<std::string> lines = screen->detailLines();
    // Three lines come before the sides, so side 1 is at index 3 and side 2 at index 4.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "Scenario: data/scenarios-test/bridge/state.json");
    EXPECT_EQ(lines[1], "Bridge");
    EXPECT_EQ(lines[3], "Side 1 'fr' ");
    EXPECT_EQ(lines[4], "Side 2 'gb' Standard AI");
    const char* cycle[] = {"Side 1 'fr' Casual AI", "Side 1 'fr' Standard AI", "Side 1 'fr' Hard AI", "Side 1 'fr' "};
    for (const char* expected : cycle) {
        // The line's present text is passed back each time, since the side is found from that
        // text. After Hard the level is dropped again, which leaves just side 2 in the table.
        screen->detailTouched(screen->detailLines()[3]);
        EXPECT_EQ(screen->detailLines()[3], expected);
    }
    screen->detailTouched("Side x 'fr' ");
    screen->detailTouched("Side 9 'fr' ");
    screen->detailTouched("Bridge");
    EXPECT_EQ(screen->aiTable(), (std::map<uint32_t, int32_t>{{2, 1}}));

    // Another scenario in between starts its table afresh.
    screen->detailTouched(screen->detailLines()[3]);
    screen->fileTouched("bridge/state-night.json");
    // Side 1 had just been raised to Casual, so a table carried over would hold two entries here.
    EXPECT_EQ(screen->aiTable(), (std::map<uint32_t, int32_t>{{2, 1}}));
}

TEST_F(TestScenarioControllerTest, ADoubleTapStartsTheScenarioAndAFailedStartComesBack)
{
    open();
    screen->fileTouched("bridge/state.json");
    // The taps fall at 1000, 1500 and 1600. A gap of 500 is too long, but the late tap counts as
    // the first of a new pair, so the third, 100 later, starts the scenario.
    now += 500;
    screen->fileTouched("bridge/state.json");
    EXPECT_FALSE(windows->isOpen("test-scenario")) << "a slow second tap starts nothing";
    now += 100;
    screen->fileTouched("bridge/state.json");
    EXPECT_TRUE(windows->isOpen("test-scenario")) << "the scenario has no world: the start failed, the screen is back";
}

} // namespace testscenariotest
