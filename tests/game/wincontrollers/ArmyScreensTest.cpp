// The army builder's windows over their sample layouts: the armies list (rows, restrictions,
// deletion, names that cannot be file names, the Force Builder upload), the editor, the new-army
// and computer-army pickers, the play screen and the scenario and map choice that start the game.
#include "wincontrollers/ArmiesListController.h"
#include "wincontrollers/ArmiesPlayControllers.h"
#include "wincontrollers/ArmyBuilderScenarioControllers.h"
#include "wincontrollers/EditArmyController.h"
#include "wincontrollers/NewArmyController.h"

#include "armies/ArmySpec.h"
#include "armies/ArmySpecChoice.h"
#include "net/PlayerContent.h"
#include "core/session/Game.h"
#include "utils/Files.h"
#include "utils/MessageCatalogue.h"

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/ListView.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"

#include "ControllerScene.h"
#include "SampleLayouts.h"
#include "game/staticmodel/StaticModelFixtures.h"
#include "support/FakeService.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <set>
#include <sstream>

namespace armyscreenstest {

using wincontrollers::ArmiesListController;
using wincontrollers::ArmiesPlayController;
using wincontrollers::ChooseAIArmyController;
using wincontrollers::ChooseArmyBuilderScenarioController;
using wincontrollers::ChooseMapController;
using wincontrollers::EditArmyController;
using wincontrollers::NewArmyController;

// SetUp compiles a layout for each of these. The last two are not army windows: refusals and
// confirmations open the message window, and the start menu is what a failed start of a game would
// leave open.
constexpr const char* kArmyWindows[] = {"armies-list", "edit-army", "new-army", "choose-ai-army", "armies-play",
    "choose-army-builder-scenario", "choose-map", "message", "start-menu"};

// Fixture for the army windows: real controllers over the sample layouts, with army files written
// into the player's local folder. A test usually writes its files, opens a window with open(),
// acts through the controller or through run() with a command line, and then reads labels, open
// windows and the files on disk. Army files have to be written before the list opens, or be
// followed by refreshList().
class ArmyScreensTest : public wincontrollerstest::ControllerScene {
protected:
    void SetUp() override
    {
        ControllerScene::SetUp();
        useProgramControllers();
        for (const char* window : kArmyWindows)
            useSampleLayout(window);
    }
    void TearDown() override
    {
        // Windows close first, then HTTP answers still outstanding are delivered, and only then
        // does the base class take its scene down. That way a late answer arrives while the rest
        // of the fixture still stands.
        if (windows != nullptr) // a test may have torn its window manager down
            windows->closeAllWindows();
        wincontrollerstest::deliverHttpAnswers();
        ControllerScene::TearDown();
    }
    // The sample mod's layout of `window`, compiled.
    void useSampleLayout(const std::string& window)
    {
        // An assertion in a helper returns from the helper alone. With no layout text this window
        // is skipped and recorded as a failure, while SetUp carries on with the next one.
        const std::string xml = wincontrollerstest::sampleLayoutXml(window);
        ASSERT_FALSE(xml.empty()) << window;
        writeLayout(window, xml);
    }
    // File names are appended straight to this, so the trailing slash has to stay.
    std::string armiesFolder() { return game->playerContent().getLocalFolder() + "armies/"; }
    // An army file of the sample specification `spec` ("napoleonic/gb"), `states` in group order.
    void writeArmy(const std::string& name, const std::string& spec, int maxPoints, const std::vector<int>& states)
    {
        // An output stream does not create missing folders; without this the write would fail
        // without a word.
        std::filesystem::create_directories(armiesFolder());
        std::string state;
        // Groups are matched by position, as every entry carries the same name. A value of 0
        // leaves the group out, 1 deploys it and 2 holds it in reserve. For example {1, 0, 2}
        // deploys the first group, leaves out the second and reserves the third; an empty vector
        // writes an empty state list.
        for (size_t i = 0; i < states.size(); ++i)
            state += (i ? "," : "") + std::string(R"({"name": "g", "value": )") + std::to_string(states[i]) + "}";
        // The stream is a temporary, so the file is flushed and closed by the end of this
        // statement and a list opened next reads all of it. Nothing is validated or escaped here,
        // which lets tests write armies that break the rules.
        std::ofstream(armiesFolder() + name + ".json")
            << R"({"spec": ")" << spec << R"(", "maxPointsSize": )" << maxPoints << R"(, "state": [)" << state << "]}";
    }
    // Looks at the disk and not at any list, so it shows whether a deletion or a save really
    // happened.
    bool armyExists(const std::string& name) { return vdl::utils::fileExists(armiesFolder() + name + ".json"); }
    template <typename T>
    T* open(const std::string& window)
    {
        // The window has to be shown before its controller can be asked for. The pointer belongs
        // to the window, so a test that closes its windows between rounds opens a new one instead
        // of keeping the old pointer.
        windows->showWindow(window);
        return windows->getController<T>(window);
    }
    std::string text(const std::string& window, const std::string& name)
    {
        // The window must be open when this is called. A label that is not found gives a marker
        // text, so a comparison fails with something readable instead of a null pointer being
        // followed.
        ax::ui::Text* label = menuui::findChildText(windows->controllerOf(window)->getRootNode(), name);
        return label != nullptr ? std::string(label->getString()) : "<missing>";
    }
    std::string messageShown()
    {
        // An empty result means that no message window is open. A message left from an earlier
        // step would be read as the new one, so tests that loop close it before each action.
        return windows->isOpen("message") ? text("message", "titleLabel") : std::string();
    }
    // Relies on the sample mod holding this specification, since the result is dereferenced at
    // once. Tests take names and costs from it, so that they follow the sample's data instead of
    // repeating its numbers.
    const armies::ArmySpec& gb() { return *game->armySpecs().getSpec("napoleonic/gb"); }
    // Group points of the British specification.
    int32_t groupPoints(int32_t index) { return gb().groupAt(index)->points; }
};

TEST_F(ArmyScreensTest, TheListShowsEachArmyFileWithItsEraAndPointsInNameOrder)
{
    // Written in the opposite order to the one expected, so the names can only match if the list
    // sorts them.
    writeArmy("Wellington", "napoleonic/gb", 200, {1, 1, 1, 0, 0, 2, 0, 0, 0});
    writeArmy("Alpha", "napoleonic/gb", 100, {1, 1, 0, 0, 0, 2, 0, 0, 0});
    std::ofstream(armiesFolder() + "Broken.json") << "{ not json";
    auto* list = open<ArmiesListController>("armies-list");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->names(), (std::vector<std::string>{"Alpha", "Broken", "Wellington"}));
    ASSERT_EQ(list->rows().size(), 3u);
    const auto textOf = [](ax::ui::Widget* widget) { return std::string(static_cast<ax::ui::Text*>(widget)->getString()); };
    // The groups with a state other than 0. Group 5 is only held in reserve (state 2), yet its
    // points count like those of a deployed group.
    const int32_t used = groupPoints(0) + groupPoints(1) + groupPoints(2) + groupPoints(5);
    // Within a row, cell 1 is the era, 2 the points used and allowed, and 3 the name. Row 2 is
    // Wellington, the last in name order.
    EXPECT_EQ(textOf(list->rows()[2][2]), std::to_string(used) + "/200");
    EXPECT_EQ(textOf(list->rows()[2][1]), "The Hundred Days, 1815");
    EXPECT_EQ(textOf(list->rows()[2][3]), "Wellington");
    EXPECT_EQ(textOf(list->rows()[1][3]), "Broken");
    EXPECT_EQ(textOf(list->rows()[1][2]), "") << "an unreadable army gets only its name";
    const float rowHeight = list->rows()[0][3]->getContentSize().height;
    // Y grows upwards, so the first row stands one row height above the second.
    EXPECT_FLOAT_EQ(list->rows()[0][3]->getPositionY() - list->rows()[1][3]->getPositionY(), rowHeight);
    EXPECT_TRUE(list->rows()[0][6]->isVisible());
}

// A list that goes without being closed (its window manager torn down) takes back the callback it
// gave the player content: a synchronisation that ends later calls nothing of it.
TEST_F(ArmyScreensTest, TheListTakesBackItsSyncCallbackWhenItGoesWithoutClosing)
{
    ASSERT_NE(open<ArmiesListController>("armies-list"), nullptr);
    windows.reset();
    // Refused at once by the client: the delete chain ends at once too.
    game->playerContent().queueDelete("notes/gone.txt");
    // The queue is empty again as soon as the call returns, so a callback left behind by the
    // destroyed list would already have been called by now.
    EXPECT_TRUE(game->playerContent().deletions().empty());
}

TEST_F(ArmyScreensTest, WithoutArmiesNoRowShowsAndTheContentIsAsHighAsTheView)
{
    auto* list = open<ArmiesListController>("armies-list");
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->rows().empty());
    auto* view = menuui::findChildScrollView(list->getRootNode(), "mainScrollView");
    // Equal heights mean that there is nothing to scroll.
    EXPECT_FLOAT_EQ(view->getInnerContainerSize().height, view->getContentSize().height);
    // The layout's own row stays in the tree and is hidden, which is why it can still be found by
    // name here.
    EXPECT_FALSE(menuui::findChildText(list->getRootNode(), "armyNameText")->isVisible());
}

// Hundreds of armies make only the rows the view shows; scrolled to the end, the rows made show the
// last armies, each slot naming the army it shows.
TEST_F(ArmyScreensTest, ALongListMakesOnlyTheRowsInViewAndScrollsToItsEnd)
{
    for (int i = 0; i < 300; ++i) {
        char name[16];
        // Three padded digits keep name order the same as number order, so Army 000 is at the top
        // and Army 299 at the end. The longest name takes 8 characters and its terminator, well
        // within the 16.
        std::snprintf(name, sizeof name, "Army %03d", i);
        writeArmy(name, "napoleonic/gb", 100, {1, 1, 0, 0, 0, 2, 0, 0, 0});
    }
    auto* list = open<ArmiesListController>("armies-list");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->names().size(), 300u);
    auto* view = menuui::findChildScrollView(list->getRootNode(), "mainScrollView");
    const float rowHeight = menuui::findChildText(list->getRootNode(), "armyNameText")->getContentSize().height;
    // The rows that fit, rounded down, plus one for a row cut off at the edge. A view 330 high
    // with rows of 50, for instance, would give 6 + 1 = 7.
    const size_t inView = static_cast<size_t>(view->getContentSize().height / rowHeight) + 1;
    EXPECT_GE(list->rows().size(), inView);
    EXPECT_LE(list->rows().size(), inView + 4) << "rows are made for the view, not for every army";
    // Collects the names that can be seen, and checks on the way that each row widget shows the
    // army it claims to. Here k numbers the widgets made, while rowOf(k) is the index of the army
    // in names(); once the list has scrolled the two differ.
    const auto shownNames = [&] {
        std::set<std::string> names;
        for (size_t k = 0; k < list->rows().size(); ++k) {
            auto* name = static_cast<ax::ui::Text*>(list->rows()[k][3]);
            // A spare row may be hidden, and then its text and its army index mean nothing.
            if (!name->isVisible())
                continue;
            EXPECT_EQ(name->getString(), list->names()[list->rowOf(k)]) << k;
            names.insert(name->getString());
        }
        return names;
    };
    EXPECT_EQ(shownNames().count("Army 000"), 1u);
    // With Y growing upwards, an inner container at zero has its bottom on the view's bottom,
    // which is the end of the list. The position is set without any touch, so update() is called
    // by hand to give the rows their new armies.
    view->setInnerContainerPosition(ax::Vec2::ZERO);
    list->update(0.0f);
    const std::set<std::string> atEnd = shownNames();
    EXPECT_EQ(atEnd.count("Army 299"), 1u);
    EXPECT_EQ(atEnd.count("Army 000"), 0u);
    // Scrolling reuses the rows there are, so the bound from before still holds.
    EXPECT_LE(list->rows().size(), inView + 4);
    // The last row's buttons use the army it shows.
    for (size_t k = 0; k < list->rows().size(); ++k)
        if (list->rowOf(k) == 299)
            EXPECT_EQ(static_cast<ax::ui::Text*>(list->rows()[k][3])->getString(), "Army 299");
}

TEST_F(ArmyScreensTest, RestrictionLinesAndTheArmiesTheyHide)
{
    writeArmy("Small", "napoleonic/gb", 100, {1, 1, 0, 0, 0, 2, 0, 0, 0});
    writeArmy("Large", "napoleonic/gb", 150, {1, 1, 0, 0, 0, 2, 0, 0, 0});
    writeArmy("French", "napoleonic/fr", 100, {});
    // One set of restrictions with the text, the height and the armies it should lead to. The
    // restrictions are given as nation, era and points.
    struct Case {
        armies::ForceBuilderRestrictions restrictions;
        const char* lines;
        float y;
        std::vector<std::string> shown;
    };
    // The points are an upper limit, and 0 means none: 100 hides only Large, while 150 lets in all
    // three armies. Each line after the first lowers the text by 33, so two lines sit at -33 and
    // three at -66. The era appears by its code when no size is given or when no army
    // specification has it, and otherwise under its full name.
    const Case cases[] = {
        {{"", "", 100}, "Force Size: 100", 0.0f, {"French", "Small"}},
        {{"gb", "napoleonic", 0}, "Era: napoleonic\nNation: Britain", -33.0f, {"Large", "Small"}},
        {{"", "napoleonic", 150}, "Force Size: 150\nEra: The Hundred Days, 1815", -33.0f, {"French", "Large", "Small"}},
        {{"gb", "napoleonic", 150}, "Force Size: 150\nEra: The Hundred Days, 1815\nNation: Britain", -66.0f,
            {"Large", "Small"}},
        {{"", "medieval", 0}, "Era: medieval", 0.0f, {}},
    };
    auto* list = open<ArmiesListController>("armies-list");
    ASSERT_NE(list, nullptr);
    auto* lines = menuui::findChildText(list->getRootNode(), "pointsTargetText");
    auto* caption = menuui::findChildText(list->getRootNode(), "totalLabel");
    EXPECT_FALSE(lines->isVisible()) << "no restriction, no block";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        // The same open list is used for every case, so each call has to replace the earlier
        // restrictions and not add to them. Large, hidden by the first case, has to come back in
        // the second.
        list->setRestrictions(c.restrictions);
        EXPECT_EQ(lines->getString(), c.lines);
        EXPECT_FLOAT_EQ(lines->getPositionY(), c.y);
        EXPECT_TRUE(lines->isVisible());
        EXPECT_EQ(caption->getString(), "Restrictions:");
        EXPECT_EQ(list->names(), c.shown);
    }
}

TEST_F(ArmyScreensTest, DeletingAsksFirstAndRemovesTheFileOnlyWhenConfirmed)
{
    writeArmy("Guard", "napoleonic/gb", 200, {1, 1, 0, 0, 0, 2, 0, 0, 0});
    auto* list = open<ArmiesListController>("armies-list");
    ASSERT_NE(list, nullptr);
    auto* panel = menuui::findChildLayout(list->getRootNode(), "confirmDeletePanel");
    EXPECT_FALSE(panel->isVisible());
    // The argument is an index into the names shown. The call itself removes nothing; it only puts
    // the question.
    list->deleteArmy(0);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(text("armies-list", "confirmDeleteText"), "Delete 'Guard'?");
    // run() gives the command as text, so the test also covers the command's registration and not
    // just the controller's method.
    run("cancelDelete();");
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(armyExists("Guard"));
    // Cancelling closed the question, so it has to be asked again before it can be confirmed.
    list->deleteArmy(0);
    run("confirmDelete();");
    EXPECT_FALSE(armyExists("Guard"));
    // The list has dropped the name without a refreshList() from the test.
    EXPECT_TRUE(list->names().empty());
}

TEST_F(ArmyScreensTest, OnlyNamesThatCanBeFileNamesAreAccepted)
{
    // Spaces and apostrophes are fine; an empty name, a leading dot and control characters are
    // not. The length of 4 is passed for the last name because a string built from the literal
    // alone would stop before the zero byte and become the valid name nul.
    const std::pair<std::string, bool> cases[] = {{"Guard", true}, {"Wellington's Army 2", true}, {"", false},
        {".hidden", false}, {"..", false}, {"tab\there", false}, {std::string("nul\0", 4), false}};
    for (const auto& [name, accepted] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(wincontrollers::acceptArmyName(*windows, name), accepted);
    }
}

TEST_F(ArmyScreensTest, ANameThatCannotBeAFileNameIsRefusedWithAMessageAndNothingIsTouched)
{
    // The escape ends before the n, which is no hexadecimal digit, so the name holds a single
    // control character. The file system takes such a name, so the army can stand in the list even
    // though no action may use it.
    const std::string bad = "bad\x01name";
    writeArmy(bad, "napoleonic/gb", 200, {1, 1, 0, 0, 0, 2, 0, 0, 0});
    auto* list = open<ArmiesListController>("armies-list");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->names(), (std::vector<std::string>{bad}));
    // One entry for each thing a row can do. Deleting includes the confirmation, so that the
    // file's survival is tested over the whole path and not just up to the question.
    const std::function<void()> actions[] = {
        [&] { list->useArmy(0); },
        [&] { list->editArmy(0); },
        [&] { list->deleteArmy(0); run("confirmDelete();"); },
    };
    for (const auto& action : actions) {
        // Without this the message of the previous action would still be open and would pass for
        // the answer to this one.
        windows->closeWindow("message");
        frame();
        action();
        EXPECT_EQ(messageShown(), "This army's name cannot be used as a file name.");
        EXPECT_TRUE(armyExists(bad));
        EXPECT_FALSE(windows->isOpen("armies-play"));
        EXPECT_FALSE(windows->isOpen("edit-army"));
    }
    // A refused name must not be queued for deletion either, beyond the local file being kept.
    EXPECT_TRUE(game->playerContent().deletions().empty());
}

TEST_F(ArmyScreensTest, UsingAnArmyHandsItToThePlayScreen)
{
    writeArmy("Guard", "napoleonic/gb", 200, {1, 1, 0, 0, 0, 2, 0, 0, 0});
    auto* list = open<ArmiesListController>("armies-list");
    ASSERT_NE(list, nullptr);
    list->useArmy(0);
    auto* play = windows->getController<ArmiesPlayController>("armies-play");
    ASSERT_NE(play, nullptr);
    // A single choice is handed over, the player's own army; the opponent is picked from the play
    // screen.
    ASSERT_EQ(play->choices().size(), 1u);
    EXPECT_EQ(play->choices()[0].armyName, "Guard");
    EXPECT_EQ(play->choices()[0].aiSpecName, "");
    // The choice says 100 although the file's limit is 200. The steps that follow go by the army
    // file: the hot seat test below finds 200 in the restrictions, and the computer's force gets
    // the human army's own size.
    EXPECT_EQ(play->choices()[0].maxPointsSize, 100);
    EXPECT_TRUE(menuui::findChildButton(play->getRootNode(), "playAIButton")->isVisible());
    EXPECT_TRUE(menuui::findChildButton(play->getRootNode(), "playHotSeatButton")->isVisible())
        << "a second player's army may be picked";
    EXPECT_FALSE(menuui::findChildButton(play->getRootNode(), "issueChallengeButton")->isVisible())
        << "nobody is logged in";
    EXPECT_EQ(text("armies-play", "armyNameText"), "Guard");
}

// An army file the editor would not have made is not played as bought: Use says what is wrong,
// for the person to mend it in the editor, and nothing goes on towards a battle.
TEST_F(ArmyScreensTest, AnArmyThatBreaksItsArmyRulesIsRefusedAtUse)
{
    // Wellington, 1st Brigade, Guards, Highland, Rifles, Militia (reserve only), Dragoons, Lancers, Artillery.
    const int32_t overLimit = groupPoints(0) + groupPoints(1) + groupPoints(4) + groupPoints(5) + groupPoints(8);
    // Each case breaks a rule, and the text is the middle of the message shown. The first breaks
    // several, as it also deploys the Militia, and so fixes that the alternatives are reported
    // first. The fourth is over its limit by exactly one point. A limit of 0 makes the whole file
    // count as unreadable, although its states are those of a legal army.
    const struct {
        std::vector<int> states;
        int limit;
        std::string says;
    } cases[] = {
        {{1, 1, 1, 1, 1, 1, 1, 1, 1}, 60,
            "it takes both 'Guards Brigade' and 'Highland Brigade', which are alternatives"},
        {{1, 1, 0, 0, 0, 1, 0, 0, 0}, 200, "it deploys 'Militia', which may only be held in reserve"},
        {{1, 0, 0, 0, 0, 2, 0, 0, 0}, 200, "it leaves out '1st Brigade', which every army of its kind takes"},
        {{1, 1, 0, 0, 1, 2, 0, 0, 1}, overLimit - 1,
            "it costs " + std::to_string(overLimit) + " points and its limit allows " + std::to_string(overLimit - 1)},
        {{1, 1, 0, 0, 0, 2, 0, 0, 0}, 0, "its file cannot be read"},
    };
    auto* list = open<ArmiesListController>("armies-list");
    ASSERT_NE(list, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        writeArmy("Hostile", "napoleonic/gb", c.limit, c.states);
        // The file was rewritten under the same name while the list was open, so the list has to
        // read the folder again.
        list->refreshList();
        windows->closeWindow("message");
        frame();
        list->useArmy(0);
        EXPECT_EQ(messageShown(), "'Hostile' cannot be played: " + c.says + ". Edit it to mend it.");
        EXPECT_FALSE(windows->isOpen("armies-play"));
    }
    // The same groups as in the fourth case with one point more allowed, so a single point
    // separates the refused army from the one played. It also shows that the refusals above left
    // the list usable.
    writeArmy("Hostile", "napoleonic/gb", overLimit, {1, 1, 0, 0, 1, 2, 0, 0, 1});
    list->refreshList();
    windows->closeWindow("message");
    frame();
    list->useArmy(0);
    EXPECT_EQ(messageShown(), "");
    EXPECT_TRUE(windows->isOpen("armies-play")) << "at its limit it is played";
}

// Hot seat from one army: the list asks for the second player's, of the first's era and size; Back
// gives the second pick up; the second pick hands both armies to the play screen.
TEST_F(ArmyScreensTest, HotSeatFromOneArmyAsksTheListForTheSecondPlayers)
{
    writeArmy("Guard", "napoleonic/gb", 200, {1, 1, 0, 0, 0, 2, 0, 0, 0});
    writeArmy("Nord", "napoleonic/fr", 200, {1, 1});
    auto* list = open<ArmiesListController>("armies-list");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->names(), (std::vector<std::string>{"Guard", "Nord"}));
    const std::string title = text("armies-list", "titleLabel");
    list->useArmy(0);
    run("playHotSeat();");
    // The play screen gives way to the list, which now remembers the first army and waits for the
    // second.
    EXPECT_FALSE(windows->isOpen("armies-play"));
    ASSERT_TRUE(windows->isOpen("armies-list"));
    EXPECT_EQ(list->firstPlayerArmy(), "Guard");
    EXPECT_EQ(text("armies-list", "titleLabel"), "Choose Second Player's Force");
    // This is the limit in Guard's file, not the points its groups add up to.
    EXPECT_EQ(list->restrictions().points, 200);

    list->back();
    EXPECT_TRUE(windows->isOpen("armies-list")) << "Back gives up the second pick, not the list";
    EXPECT_EQ(list->firstPlayerArmy(), "");
    EXPECT_EQ(text("armies-list", "titleLabel"), title);
    // In the person's language, as every title is. The catalogue is process-wide: the text
    // translates to itself again after.
    vdl::utils::MessageCatalogue::parse("msgid \"Choose Second Player's Force\"\nmsgstr \"Zweite Armee wählen\"\n");
    list->useArmy(0);
    run("playHotSeat();");
    EXPECT_EQ(text("armies-list", "titleLabel"), "Zweite Armee wählen");
    vdl::utils::MessageCatalogue::parse(
        "msgid \"Choose Second Player's Force\"\nmsgstr \"Choose Second Player's Force\"\n");
    list->back();

    list->useArmy(0);
    run("playHotSeat();");
    // The same call as for the first army, but with a first player's army remembered it completes
    // the pair. Nord is still at index 1, so the restriction to Guard's era and size has kept both
    // armies in the list.
    list->useArmy(1);
    auto* play = windows->getController<ArmiesPlayController>("armies-play");
    ASSERT_NE(play, nullptr);
    ASSERT_EQ(play->choices().size(), 2u);
    EXPECT_EQ(play->choices()[0].armyName, "Guard");
    EXPECT_EQ(play->choices()[1].armyName, "Nord");
    // With both sides taken by people there is no place left for a computer opponent.
    EXPECT_FALSE(menuui::findChildButton(play->getRootNode(), "playAIButton")->isVisible());
    EXPECT_TRUE(menuui::findChildButton(play->getRootNode(), "playHotSeatButton")->isVisible());
}

TEST_F(ArmyScreensTest, TwoArmiesPlayHotSeatOnTwoRows)
{
    writeArmy("A", "napoleonic/gb", 200, {1, 1, 0, 0, 0, 2, 0, 0, 0});
    writeArmy("B", "napoleonic/fr", 200, {});
    auto* play = open<ArmiesPlayController>("armies-play");
    ASSERT_NE(play, nullptr);
    // The choices are set directly, which skips the list and its checks and tests the play screen
    // alone.
    play->setPlayerChoices({{"A", "", 100}, {"B", "", 100}});
    EXPECT_FALSE(menuui::findChildButton(play->getRootNode(), "playAIButton")->isVisible());
    EXPECT_TRUE(menuui::findChildButton(play->getRootNode(), "playHotSeatButton")->isVisible());
    ASSERT_EQ(play->rows().size(), 2u);
    EXPECT_EQ(play->rows()[1].name->getString(), "B");
    // The second row is placed one text height below the first, as in the armies list.
    EXPECT_FLOAT_EQ(play->rows()[0].name->getPositionY() - play->rows()[1].name->getPositionY(),
        play->rows()[0].name->getContentSize().height);
    run("playHotSeat();");
    auto* scenarios = windows->getController<ChooseArmyBuilderScenarioController>("choose-army-builder-scenario");
    ASSERT_NE(scenarios, nullptr);
    // Both choices have to travel on to the scenario window, since the game is started from there
    // and not from the play screen.
    EXPECT_EQ(scenarios->playerChoices().size(), 2u);
    EXPECT_FALSE(scenarios->challengeMode());
}

TEST_F(ArmyScreensTest, TheEditorShowsTheArmyAndATapOverTheLimitChangesNothing)
{
    writeArmy("Guard", "napoleonic/gb", 200, {1, 1, 1, 0, 0, 2, 0, 0, 0});
    auto* editor = open<EditArmyController>("edit-army");
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->loadChoice("Guard"));
    EXPECT_EQ(text("edit-army", "titleText"), "Wellington's Army");
    // A reference into the editor, so every togglePart() below shows through it. It must not be
    // used after newChoice(), which gives the editor another choice; the test then takes a new
    // reference.
    const armies::ArmySpecChoice& choice = *editor->choice();
    EXPECT_EQ(text("edit-army", "pointsUsedText"), std::to_string(choice.points()) + " / 200");
    // Wellington is not optional and no alternative: his button is disabled and reads "Selected".
    const auto& rows = editor->rows();
    // A part's number is not its row number, because a part can fill several rows. statusRows()
    // gives the row that carries the part's button, and that index is then used on rows().
    const auto status = [&](int32_t part) { return rows[static_cast<size_t>(editor->statusRows()[static_cast<size_t>(part)])].status; };
    EXPECT_FALSE(status(0)->isEnabled());
    EXPECT_EQ(status(0)->getTitleText(), "Selected");
    EXPECT_TRUE(status(3)->isEnabled());
    EXPECT_EQ(status(3)->getTitleText(), "?");
    // Dropping a part and taking it back is a pick within the limit: it needs no word.
    editor->togglePart(2);
    // Group 2 starts as taken, so the first call drops it and this one buys it back, ending in
    // state 1.
    editor->togglePart(2);
    EXPECT_EQ(choice.stateAt(2), 1);
    EXPECT_EQ(messageShown(), "") << "a pick within the limit needs no word";
    // The alternatives (Guards or Highlanders): the second's title says it is the first's
    // alternative; taking it drops the first, and a word says which.
    const auto titleOf = [&](int32_t part) {
        // Not every row has a title, so those without one are passed over; the first titled row of
        // the part decides.
        for (const auto& row : rows)
            if (row.title != nullptr && row.part == part)
                return std::string(row.title->getString());
        return std::string("<no title>");
    };
    EXPECT_EQ(titleOf(2), "Guards Brigade");
    EXPECT_EQ(titleOf(3), "or Highland Brigade");
    // Group 3 can be bought only by giving up group 2, so one call changes two states and two
    // buttons.
    editor->togglePart(3);
    EXPECT_EQ(choice.stateAt(3), 1);
    EXPECT_EQ(choice.stateAt(2), 0);
    EXPECT_EQ(status(2)->getTitleText(), "?");
    EXPECT_EQ(status(3)->getTitleText(), "Selected");
    EXPECT_EQ(messageShown(), "'Highland Brigade' replaces 'Guards Brigade': an army takes only one of them.");
    windows->closeWindow("message");
    frame();
    // A part the limit cannot hold leaves every state and the points text as they were.
    std::vector<int32_t> before = choice.state();
    const std::string pointsBefore = text("edit-army", "pointsUsedText");
    int32_t refused = -1;
    // Looks for the first group not yet taken whose cost would carry the army past 200. The second
    // half of the condition ends the loop once one is found.
    for (int32_t part = 0; part < gb().groupCount() && refused < 0; ++part)
        if (choice.stateAt(part) == 0 && choice.points() + groupPoints(part) > 200)
            refused = part;
    // With 200 points such a group need not exist, so this check depends on the sample's costs.
    // The army of 50 further down requires one.
    if (refused >= 0) {
        editor->togglePart(refused);
        EXPECT_EQ(choice.state(), before);
        EXPECT_EQ(text("edit-army", "pointsUsedText"), pointsBefore);
    }
    EXPECT_EQ(editor->lineCount(), 2u) << "one line in each run of two alternatives";
    // On a small army a pick over the limit is refused with a word that says what it costs and
    // what is left.
    editor->newChoice(gb(), 50);
    const armies::ArmySpecChoice& small = *editor->choice();
    int32_t over = -1;
    // The same search against a limit of 50, and this time the test fails if it finds nothing.
    for (int32_t part = 0; part < gb().groupCount() && over < 0; ++part)
        if (small.stateAt(part) == 0 && small.points() + groupPoints(part) > 50)
            over = part;
    ASSERT_GE(over, 0);
    const std::vector<int32_t> smallBefore = small.state();
    editor->togglePart(over);
    EXPECT_EQ(small.state(), smallBefore);
    // The points left can be worked out after the refused pick, since it changed nothing. An army
    // that has used 30 would read 20 of 50 left.
    EXPECT_EQ(messageShown(), "Not enough points for '" + gb().groupAt(over)->name + "': it costs " +
            std::to_string(groupPoints(over)) + " and " + std::to_string(50 - small.points()) + " of 50 are left.");
}

// Every column of the editor's rows has a head: a text between the rows and the army's title, over
// the column's left edge (the rows' name, count, cost and status button).
TEST_F(ArmyScreensTest, EachColumnOfTheEditorHasAHeadBetweenTheTitleAndTheRows)
{
    writeArmy("Guard", "napoleonic/gb", 200, {1, 1, 1, 0, 0, 2, 0, 0, 0});
    auto* editor = open<EditArmyController>("edit-army");
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->loadChoice("Guard"));
    ax::Node* root = windows->controllerOf("edit-army")->getRootNode();
    auto* rows = menuui::findChildScrollView(root, "mainScrollView");
    ax::ui::Text* title = menuui::findChildText(root, "titleText");
    ASSERT_NE(rows, nullptr);
    ASSERT_NE(title, nullptr);
    // Everything is compared in world coordinates, as the title, the rows and the heads may have
    // different parents. The top of a node is its own height converted, and its bottom is its
    // origin.
    const float rowsTop = rows->convertToWorldSpace(ax::Vec2(0.0f, rows->getContentSize().height)).y;
    const float titleBottom = title->convertToWorldSpace(ax::Vec2::ZERO).y;
    // A node can be visible itself and still not be drawn because an ancestor is hidden, so the
    // whole chain of parents is checked.
    const auto shown = [](const ax::Node* node) {
        for (; node != nullptr; node = node->getParent())
            if (!node->isVisible())
                return false;
        return true;
    };
    std::vector<ax::ui::Text*> heads;
    // Walks the tree below the window's root. It is a std::function because the lambda calls
    // itself and needs a name it can capture.
    std::function<void(ax::Node*)> collect = [&](ax::Node* node) {
        for (ax::Node* child : node->getChildren()) {
            // The rows' own texts must not be taken for heads, so the scroll view is left out with
            // everything in it.
            if (child == rows)
                continue;
            auto* text = dynamic_cast<ax::ui::Text*>(child);
            if (text != nullptr && !text->getString().empty() && shown(text)) {
                const float bottom = text->convertToWorldSpace(ax::Vec2::ZERO).y;
                const float top = text->convertToWorldSpace(ax::Vec2(0.0f, text->getContentSize().height)).y;
                // Only a text that lies wholly between the rows and the title counts as a head;
                // one that overlaps either is ignored.
                if (bottom >= rowsTop && top <= titleBottom)
                    heads.push_back(text);
            }
            collect(child);
        }
    };
    collect(root);
    for (const char* column : {"unitNameText", "unitCountText", "unitCostText", "unitStatusButton"}) {
        SCOPED_TRACE(column);
        // The cast is to the common widget type because the last of the four columns is a button
        // and not a text.
        auto* cell = dynamic_cast<ax::ui::Widget*>(menuui::findChildByName(rows, column));
        ASSERT_NE(cell, nullptr);
        const float left = cell->convertToWorldSpace(ax::Vec2::ZERO).x;
        // A head belongs to a column when it covers the column's left edge, with one unit of
        // tolerance. For a column at 100, a head from 95 to 160 counts, while one that starts at
        // 102 or ends at 101 does not.
        const auto over = [left](ax::ui::Text* head) {
            const float headLeft = head->convertToWorldSpace(ax::Vec2::ZERO).x;
            const float headRight = head->convertToWorldSpace(ax::Vec2(head->getContentSize().width, 0.0f)).x;
            return headLeft <= left + 1.0f && left + 1.0f < headRight;
        };
        // Exactly one is required, so both a column without a head and two heads over the same
        // column fail.
        EXPECT_EQ(std::count_if(heads.begin(), heads.end(), over), 1) << "heads over the column at x " << left;
    }
}

TEST_F(ArmyScreensTest, SavingWritesTheFileAndReturnsToTheList)
{
    // This test writes no army file, which would have made the folder, so it is created here
    // before the editor saves into it.
    std::filesystem::create_directories(armiesFolder());
    auto* editor = open<EditArmyController>("edit-army");
    ASSERT_NE(editor, nullptr);
    editor->newChoice(gb(), 150);
    // A new army is named after its specification's title with a number added, and the file takes
    // that name.
    EXPECT_EQ(editor->choice()->name(), "Wellington's Army 1");
    run("saveArmy();");
    EXPECT_TRUE(armyExists("Wellington's Army 1"));
    EXPECT_EQ(messageShown(), "'Wellington's Army 1' is saved.");
    auto* list = windows->getController<ArmiesListController>("armies-list");
    ASSERT_NE(list, nullptr);
    // The list opened by the save already contains the new army, so the file was written before
    // the list read the folder.
    EXPECT_EQ(list->names(), (std::vector<std::string>{"Wellington's Army 1"}));
}

// Back from the editor with parts bought or dropped since the army was made asks first: Stay keeps
// them in the editor, Leave drops them; with nothing changed (or changed back) it leaves at once.
TEST_F(ArmyScreensTest, BackWithUnsavedPurchasesAsksFirst)
{
    struct Case {
        const char* what;
        int toggles; // of one optional part
        bool asks;
    };
    for (const Case& c : {Case{"nothing bought", 0, false}, Case{"a part bought", 1, true},
             Case{"a part bought and dropped again", 2, false}}) {
        SCOPED_TRACE(c.what);
        // Each round starts afresh with the armies list beneath the editor, so no question or
        // purchase is carried over from the round before.
        windows->closeAllWindows();
        windows->showWindow("armies-list");
        auto* editor = open<EditArmyController>("edit-army");
        ASSERT_NE(editor, nullptr);
        editor->newChoice(gb(), 300);
        int32_t part = -1;
        // Finds a part that can be bought by trying each in turn. A required part or one beyond
        // the limit leaves the state as it was; the first that changes it is kept, and toggling it
        // once more restores the new army.
        for (int32_t i = 0; i < gb().groupCount() && part < 0; ++i) {
            const std::vector<int32_t> before = editor->choice()->state();
            editor->togglePart(i);
            if (editor->choice()->state() != before) {
                part = i;
                editor->togglePart(i);
            }
        }
        ASSERT_GE(part, 0) << "some part can be bought";
        // Confirms that the search has left no trace, as otherwise the round with no purchases
        // would ask as well.
        ASSERT_FALSE(editor->hasUnsavedChanges());
        // One toggle leaves the part bought, two bring back the starting state. The question
        // therefore depends on how the army differs from its start and not on whether anything was
        // touched.
        for (int k = 0; k < c.toggles; ++k)
            editor->togglePart(part);
        // The trial toggles may have raised messages about refused picks.
        windows->closeWindow("message");
        auto* panel = menuui::findChildLayout(editor->getRootNode(), "confirmLeavePanel");
        ASSERT_NE(panel, nullptr);
        run("leaveArmyEditor();");
        if (!c.asks) {
            EXPECT_FALSE(windows->isOpen("edit-army")) << "left at once";
            continue;
        }
        ASSERT_TRUE(windows->isOpen("edit-army"));
        EXPECT_TRUE(panel->isVisible()) << "asked first";
        EXPECT_EQ(text("edit-army", "confirmLeaveText"), "Leave without saving? The changes to this army are lost.");
        run("stayInArmyEditor();");
        EXPECT_FALSE(panel->isVisible());
        EXPECT_TRUE(editor->hasUnsavedChanges()) << "the purchase kept";
        run("leaveArmyEditor();");
        run("leaveArmyEditor();"); // Back or Escape again answers as Stay
        EXPECT_FALSE(panel->isVisible());
        ASSERT_TRUE(windows->isOpen("edit-army"));
        // The call before this one took the question away, so it has to be put a third time before
        // it can be confirmed.
        run("leaveArmyEditor();");
        run("confirmLeaveArmyEditor();");
        EXPECT_FALSE(windows->isOpen("edit-army")) << "left, the purchase dropped";
    }
}

// The sample mod offers 50 to 300 in steps of 25 and selects 150.
TEST_F(ArmyScreensTest, TheNewArmyPickerOffersTheModsSizesOrTheRestrictionAlone)
{
    struct Case {
        int32_t points;
        std::vector<std::string> labels;
        std::string selected;
    };
    // From 50 to 300 in steps of 25 makes (300 - 50) / 25 + 1 = 11 labels. A restriction replaces
    // the whole range with its one size, which is then also the one selected.
    const Case cases[] = {
        {0, {"50", "75", "100", "125", "150", "175", "200", "225", "250", "275", "300"}, "150"},
        {150, {"150"}, "150"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        // The picker accepts only its first setup, so every case needs a new window.
        windows->closeAllWindows();
        frame();
        auto* newArmy = open<NewArmyController>("new-army");
        ASSERT_NE(newArmy, nullptr);
        newArmy->setup({"", "", c.points});
        std::vector<std::string> labels;
        for (ax::ui::Text* label : newArmy->picker().pointsLabels())
            labels.push_back(label->getString());
        EXPECT_EQ(labels, c.labels);
        EXPECT_EQ(std::to_string(newArmy->picker().selectedPointsValue()), c.selected);
        auto* view = menuui::findChildScrollView(newArmy->getRootNode(), "pointsScrollView");
        // The height is made up of nine rows, or the view if that is taller, plus two more. When
        // the nine rows are the taller, that comes to 11 rows, one for each size of the full
        // range.
        const float h = newArmy->picker().pointsLabels()[0]->getContentSize().height;
        // The container is the height of the mod's whole range, restricted or not.
        EXPECT_FLOAT_EQ(view->getInnerContainerSize().height, std::max(9.0f * h, view->getContentSize().height) + 2 * h);
        EXPECT_EQ(newArmy->picker().eraLabels().size(), 1u);
        EXPECT_EQ(newArmy->picker().nations().size(), 3u);
    }
}

TEST_F(ArmyScreensTest, ANationRestrictionLeavesThatNationAloneAndPickingASpecOpensTheEditor)
{
    auto* newArmy = open<NewArmyController>("new-army");
    ASSERT_NE(newArmy, nullptr);
    newArmy->setup({"fr", "", 0});
    ASSERT_EQ(newArmy->picker().nations().size(), 1u);
    EXPECT_EQ(newArmy->picker().nations()[0]->code, "fr");
    // Specifications are offered for the selected nation, so with one nation left its single army
    // is shown without a choice being made.
    ASSERT_EQ(newArmy->picker().specs().size(), 1u);
    EXPECT_TRUE(newArmy->picker().specButtons()[0]->isVisible());
    newArmy->setup({"gb", "", 0});
    EXPECT_EQ(newArmy->picker().nations()[0]->code, "fr") << "set up once";
    // The index counts the specifications on offer. The second setup was ignored, so 0 is still
    // the French one.
    newArmy->chooseSpec(0);
    auto* editor = windows->getController<EditArmyController>("edit-army");
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor->choice(), nullptr);
    EXPECT_EQ(editor->choice()->spec().name(), "napoleonic/fr");
    // No size was picked or restricted, so the army gets the mod's default.
    EXPECT_EQ(editor->choice()->maxPointsSize(), 150);
    EXPECT_TRUE(windows->isOpen("new-army")) << "it stays beneath the editor";
}

TEST_F(ArmyScreensTest, TheComputerForceTakesTheHumanArmysEraAndSize)
{
    writeArmy("Guard", "napoleonic/gb", 150, {1, 1, 0, 0, 0, 2, 0, 0, 0});
    auto* play = open<ArmiesPlayController>("armies-play");
    ASSERT_NE(play, nullptr);
    play->setPlayerChoices({{"Guard", "", 100}});
    run("playAI();");
    auto* chooser = windows->getController<ChooseAIArmyController>("choose-ai-army");
    ASSERT_NE(chooser, nullptr);
    // Only one size is offered, and it is the 150 in Guard's file, not the 100 in the choice set
    // above.
    ASSERT_EQ(chooser->picker().pointsLabels().size(), 1u);
    EXPECT_EQ(chooser->picker().pointsLabels()[0]->getString(), "150");
    ASSERT_FALSE(chooser->picker().specs().empty());
    chooser->chooseSpec(0);
    auto* scenarios = windows->getController<ChooseArmyBuilderScenarioController>("choose-army-builder-scenario");
    ASSERT_NE(scenarios, nullptr);
    ASSERT_EQ(scenarios->playerChoices().size(), 2u);
    // A computer's choice has no army name and carries a specification instead; a person's choice
    // is the other way round. The later windows tell the two kinds apart by this.
    EXPECT_EQ(scenarios->playerChoices()[1].armyName, "");
    EXPECT_EQ(scenarios->playerChoices()[1].aiSpecName, chooser->picker().specs()[0]->name());
    EXPECT_EQ(scenarios->playerChoices()[1].maxPointsSize, 150);
}

TEST_F(ArmyScreensTest, TwoComputerSidesAreChosenInARowWithTheSameSize)
{
    auto* chooser = open<ChooseAIArmyController>("choose-ai-army");
    ASSERT_NE(chooser, nullptr);
    // No human army comes before this, so nothing fixes the size and the chooser has to be used
    // twice.
    chooser->startWithoutPlayers();
    const std::string title = text("choose-ai-army", "titleLabel");
    // Index 2 is the third size on offer: 50, 75, then 100. It is picked once, and both sides are
    // expected to have it at the end.
    chooser->picker().choosePoints(2);
    chooser->chooseSpec(0);
    EXPECT_EQ(text("choose-ai-army", "titleLabel"), "Choose 2nd AI Force");
    EXPECT_TRUE(chooser->choosingSecondAI());
    // During the second pick, Back withdraws the first one and leaves the window open with its
    // earlier title.
    run("backFromChooseAIArmy();");
    EXPECT_EQ(text("choose-ai-army", "titleLabel"), title);
    EXPECT_TRUE(chooser->choices().empty());
    chooser->chooseSpec(0);
    // Another nation is selected before the second pick, since index 0 of the same nation would
    // give both sides the same specification.
    chooser->picker().chooseNation(1);
    chooser->chooseSpec(0);
    auto* scenarios = windows->getController<ChooseArmyBuilderScenarioController>("choose-army-builder-scenario");
    ASSERT_NE(scenarios, nullptr);
    ASSERT_EQ(scenarios->playerChoices().size(), 2u);
    EXPECT_EQ(scenarios->playerChoices()[0].maxPointsSize, 100);
    EXPECT_EQ(scenarios->playerChoices()[1].maxPointsSize, 100);
    EXPECT_NE(scenarios->playerChoices()[0].aiSpecName, scenarios->playerChoices()[1].aiSpecName);
}

TEST_F(ArmyScreensTest, ScenarioKindThenMapStartsTheGameWithTheChoices)
{
    writeArmy("Guard", "napoleonic/gb", 100, {1, 1, 0, 0, 0, 2, 0, 0, 0});
    auto* scenarios = open<ChooseArmyBuilderScenarioController>("choose-army-builder-scenario");
    ASSERT_NE(scenarios, nullptr);
    // The sample's "Rearguard" has no map in any data pack: only the kind that can be played is offered.
    ASSERT_EQ(scenarios->rows().rows.size(), 1u);
    EXPECT_EQ(menuui::findChildText(scenarios->rows().rows[0], "lblTitle")->getString(), "Meeting Engagement");
    EXPECT_EQ(text("choose-army-builder-scenario", "lblDesc"),
        "Two armies march onto the field at the same time. What each holds in reserve marches in from its third turn.");
    // There is one row, so index 1 is out of range and the selection stays where it was.
    scenarios->select(1);
    EXPECT_EQ(scenarios->selectedIndex(), 0);
    scenarios->setPlayerChoices({{"Guard", "", 100}, {"", "napoleonic/fr", 100}});
    run("confirmScenarioChoice();");
    auto* maps = windows->getController<ChooseMapController>("choose-map");
    ASSERT_NE(maps, nullptr);
    // An entry is the data pack's name and the map's, joined by a slash. Together with the kind of
    // scenario they make the path checked below: pack core, kind meeting-engagement, map
    // crossroads.
    EXPECT_EQ(maps->mapEntries(), (std::vector<std::string>{"core/crossroads"}));
    ASSERT_EQ(maps->rows().rows.size(), 1u);
    EXPECT_EQ(menuui::findChildText(maps->rows().rows[0], "lblTitle")->getString(), "Crossroads") << "the map's name";
    EXPECT_EQ(maps->playerChoices().size(), 2u);
    EXPECT_FALSE(text("choose-map", "lblSize").empty());
    run("confirmMapChoice();");
    EXPECT_TRUE(capture.contains("Play scenario data-packs/core/scenarios/meeting-engagement/crossroads/state.json"));
    // The windows are looked at only after a frame has run, once the start has been carried
    // through.
    frame();
    EXPECT_FALSE(windows->isOpen("choose-map")) << "every window closes for the game";
    EXPECT_FALSE(windows->isOpen("start-menu")) << "the start did not fail";
    // The first choice, the player's army, plays the scenario's first side; the computer's the second.
    ASSERT_TRUE(game->session().isScenarioLoaded());
    EXPECT_EQ(game->players().getLocalPlayer(), 1u);
    // The log tells the two sides apart: a named army file for the person and a specification for
    // the computer. A side that the scenario does not have would be logged as well, so its absence
    // is checked too.
    EXPECT_TRUE(capture.contains("Deploying human player army \"Guard\""));
    EXPECT_TRUE(capture.contains("Deploying AI side army"));
    EXPECT_FALSE(capture.contains("No such side"));
}

TEST_F(ArmyScreensTest, NoKindOrNoMapMeansAMessageAndNothingElse)
{
    auto* maps = open<ChooseMapController>("choose-map");
    ASSERT_NE(maps, nullptr);
    // The choice itself is an ordinary one, so only the unknown kind can be the reason for the
    // refusal. The last argument turns on challenge mode.
    maps->setup({{"Guard", "", 100}}, "no-such-kind", true);
    EXPECT_TRUE(maps->mapEntries().empty());
    EXPECT_TRUE(maps->challengeMode());
    run("confirmMapChoice();");
    EXPECT_EQ(messageShown(), "There is no map of this kind to play.");
    // Nothing may be left behind for the next game to pick up, and the window stays open.
    EXPECT_TRUE(game->armySession().nextChoices().empty());
    EXPECT_TRUE(windows->isOpen("choose-map"));
}

} // namespace armyscreenstest

namespace armyscreenstest {

// The sizes offered by mods whose range differs from the sample's; an increment of 0 or less would
// never reach the end of the range, so the minimum is offered alone.
TEST(ArmySizesTest, TheModsRangeTheRestrictionOrTheMinimumAlone)
{
    // The sample mod's file is read as text, and each case changes a few numbers in its own copy.
    // If it cannot be read, the text is empty and the first search for a key fails the test.
    std::ifstream in(vdl::utils::getExecutableDirectory() + "data/mod.json");
    std::stringstream sample;
    sample << in.rdbuf();
    struct Case {
        int increment;
        int32_t restricted;
        std::vector<int32_t> sizes;
    };
    // The smallest size stays at the sample's 50, and the largest is set to 200 below. Steps of 40
    // give 50, 90, 130 and 170, as the next would be 210; the largest size is therefore offered
    // only if a step lands on it. A restriction wins over the range.
    const Case cases[] = {
        {25, 0, {50, 75, 100, 125, 150, 175, 200}},
        {25, 150, {150}},
        {40, 0, {50, 90, 130, 170}},
        {0, 0, {50}},
        {-5, 0, {50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.increment);
        std::string text = sample.str();
        // Replaces whatever stands between the key's colon and the next comma. The key must
        // therefore have a plain number as its value and must not be the last in its object. A
        // missing key ends only this lambda, with the failure recorded.
        const auto set = [&text](const std::string& key, int value) {
            const size_t at = text.find("\"" + key + "\"");
            ASSERT_NE(at, std::string::npos);
            const size_t start = text.find(':', at) + 1;
            const size_t end = text.find(',', start);
            text.replace(start, end - start, " " + std::to_string(value));
        };
        set("maxArmySize", 200);
        set("defaultArmySize", 200);
        set("armySizeIncrement", c.increment);
        // Declared before the mod that is loaded from it, so it also outlives that mod.
        vdl::test::ModText file(text);
        vdl::test::ModFixture mod(file.path());
        EXPECT_EQ(wincontrollers::offeredArmySizes(mod.mod, c.restricted), c.sizes);
    }
}

} // namespace armyscreenstest

namespace armyscreenstest {

// The armies list of a Force Builder challenge over the fake service: the army is uploaded, and
// the service's answer is shown before the run ends.
class ArmyUploadTest : public ArmyScreensTest {
protected:
    // The order of these three matters: the address and the pump are built from the fake service,
    // so it comes first and is destroyed last. All three exist before SetUp runs, so the address
    // is already redirected by then.
    vdl::test::FakeService fake;
    vdl::test::ScopedServiceAddress address{fake};
    vdl::test::FramePump pump{fake};
};

TEST_F(ArmyUploadTest, EachAnswerToTheUploadIsShownAndKnownOnesEndTheRun)
{
    int exits = 0;
    // The real command is swapped for a counter, so the test can see that the run would have ended
    // and go on with the next case.
    game->commands().removeCommand("exit");
    game->commands().registerCommand("exit", [&exits] { ++exits; }, "", this);
    // The game has to keep running its frames while the pump waits for an answer.
    pump.setPerFrame([this] { game->frame(); });
    writeArmy("Guard", "napoleonic/gb", 100, {1, 1, 0, 0, 0, 2, 0, 0, 0});
    struct Case {
        int result;
        const char* message;
        bool exits;
    };
    // The first four results settle the matter, and the run ends after the message. Any result the
    // game does not know, here 7, leaves it running so that the person can try again.
    const Case cases[] = {
        {0, "Uploaded Force successfully.", true},
        {1, "Challenge not found.", true},
        {3, "Challenge already started.", true},
        {14, "Session not found.", true},
        {7, "Could not upload the force. Please try again.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        exits = 0;
        windows->closeAllWindows();
        frame();
        std::string sentForce;
        // The handler refers to this round's variables, so it is set anew in each round before
        // anything is sent.
        fake.setHandler("GameChallenge/uploadforce", [&](const vdl::test::FakeRequest& request) {
            // A request without the field leaves an empty text, which then fails the check on the
            // specification's name instead of throwing inside the handler.
            sentForce = request.fields.count("ForceJSON") ? request.fields.at("ForceJSON") : "";
            return vdl::test::FakeAnswer{200, R"({"result":)" + std::to_string(c.result) + "}"};
        });
        auto* list = open<ArmiesListController>("armies-list");
        ASSERT_NE(list, nullptr);
        // With this set, using an army sends it to the service instead of opening the play screen.
        list->setForceBuilderUpload(true);
        list->useArmy(0);
        ASSERT_TRUE(pump.runUntil([&] { return windows->isOpen("message"); }));
        EXPECT_EQ(messageShown(), c.message);
        EXPECT_NE(sentForce.find("napoleonic/gb"), std::string::npos) << "the army file's text";
        windows->closeWindow("message");
        // The count is read only after the message has been closed and a few frames have run,
        // which gives the exit command time to be carried out.
        ASSERT_TRUE(pump.run(3));
        EXPECT_EQ(exits, c.exits ? 1 : 0);
        EXPECT_TRUE(armyExists("Guard"));
    }
}

// The answer to an upload whose list went meanwhile (without being closed) reaches nothing of it.
TEST_F(ArmyUploadTest, AnUploadAnsweredAfterTheListWentReachesNothing)
{
    pump.setPerFrame([this] { game->frame(); });
    writeArmy("Guard", "napoleonic/gb", 100, {1, 1, 0, 0, 0, 2, 0, 0, 0});
    fake.setHandler("GameChallenge/uploadforce",
        [](const vdl::test::FakeRequest&) { return vdl::test::FakeAnswer{200, R"({"result":7})"}; });
    // The answer is held back, so the upload is still under way when the list is destroyed.
    fake.injectFault("GameChallenge/uploadforce", {vdl::test::FakeFault::Hold, 5});
    auto* list = open<ArmiesListController>("armies-list");
    ASSERT_NE(list, nullptr);
    list->setForceBuilderUpload(true);
    list->useArmy(0);
    // Lets the upload get going before the window manager is taken away.
    ASSERT_TRUE(pump.run(2));
    windows.reset();
    // One request received and none held any more means that the answer has been let go. The three
    // frames after it give the client time to act on it with the list gone.
    ASSERT_TRUE(pump.runUntil([&] { return fake.receivedCount("GameChallenge/uploadforce") == 1 && fake.heldAnswers() == 0; }));
    ASSERT_TRUE(pump.run(3));
    EXPECT_TRUE(armyExists("Guard"));
}

TEST_F(ArmyUploadTest, ADroppedSlowFailedOrGarbledUploadShowsAMessageAndKeepsTheArmy)
{
    pump.setPerFrame([this] { game->frame(); });
    writeArmy("Guard", "napoleonic/gb", 100, {1, 1, 0, 0, 0, 2, 0, 0, 0});
    // Ways for an upload to fail without a usable result, from a dropped connection to an error
    // status. The malformed body has a word where a number belongs and no closing brace.
    const vdl::test::FakeFaultSpec faults[] = {
        {vdl::test::FakeFault::DropBefore},
        {vdl::test::FakeFault::DropAfter},
        {vdl::test::FakeFault::Hold, 30},
        {vdl::test::FakeFault::Status500},
        {vdl::test::FakeFault::Malformed, 0, "{\"result\": \"zero\""},
    };
    for (const auto& fault : faults) {
        SCOPED_TRACE(static_cast<int>(fault.kind));
        windows->closeAllWindows();
        frame();
        fake.injectFault("GameChallenge/uploadforce", fault);
        auto* list = open<ArmiesListController>("armies-list");
        ASSERT_NE(list, nullptr);
        list->setForceBuilderUpload(true);
        list->useArmy(0);
        // Waiting for the message also shows that an upload which fails does end, and does not
        // leave the person without an answer.
        ASSERT_TRUE(pump.runUntil([&] { return windows->isOpen("message"); }));
        // The wording is left open here, since only the fact that something is said matters for
        // these failures.
        EXPECT_FALSE(messageShown().empty());
        EXPECT_TRUE(armyExists("Guard"));
        // The list stays open beneath the message, so the same army can be sent again.
        EXPECT_TRUE(windows->isOpen("armies-list"));
    }
}

} // namespace armyscreenstest
