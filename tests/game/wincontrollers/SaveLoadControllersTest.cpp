// The save and load windows over the headless game: the slots as a fresh installation and a saved
// game show them, saving and loading through the slot commands, and files that are not games.
#include "wincontrollers/SaveLoadControllers.h"

#include "core/session/Game.h"
#include "staticmodel/Campaign.h"
#include "staticmodel/CampaignList.h"
#include "staticmodel/ScenarioDetails.h"
#include "staticmodel/SideSpec.h"
#include "state/SaveFiles.h"
#include "ui/ImageView.h"
#include "utils/Files.h"

#include <fstream>

#include "ControllerScene.h"

namespace saveloadcontrollerstest {

using wincontrollers::LoadGameController;
using wincontrollers::SaveGameController;

// Relative path with its leading "data/". startGame, findScenarioCampaign and ScenarioDetails are
// given this form, and getScenarioPath hands it back unchanged, so one constant serves as both
// input and expected value.
const char* const kQuatreBras = "data/data-packs/core/scenarios/standard/quatre-bras/state.json";

// A slot window: panel, texts, slot button, label and the cloud row for slots 1 to 4; `compact`
// leaves the detail panels out.
std::string slotsWindow(const std::string& name, const char* panelWord, const char* command, bool compact)
{
    using menuui::test::node;
    // The slot number is the link between controls: row 3 holds "panelSave3", "textTurn3",
    // "buttonLocal3" and so on. A control left out of this XML is simply not there for the
    // controller, which is how the compact variant is made.
    std::string children;
    for (int n = 1; n <= 4; ++n) {
        const std::string s = std::to_string(n);
        // Rows run downwards in steps of 60, so slot 1 sits at y 190 and slot 4 at y 10. Panels
        // are 50 high, which leaves a gap of 10 between neighbours.
        const float y = 250.0f - 60.0f * static_cast<float>(n);
        if (!compact)
            children += node("ImageViewObjectData", panelWord + s, 100, y, 300, 50);
        for (const char* text : {"textScenarioTitle", "textCampaign", "textSide", "textTurn", "textDifficulty"}) {
            if (!compact)
                children += node("TextObjectData", text + s, 110, y, 100, 20);
        }
        children += node("TextObjectData", "textLocal" + s, 10, y, 80, 20);
        // The button's script is the command with its slot as argument, for example
        // "saveGameLocal(3);". The tests run the same text directly, so they can also reach a slot
        // whose button is disabled.
        children += node("ButtonObjectData", "buttonLocal" + s, 10, y, 80, 40, std::string(command) + "(" + s + ");",
            " TouchEnable=\"True\"");
        // The cloud controls carry no script. They are in the layout so that a test can check that
        // the load window hides them.
        children += node("ButtonObjectData", "buttonCloud" + s, 400, y, 60, 40);
        children += node("TextObjectData", "textCloud" + s, 400, y, 60, 20);
    }
    return menuui::test::windowXml(name, children);
}

// Fixture with both slot windows in their full form and plain windows beside them. A test that
// wants another form of a window writes that layout again before it shows the window.
class SaveLoadControllersTest : public wincontrollerstest::ControllerScene {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, since the calls below build on what it prepares.
        // "main-menu" and "message" need layouts because the tests watch whether saving closes the
        // one and opens the other.
        ControllerScene::SetUp();
        useProgramControllers();
        writeLayout("save-game", slotsWindow("save-game", "panelSave", "saveGameLocal", false));
        writeLayout("load-game", slotsWindow("load-game", "panelLoad", "loadGameLocal", false));
        writePlainWindow("message");
        writePlainWindow("main-menu");
        writePlainWindow("map-overlay");
    }
    // Starts the scenario with an empty campaign id, so it counts as a battle chosen on its own.
    // The callback writes to a local variable by reference, so the answer has to arrive before
    // startGame returns; a start that has not answered by then reads as false.
    bool startQuatreBras()
    {
        bool ok = false;
        game->session().startGame(kQuatreBras, "", state::StartOptions(), [&](bool outcome) { ok = outcome; });
        return ok;
    }
    ax::Node* window(const std::string& name) { return windows->controllerOf(name)->getRootNode(); }
    // A missing label gives "<missing>" instead of an empty string, so a test that expects ""
    // fails when the control itself is absent. The parameter hides the method of the same name,
    // hence the explicit this.
    std::string text(const std::string& window, const std::string& name)
    {
        ax::ui::Text* label = menuui::findChildText(this->window(window), name);
        return label != nullptr ? std::string(label->getString()) : "<missing>";
    }
};

TEST_F(SaveLoadControllersTest, SlotFilesAndLevelNames)
{
    EXPECT_EQ(wincontrollers::localSlotFileName(1), "save_local_1.json");
    EXPECT_EQ(wincontrollers::localSlotFileName(7), "save_local_7.json");
    // Levels 0 to 2 are the playable ones. Level 3 still has a name, "COUNT", while 4 and -1 lie
    // outside the names on either side and give the bracketed fallback text.
    const std::pair<int32_t, const char*> levels[] = {{0, "Casual"}, {1, "Standard"}, {2, "Hard"}, {3, "COUNT"},
        {4, "[Unknown AIDifficulty]"}, {-1, "[Unknown AIDifficulty]"}};
    for (const auto& [level, name] : levels)
        EXPECT_EQ(wincontrollers::slotDifficultyName(level), name) << level;
}

// With no file in a slot its load button is disabled and its detail panel hidden, yet the commands
// can still be run. The load command must then warn and leave both the window and the session as
// they were. Saving is the opposite case: an empty slot has to stay enabled.
TEST_F(SaveLoadControllersTest, AFreshInstallationShowsFourEmptySlotsThatCannotBeLoaded)
{
    windows->showWindow("load-game");
    auto* load = windows->getController<LoadGameController>("load-game");
    ASSERT_NE(load, nullptr);
    for (int n = 1; n <= 4; ++n) {
        const std::string s = std::to_string(n);
        EXPECT_EQ(text("load-game", "textLocal" + s), "Local " + s);
        EXPECT_FALSE(menuui::findChildImageView(window("load-game"), "panelLoad" + s)->isVisible());
        EXPECT_FALSE(menuui::findChildButton(window("load-game"), "buttonLocal" + s)->isEnabled());
        EXPECT_FALSE(menuui::findChildButton(window("load-game"), "buttonCloud" + s)->isVisible());
        EXPECT_FALSE(menuui::findChildText(window("load-game"), "textCloud" + s)->isVisible());
    }
    EXPECT_TRUE(run("loadGameCloud(1);"));
    EXPECT_TRUE(run("loadGameLocal(2);"));
    EXPECT_TRUE(capture.has("warning: Load: 'save_local_2.json' does not exist"));
    EXPECT_TRUE(windows->isOpen("load-game")) << "the window stays";
    EXPECT_FALSE(game->session().isScenarioLoaded());

    windows->showWindow("save-game");
    for (int n = 1; n <= 4; ++n)
        EXPECT_TRUE(menuui::findChildButton(window("save-game"), "buttonLocal" + std::to_string(n))->isEnabled())
            << "an empty slot can be saved into";
}

TEST_F(SaveLoadControllersTest, AFailedSaveSaysSoAndKeepsTheWindowOpen)
{
    // The main menu is opened underneath because a successful save closes it together with the
    // save window. Both still being open afterwards shows that the failed save did not take that
    // path.
    windows->showWindow("main-menu");
    windows->showWindow("save-game");
    EXPECT_TRUE(run("saveGameLocal(1);")) << "no game is loaded";
    EXPECT_FALSE(state::savedGameExists("save_local_1.json"));
    EXPECT_TRUE(windows->isOpen("save-game"));
    EXPECT_TRUE(windows->isOpen("main-menu"));
    EXPECT_TRUE(windows->isOpen("message"));
    EXPECT_TRUE(capture.has("warning: Save: 'save_local_1.json' was not written"));
}

// A slot names the kind of battle its saved game records: a campaign's battle as "Campaign", one
// chosen on its own by its kind, even when a campaign also holds its scenario.
TEST_F(SaveLoadControllersTest, ASlotNamesTheKindOfBattleItsSavedGameRecords)
{
    // The scenario must belong to a campaign, or the later cases would prove nothing: they show
    // that the recorded kind decides the text even where a campaign could be found. The assertion
    // also guards the use of holder->first below.
    const auto holder = game->mod().getCampaignList().findScenarioCampaign(kQuatreBras);
    ASSERT_TRUE(holder.has_value());
    struct Case {
        const char* kind;
        std::string campaignId;
        const char* shown;
    } cases[] = {
        {core::battlekind::kCampaign, holder->first->getUniqueId(), "Campaign"},
        {core::battlekind::kQuickBattle, "", "Quick Battle"},
        {core::battlekind::kArmyBuilder, "", "Army Builder"},
    };
    // Each round saves over slot 2, so the load window has to show the newest file and not the
    // text of the round before. Closing the windows and the scenario at the end gives the next
    // start an empty session.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        state::StartOptions options;
        options.kind = c.kind;
        bool ok = false;
        game->session().startGame(kQuatreBras, c.campaignId, options, [&](bool outcome) { ok = outcome; });
        ASSERT_TRUE(ok);
        windows->showWindow("main-menu");
        windows->showWindow("save-game");
        EXPECT_TRUE(run("saveGameLocal(2);"));
        windows->showWindow("load-game");
        EXPECT_EQ(text("load-game", "textCampaign2"), c.shown);
        windows->closeAllWindows();
        game->session().closeScenario();
    }
}

TEST_F(SaveLoadControllersTest, ASavedGameShowsInItsSlotAndLoadsFromIt)
{
    ASSERT_TRUE(startQuatreBras());
    windows->showWindow("main-menu");
    windows->showWindow("save-game");
    // A successful save writes the file and closes the save window and the main menu beneath it,
    // the reverse of the failed save above.
    EXPECT_TRUE(run("saveGameLocal(3);"));
    EXPECT_TRUE(state::savedGameExists("save_local_3.json"));
    EXPECT_FALSE(windows->isOpen("save-game"));
    EXPECT_FALSE(windows->isOpen("main-menu"));
    frame();

    windows->showWindow("load-game");
    // The expected title and side are read from the scenario itself, so the test compares the slot
    // with the game's data and does not depend on the wording in the sample mod.
    const staticmodel::ScenarioDetails scenario(kQuatreBras, game->mod().getCampaignList());
    EXPECT_EQ(text("load-game", "textLocal3"), "Local 3");
    EXPECT_EQ(text("load-game", "textScenarioTitle3"), scenario.title());
    EXPECT_EQ(text("load-game", "textCampaign3"), "")
        << "a battle started on its own, though Quatre Bras also opens the sample campaign";
    EXPECT_EQ(text("load-game", "textTurn3"), "Turn 1");
    EXPECT_EQ(text("load-game", "textDifficulty3"), "Standard") << "no computer side records a level";
    const staticmodel::SideSpec* side = game->sides().get(scenario.phasingSideCode());
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(text("load-game", "textSide3"), side->displayName);
    EXPECT_TRUE(menuui::findChildButton(window("load-game"), "buttonLocal3")->isEnabled());
    EXPECT_FALSE(menuui::findChildButton(window("load-game"), "buttonLocal1")->isEnabled());

    // The scenario is closed first; otherwise isScenarioLoaded would still be true from the start
    // of the test and the load would prove nothing.
    game->session().closeScenario();
    EXPECT_TRUE(run("loadGameLocal(3);"));
    EXPECT_TRUE(game->session().isScenarioLoaded());
    EXPECT_EQ(game->session().getScenarioPath(), kQuatreBras);
}

TEST_F(SaveLoadControllersTest, ACompactLayoutNamesTheStartingScenarioUnderTheLabel)
{
    ASSERT_TRUE(startQuatreBras());
    // Saving through the session skips the save window, so just the file in slot 2 is set up. The
    // compact layout then replaces the one from SetUp, and this has to happen before the window is
    // first shown.
    ASSERT_EQ(game->session().saveGame("save_local_2.json"), core::Session::SaveOutcome::Written);
    writeLayout("load-game", slotsWindow("load-game", "panelLoad", "loadGameLocal", true));
    windows->showWindow("load-game");
    const staticmodel::ScenarioDetails scenario(kQuatreBras, game->mod().getCampaignList());
    // Without a separate title control the scenario title goes on a second line of the slot label.
    // Slot 1 has no file, so its label stays a single line.
    EXPECT_EQ(text("load-game", "textLocal2"), "Local 2\n" + scenario.title());
    EXPECT_EQ(text("load-game", "textLocal1"), "Local 1");
}

TEST_F(SaveLoadControllersTest, SlotFilesThatAreNoGamesAreWarnedOfNotFatal)
{
    // An output stream does not create folders. Without this call the writes would fail silently
    // and the slots would look empty instead of unreadable.
    vdl::utils::makeDirectory(state::savedGamesFolder());
    // Four ways to be unreadable: an empty file, text that is not JSON, valid JSON that is an
    // array, and an object whose title is a number instead of text.
    const std::pair<uint32_t, const char*> files[] = {{1, ""}, {2, "not json"}, {3, "[1, 2]"}, {4, "{\"title\": 5}"}};
    // The stream is a temporary, so it is closed at the end of the statement and the contents are
    // on file before the window reads them.
    for (const auto& [slot, contents] : files)
        std::ofstream(state::savedGamePath(wincontrollers::localSlotFileName(slot))) << contents;
    windows->showWindow("load-game");
    for (const auto& [slot, contents] : files) {
        const std::string file = wincontrollers::localSlotFileName(slot);
        EXPECT_TRUE(capture.has("warning: Save slot " + std::to_string(slot) + ": '" + file +
                                "' holds no saved game that can be read"))
            << contents;
        // The button depends on the file being there, not on its contents: a slot with an
        // unreadable file stays enabled, and the failure comes when it is loaded.
        EXPECT_TRUE(menuui::findChildButton(window("load-game"), "buttonLocal" + std::to_string(slot))->isEnabled());
    }
    EXPECT_TRUE(run("loadGameLocal(2);"));
    EXPECT_FALSE(game->session().isScenarioLoaded());
    frame();
    EXPECT_TRUE(windows->isOpen("load-game")) << "a failed load shows the window again";
}

} // namespace saveloadcontrollerstest
