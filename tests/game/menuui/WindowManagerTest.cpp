// Loading, stacking and closing windows, the scenes they run in, their variants, the generic keys
// and the wheel.
#include "WindowScene.h"

#include "menuui/KeyDescriptions.h"
#include "menuui/KeyHandler.h"
#include "scripting/CommandManager.h"
#include "ui/Text.h"

#include <algorithm>
#include <cstdio>

namespace menuui::test {

namespace {

// Compares whole notes, so "closing" alone is not found in a list that holds "closing about".
bool contains(const std::vector<std::string>& notes, const std::string& note)
{
    return std::find(notes.begin(), notes.end(), note) != notes.end();
}

} // namespace

using WindowManagerTest = WindowScene;

TEST_F(WindowManagerTest, ShowWindowLoadsTheLayoutIntoTheMenuLayerSizedToTheView)
{
    writePlainWindow("start-menu");
    windows->showWindow("start-menu");
    NotingController* start = controller("start-menu");
    ASSERT_NE(start, nullptr);
    ax::Node* root = start->getRootNode();
    EXPECT_EQ(root->getParent(), menuLayer);
    // The XML helper gives the root the same 480 x 320 as the view, so nothing is stretched or
    // moved here; the test of a smaller layout covers that.
    EXPECT_EQ(root->getContentSize(), director->getVisibleSize());
    EXPECT_EQ(windows->topmostController(), start);
    EXPECT_EQ(windows->currentWindow(), "start-menu");
    EXPECT_TRUE(windows->menuSceneActive());
    EXPECT_FALSE(start->variant) << "no start-menu-small layout";
    EXPECT_TRUE(capture.contains("Loading window: start-menu.lyb"));
}

// A layout drawn for a smaller screen than the view's keeps its frame in the middle of the screen:
// what no edge or fraction places moves by half the room to spare, on the window's ground too;
// what an edge or a fraction places stays where that puts it.
TEST_F(WindowManagerTest, ALayoutForASmallerScreenIsCentredOnTheScreen)
{
    // The positions expected below are worked out for a 480 x 320 view; with another size they
    // would fail for no fault of the layout code.
    ASSERT_EQ(director->getVisibleSize(), ax::Size(kWidth, kHeight));
    const std::string free = node("PanelObjectData", "free", 10, 20, 50, 30);
    // In the 400 wide layout the right edge of this panel is 330 + 50 = 380, which leaves the
    // margin of 20 it also declares. On the 480 wide screen the margin decides x, 480 - 20 - 50 =
    // 410, while y has no edge and moves from 20 to 60.
    const std::string right =
        node("PanelObjectData", "right", 330, 20, 50, 30, "", R"( HorizontalEdge="RightEdge" RightMargin="20")");
    // Just the x position is a fraction: half of 480 gives 240, and the 200 written in Position is
    // not used. The y position is plain, so it moves by the spare 40 from 100 to 140.
    const std::string fraction = "<AbstractNodeData Name=\"fraction\" ctype=\"PanelObjectData\" PositionPercentXEnabled=\"True\">"
                                 "<Size X=\"50\" Y=\"30\"/><Position X=\"200\" Y=\"100\"/><AnchorPoint/>"
                                 "<PrePosition X=\"0.5\" Y=\"0\"/></AbstractNodeData>";
    // The ground takes its whole size from its parent, so it grows to 480 x 320 and stays at the
    // origin. Its child is placed by plain numbers and must still move with the frame, from (100,
    // 50) to (140, 90).
    const std::string ground = "<AbstractNodeData Name=\"ground\" ctype=\"PanelObjectData\" PercentWidthEnabled=\"True\" "
                               "PercentHeightEnabled=\"True\"><Size X=\"400\" Y=\"240\"/><Position X=\"0\" Y=\"0\"/>"
                               "<AnchorPoint/><PreSize X=\"1\" Y=\"1\"/><Children>" +
                               node("PanelObjectData", "onGround", 100, 50, 50, 30) + "</Children></AbstractNodeData>";
    // Written out by hand because windowXml fixes the root at 480 x 320, which would leave no room
    // to spare and nothing to centre.
    writeLayout("small", "<GameFile><Content><Content><ObjectData Name=\"small\" ctype=\"NodeObjectData\">"
                         "<Size X=\"400\" Y=\"240\"/><Children>" +
                             ground + free + right + fraction + "</Children></ObjectData></Content></Content></GameFile>");
    windows->showWindow("small");
    ASSERT_NE(controller("small"), nullptr);
    ax::Node* root = controller("small")->getRootNode();
    struct Case {
        const char* name;
        ax::Vec2 at;
    };
    // 80 x 80 points to spare: 40 each way.
    const Case cases[] = {{"free", {50, 60}}, {"right", {kWidth - 20 - 50, 60}}, {"fraction", {kWidth / 2, 140}},
        {"ground", {0, 0}}, {"onGround", {140, 90}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ax::Node* found = root->getChildByName(c.name);
        // getChildByName looks at direct children alone, and "onGround" lies one level deeper. The
        // ground sits at (0, 0), so a position within it reads the same as one within the root.
        if (found == nullptr)
            found = root->getChildByName("ground")->getChildByName(c.name);
        ASSERT_NE(found, nullptr);
        EXPECT_FLOAT_EQ(found->getPositionX(), c.at.x);
        EXPECT_FLOAT_EQ(found->getPositionY(), c.at.y);
    }
    EXPECT_EQ(root->getChildByName("ground")->getContentSize(), ax::Size(kWidth, kHeight));
}

TEST_F(WindowManagerTest, AMissingOrBrokenLayoutOpensNoWindow)
{
    // Written straight into the folder, since writeLayout compiles its text and fails the test on
    // text that is no layout. The file does exist, which is why its warning differs from that of
    // "nowhere".
    folder.write("layouts/broken.lyb", "not a layout at all");
    struct Case {
        const char* name;
        const char* warning;
    } cases[] = {
        {"nowhere", "warning: Window file does not exist: nowhere.lyb"},
        {"broken", "warning: Window 'broken' was not opened: its layout broken.lyb built nothing"},
    };
    for (const Case& c : cases) {
        windows->showWindow(c.name);
        EXPECT_FALSE(windows->isOpen(c.name)) << c.name;
        EXPECT_TRUE(capture.has(c.warning)) << c.name;
    }
    // A failed load must not leave a root behind in the layer, not even an empty one.
    EXPECT_EQ(menuLayer->getChildrenCount(), 0u);
    // The counts did not move: a menu window opened now switches nothing.
    writePlainWindow("about");
    windows->showWindow("about");
    EXPECT_TRUE(windows->menuSceneActive());
}

// Showing a window that is already open neither raises it nor loads it on top again, but the key
// bindings are still handed over once more.
TEST_F(WindowManagerTest, ReshowingAnOpenWindowKeepsItsPlaceInTheStack)
{
    writePlainWindow("first");
    writePlainWindow("second");
    windows->showWindow("first");
    windows->showWindow("second");
    const int32_t order = controller("first")->order;
    // Compared as a difference, because the two windows opened above have already moved this
    // counter.
    const int updates = keys.windowUpdates;
    windows->showWindow("first");
    EXPECT_EQ(controller("first")->order, order);
    EXPECT_EQ(windows->topmostController(), controller("second"));
    EXPECT_EQ(keys.windowUpdates, updates + 1) << "the topmost window's keys are applied again";
    EXPECT_LT(controller("first")->order, controller("second")->order);
}

// switchWindow works as a toggle when its argument names the current window, so one command can
// both open and close the same window.
TEST_F(WindowManagerTest, SwitchingToTheCurrentWindowClosesIt)
{
    writePlainWindow("settings");
    windows->showWindow("settings");
    windows->switchWindow("settings");
    EXPECT_FALSE(windows->isOpen("settings"));
    EXPECT_TRUE(contains(notes, "closing settings"));
}

TEST_F(WindowManagerTest, SwitchWindowOpensTheNewWindowAndClosesTheCurrentOne)
{
    writePlainWindow("start-menu");
    writePlainWindow("about");
    windows->showWindow("start-menu");
    windows->switchWindow("about");
    EXPECT_TRUE(windows->isOpen("about"));
    EXPECT_FALSE(windows->isOpen("start-menu"));
    EXPECT_TRUE(windows->menuSceneActive());
}

// Closing has two stages. The close itself notifies the controller and drops the commands and
// timers it owns; the controller object lives on until the next update, so code of its own that
// asked for the close can still return into it.
TEST_F(WindowManagerTest, ControllersAreDestroyedAFrameAfterTheirWindowCloses)
{
    writePlainWindow("about");
    windows->showWindow("about");
    NotingController* about = controller("about");
    // The controller is passed as the owner, here and in both timers. That pointer is what ties
    // them to the window, and the close removes them by it.
    game->commands().registerCommand("ownedByAbout", [this] { notes.push_back("ran"); }, "", about);
    // No game frame runs in this test, so the timers cannot come due by themselves; if they are no
    // longer pending, the close removed them.
    game->timer().addFrameTimer(2, [this] { notes.push_back("timer ran"); }, about);
    game->timer().addFrameTimerCommand(2, "ownedByAbout();", about);
    windows->closeWindow("about");
    EXPECT_EQ(game->timer().pendingFrameTimers(), 0u) << "the window's frame timers went with it";
    EXPECT_EQ(notes, (std::vector<std::string>{"closing about"}));
    std::string error;
    // The result is not checked, as the command is gone by now; what counts is that the callback
    // adds no "ran" note.
    game->commands().runText("ownedByAbout();", error);
    EXPECT_EQ(notes, (std::vector<std::string>{"closing about"})) << "the command went with its owner";
    // Called directly instead of through frame(), so that the manager alone moves on. The pointer
    // taken above must not be used after this call.
    windows->update(0.016f);
    EXPECT_EQ(notes, (std::vector<std::string>{"closing about", "destroyed about"}));
    // Closing what is not open, or nothing, does nothing.
    windows->closeWindow("about");
    windows->closeWindow("");
    EXPECT_EQ(notes.size(), 2u);
}

// The windows are opened in the reverse of their name order, so a walk in opening order would give
// the other list. Comparing the full list also shows that one frame updates each window once.
TEST_F(WindowManagerTest, UpdateCallsEveryOpenControllerInNameOrder)
{
    writePlainWindow("b-window");
    writePlainWindow("a-window");
    windows->showWindow("b-window");
    windows->showWindow("a-window");
    notes.clear();
    frame();
    EXPECT_EQ(notes, (std::vector<std::string>{"update a-window", "update b-window"}));
}

TEST_F(WindowManagerTest, HudWindowsRunInTheMapSceneAndHideOneAnother)
{
    // The sample mod lists these among its HUD windows.
    for (const char* name : {"unit-panel", "map-overlay-notch", "map-overlay-mobile"})
        writePlainWindow(name);
    windows->showWindow("unit-panel");
    // Showing a HUD window is enough to switch from the menu scene to the map scene; no separate
    // call is needed.
    EXPECT_FALSE(windows->menuSceneActive());
    EXPECT_EQ(controller("unit-panel")->getRootNode()->getParent(), hudLayer);
    windows->showWindow("map-overlay-notch");
    windows->showWindow("map-overlay-mobile");
    // The window shown last hides the earlier ones, which stay open and merely turn invisible.
    EXPECT_FALSE(controller("unit-panel")->getRootNode()->isVisible());
    EXPECT_FALSE(controller("map-overlay-notch")->getRootNode()->isVisible());
    EXPECT_TRUE(controller("map-overlay-mobile")->getRootNode()->isVisible());
    // Closing one of three leaves the other two hidden; closing another shows the last.
    windows->closeWindow("map-overlay-mobile");
    EXPECT_FALSE(controller("unit-panel")->getRootNode()->isVisible());
    EXPECT_FALSE(controller("map-overlay-notch")->getRootNode()->isVisible());
    windows->closeWindow("map-overlay-notch");
    EXPECT_TRUE(controller("unit-panel")->getRootNode()->isVisible());
}

// The topmost window and the one closeCurrentWindow picks can differ. The HUD window opened later
// is topmost, yet the menu window beneath it is closed first.
TEST_F(WindowManagerTest, CloseCurrentWindowPrefersTheMenuWindowOverALaterHudWindow)
{
    writePlainWindow("about");
    writePlainWindow("unit-panel");
    windows->showWindow("about");
    windows->showWindow("unit-panel");
    EXPECT_EQ(windows->topmostController(), controller("unit-panel"));
    windows->closeCurrentWindow();
    EXPECT_FALSE(windows->isOpen("about"));
    EXPECT_TRUE(windows->isOpen("unit-panel"));
}

// No frame runs between the call and the checks, so the closing notes and the emptied layer are
// the work of closeAllWindows itself. Leaving the map scene for a menu window behaves otherwise
// and keeps the HUD root waiting.
TEST_F(WindowManagerTest, ClosingAllWindowsInTheMapSceneTearsThemDownAtOnce)
{
    writePlainWindow("unit-panel");
    writePlainWindow("map-overlay-notch");
    windows->showWindow("unit-panel");
    windows->showWindow("map-overlay-notch");
    ASSERT_FALSE(windows->menuSceneActive());
    windows->closeAllWindows();
    EXPECT_FALSE(windows->menuSceneActive()) << "no window: the scene stays";
    EXPECT_EQ(windows->openWindowCount(), 0u);
    EXPECT_TRUE(contains(notes, "closing unit-panel"));
    EXPECT_TRUE(contains(notes, "closing map-overlay-notch"));
    EXPECT_EQ(hudLayer->getChildrenCount(), 0u);
}

TEST_F(WindowManagerTest, TeardownTakesItsKeyTablesBackFromTheKeyHandlerThatOutlivesIt)
{
    writePlainWindow("settings");
    windows->showWindow("settings");
    ASSERT_NE(keys.base, nullptr);
    // The key routing object belongs to the fixture and outlives the manager, which therefore has
    // to hand back null for both tables. TearDown resets the same pointer again, which does
    // nothing on an empty one.
    windows.reset();
    EXPECT_EQ(keys.base, nullptr);
    EXPECT_EQ(keys.window, nullptr);

    // A real key handler: a key the manager bound ("space", 59), pressed after the manager is
    // gone, reaches no freed table.
    KeyHandler handler(nullptr);
    // A second manager over the same scene and game, this time bound to a real handler that is
    // declared before it and so still exists after the reset below.
    auto other = std::make_unique<WindowManager>(servicesWith(handler));
    other->setWindowControllerFactory(factory);
    other.reset();
    handler.keyPressed(59);
    handler.keyReleased(59);
    // The press and release must still be tracked in pairs when no table is there to answer them.
    EXPECT_FALSE(handler.isKeyHeld(59));
}

TEST_F(WindowManagerTest, LeavingTheMapSceneDetachesTheHudUntilTheNextSwitchBack)
{
    writePlainWindow("unit-panel");
    writePlainWindow("start-menu");
    ax::Node* console = ax::Node::create();
    ax::Node* top = ax::Node::create();
    // The overlay layers follow the active scene: they are moved to the other scene at each
    // switch, as the parents checked below show. There is no console object to update here, so the
    // last argument is null.
    windows->setOverlayLayers(console, top, nullptr);
    windows->showWindow("unit-panel");
    EXPECT_EQ(console->getParent(), gameScene);
    // Kept in a variable because the window no longer counts as open after the switch, while its
    // root is still attached to the HUD layer.
    ax::Node* hudRoot = controller("unit-panel")->getRootNode();
    windows->showWindowClosingOthers("start-menu");
    EXPECT_TRUE(windows->menuSceneActive());
    EXPECT_EQ(console->getParent(), menuScene);
    EXPECT_EQ(top->getParent(), menuScene);
    EXPECT_FALSE(windows->isOpen("unit-panel"));
    EXPECT_FALSE(contains(notes, "closing unit-panel")) << "detached, not torn down";
    EXPECT_EQ(hudRoot->getParent(), hudLayer);
    // Back to the map: the waiting HUD window is torn down now.
    windows->showWindowClosingOthers("unit-panel");
    EXPECT_FALSE(windows->menuSceneActive());
    // This note comes from the old controller, not from the new window of the same name that the
    // call has just opened.
    EXPECT_TRUE(contains(notes, "closing unit-panel"));
    EXPECT_EQ(console->getParent(), gameScene);
    frame();
    EXPECT_TRUE(contains(notes, "destroyed unit-panel"));
    // Two controllers shared this name for a moment. Destroying the old one in the frame above
    // must not take the new one's entry away.
    EXPECT_TRUE(windows->isOpen("unit-panel"));
}

// A variant changes the file that is loaded, not the name the window is opened under. For the case
// "notch layout missing" the device has a notch, no notch file is found, the small file is taken
// instead, and the controller is still told that it has a variant.
TEST_F(WindowManagerTest, VariantsFollowTheDeviceAndTheLayoutsPresent)
{
    struct Case {
        const char* what;
        // The first flag is the one the tablet case sets, the second the one the notch cases set.
        DeviceFlags device;
        std::vector<const char*> layouts;
        const char* name;
        // windowXml names the root after its layout, so the root's name tells which file was
        // loaded.
        const char* loaded; // the root's name
        // Not the same as "another file was loaded": the small settings and start menu load their
        // small file with this flag false, and just the map overlay cases set it.
        bool variant;
        bool mobile;
    } cases[] = {
        {"small map overlay", {}, {"map-overlay", "map-overlay-small"}, "map-overlay", "map-overlay-small", true, false},
        {"no small map overlay", {}, {"map-overlay"}, "map-overlay", "map-overlay", false, false},
        {"notch", {false, true}, {"map-overlay", "map-overlay-notch", "map-overlay-small"}, "map-overlay",
            "map-overlay-notch", true, false},
        {"notch layout missing", {false, true}, {"map-overlay", "map-overlay-small"}, "map-overlay",
            "map-overlay-small", true, false},
        {"tablet", {true, false}, {"map-overlay", "map-overlay-mobile"}, "map-overlay", "map-overlay-mobile", true, true},
        {"small settings", {}, {"settings", "settings-small"}, "settings", "settings-small", false, false},
        {"small start menu", {}, {"start-menu", "start-menu-small"}, "start-menu", "start-menu-small", false, false},
        {"other names have none", {}, {"about", "about-small"}, "about", "about", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Files of the previous case would be found as fallbacks, so all are removed first;
        // removing one that is absent does no harm. A layout added to the cases has to be added to
        // this list as well.
        for (const char* layout : {"map-overlay", "map-overlay-small", "map-overlay-notch", "map-overlay-mobile",
                 "settings", "settings-small", "start-menu", "start-menu-small", "about", "about-small"})
            std::remove(folder.file(std::string("layouts/") + layout + ".lyb").c_str());
        // FileUtils remembers the paths it has resolved, including those of the files just
        // deleted.
        ax::FileUtils::getInstance()->purgeCachedEntries();
        for (const char* layout : c.layouts)
            writeLayout(layout, windowXml(layout, ""));
        windows->setDeviceFlags(c.device);
        windows->showWindow(c.name);
        // Looked up by the plain name, since the window is registered under that and not under the
        // name of the layout it loaded.
        NotingController* opened = controller(c.name);
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(opened->getRootNode()->getName(), c.loaded);
        EXPECT_EQ(opened->variant, c.variant);
        EXPECT_EQ(opened->mobile, c.mobile);
        windows->closeAllWindows();
        // Lets the closed controllers be destroyed before the next case opens a window, often
        // under the same name.
        frame();
    }
}

TEST_F(WindowManagerTest, GenericKeysRunTheTopmostWindowsActions)
{
    std::vector<std::string> said;
    game->commands().registerCommand("say", [&](const std::string& text) { said.push_back(text); }, "", this);
    // The actions travel as JSON in the root's user data, and each value is itself command text,
    // hence the escaped quotes.
    writeLayout("dialog", windowXml("dialog", "", R"({"continueAction": "say(\"yes\");", "cancelAction": "say(\"no\");"})"));
    // Two different faults: the continue text is a valid JSON string but an unfinished command,
    // which shows up when it is run; the cancel value is not a string and is dropped when the spec
    // is read.
    writeLayout("broken-actions", windowXml("broken-actions", "", R"({"continueAction": "say(\"yes\"", "cancelAction": 5})"));
    // The noting controller reads no actions by itself, so this hook does it. The factory calls it
    // while the window is being created, so it must be set before the first showWindow.
    factory.rootActions = [](wincontrollers::WindowController& controller, ax::Node* root) {
        // Null when the root carries no such component, so the property is read only after a
        // check.
        auto* data = dynamic_cast<studio::ComExtensionData*>(root->getComponent("ComExtensionData"));
        const wincontrollers::WindowActionSpec spec =
            wincontrollers::parseWindowActionSpec(data != nullptr ? data->getCustomProperty() : "");
        controller.continueAction = spec.continueAction;
        controller.cancelAction = spec.cancelAction;
    };
    ASSERT_NE(keys.base, nullptr);
    windows->showWindow("dialog");
    // Keys go straight into the base table, past any key handler. A true result means that the key
    // was taken; the texts collected below show which action ran.
    EXPECT_TRUE(keys.base->handleKey(59, false, false, false));  // space
    EXPECT_TRUE(keys.base->handleKey(164, false, false, false)); // enter
    EXPECT_TRUE(keys.base->handleKey(6, false, false, false));   // escape
    EXPECT_EQ(said, (std::vector<std::string>{"yes", "yes", "no"}));
    windows->showWindow("broken-actions");
    windows->genericContinue();
    windows->genericCancel();
    // Still the three texts from the dialog: neither action of the broken window, now the topmost,
    // ran, nor did those of the dialog beneath it.
    EXPECT_EQ(said.size(), 3u);
    EXPECT_TRUE(capture.contains("warning: In window continue: ")) << "the parser's message follows";
    EXPECT_FALSE(capture.contains("In window cancel")) << "a number is no action";
}

// A true result keeps the wheel from the map. Any one of three things is enough for it: the
// topmost window takes it, the console takes it, or two windows are open. Each is tried with the
// others switched off.
TEST_F(WindowManagerTest, TheWheelGoesToTheTopmostWindowAndIsKeptWhileTwoAreOpen)
{
    // Stands in for the console: it takes the wheel when told to and counts its updates.
    struct Console : ConsoleOverlay {
        void update(float) override { ++updates; }
        bool mouseScrolled(const ax::Vec2&, const ax::Vec2&) override { return consumes; }
        bool consumes = false;
        int updates = 0;
    } console;
    windows->setOverlayLayers(nullptr, nullptr, &console);
    writePlainWindow("unit-panel");
    writePlainWindow("about");
    const ax::Vec2 point(10, 10);
    const ax::Vec2 wheel(0, 12);
    EXPECT_FALSE(windows->mouseScrolled(point, wheel)) << "no window";
    windows->showWindow("unit-panel");
    EXPECT_FALSE(windows->mouseScrolled(point, wheel)) << "the lone HUD lets the map zoom";
    controller("unit-panel")->consumesWheel = true;
    EXPECT_TRUE(windows->mouseScrolled(point, wheel));
    controller("unit-panel")->consumesWheel = false;
    console.consumes = true;
    EXPECT_TRUE(windows->mouseScrolled(point, wheel));
    console.consumes = false;
    windows->showWindow("about");
    // Neither window nor the console takes the wheel here, so the number of open windows alone
    // decides.
    EXPECT_TRUE(windows->mouseScrolled(point, wheel)) << "two windows open";
    frame();
    // One frame has run in the whole test, and passing the wheel through the console does not
    // count as an update.
    EXPECT_EQ(console.updates, 1);
}

TEST_F(WindowManagerTest, ControlTextAndVisibilityReachTheNamedControl)
{
    // The second label is 60 points wide and 20 high, and its user data lets it grow over several
    // lines. That makes a long text change its height, where the plain label just takes its new
    // string.
    writeLayout("panel", windowXml("panel",
        node("TextObjectData", "label", 10, 200, 100, 20) +
            node("TextObjectData", "wrapping", 10, 100, 60, 20, "dynamicMultiline(1);", R"( LabelText="short")") +
            node("NodeObjectData", "box", 200, 10, 20, 20)));
    windows->showWindow("panel");
    windows->setControlText("panel", "label", "Hello");
    auto* label = dynamic_cast<ax::ui::Text*>(controller("panel")->getRootNode()->getChildByName("label"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "Hello");
    notes.clear();
    windows->setControlText("panel", "wrapping", "a much longer text that cannot fit sixty points in one line");
    ASSERT_EQ(notes.size(), 1u);
    // rfind with position 0 tests for a prefix. The heights that follow depend on the font, so
    // they are not compared.
    EXPECT_EQ(notes[0].rfind("height ", 0), 0u) << "the label grew and the controller heard of it";
    windows->setControlText("panel", "missing", "x");
    EXPECT_TRUE(capture.has("warning: No such control in setControlText(panel, missing, x)"));
    windows->setControlText("closed", "label", "x");
    EXPECT_FALSE(capture.contains("setControlText(closed")) << "a window that is not open is silent";

    notes.clear();
    windows->setControlVisibility("panel", "box", false);
    windows->setControlVisibility("panel", "box", false);
    // The second identical call adds no note, since the controller hears of changes and not of
    // calls.
    EXPECT_EQ(notes, (std::vector<std::string>{"visibility box"})) << "told only of a change";
    windows->setControlVisibility("panel", "nothing", true);
    windows->setControlVisibility("closed", "box", true);
    EXPECT_TRUE(capture.has("warning: No such control in setControlVisibility(panel, nothing, 1)"));
    // Unlike setControlText, which stays silent for a window that is not open, this call warns.
    // The last value in the message is the bool, printed as 1.
    EXPECT_TRUE(capture.has("warning: No such window in setControlVisibility(closed, box, 1)"));
}

// The same operations as above, reached through command text. Each step builds on the windows the
// one before left open, so their order matters.
TEST_F(WindowManagerTest, TheWindowCommandsOpenAndCloseWindows)
{
    writePlainWindow("start-menu");
    writePlainWindow("about");
    std::string error;
    // Commands in one text run from left to right, so "about" ends up on top and is the one closed
    // next.
    ASSERT_TRUE(game->commands().runText("showWindow(\"start-menu\"); showWindow(\"about\");", error)) << error;
    EXPECT_TRUE(windows->isOpen("about"));
    ASSERT_TRUE(game->commands().runText("closeCurrentWindow();", error)) << error;
    EXPECT_FALSE(windows->isOpen("about"));
    ASSERT_TRUE(game->commands().runText("switchWindow(\"about\");", error)) << error;
    EXPECT_FALSE(windows->isOpen("start-menu"));
    ASSERT_TRUE(game->commands().runText("showWindowClosingOthers(\"start-menu\");", error)) << error;
    // "about" was open before this command, so a count of one shows that it was closed and not
    // just covered.
    EXPECT_EQ(windows->openWindowCount(), 1u);
    ASSERT_TRUE(game->commands().runText("closeAllWindows();", error)) << error;
    EXPECT_EQ(windows->openWindowCount(), 0u);
    // The completion of an operation that may fail reopens its window only on failure.
    windows->showWindowUnlessLoaded("about", true);
    // The flag says that loading succeeded, so true leaves things as they are and false brings the
    // window back.
    EXPECT_FALSE(windows->isOpen("about"));
    windows->showWindowUnlessLoaded("about", false);
    EXPECT_TRUE(windows->isOpen("about"));
    EXPECT_TRUE(windows->windowExists("about"));
    EXPECT_FALSE(windows->windowExists("nowhere"));
}

// However a window was reached, its way back never leaves an empty screen: a close, a switch or a
// show closing the others that leaves nothing open opens the home window; closing all windows
// leaves that to its caller, and without a home window nothing opens.
TEST_F(WindowManagerTest, AChangeThatLeavesNoWindowOpenOpensTheHomeWindow)
{
    writePlainWindow("start-menu");
    writePlainWindow("campaigns");
    writePlainWindow("unit-panel");
    struct Case {
        const char* what;
        std::function<void()> change;
        // Whether the home window is expected to open after the change.
        bool home;
    };
    const Case cases[] = {
        {"the last window closed", [&] { windows->closeCurrentWindow(); }, true},
        {"the last window closed by name", [&] { windows->closeWindow("campaigns"); }, true},
        {"switched to itself", [&] { windows->switchWindow("campaigns"); }, true},
        {"a missing window shown alone", [&] { windows->showWindowClosingOthers("nowhere"); }, true},
        {"every window closed", [&] { windows->closeAllWindows(); }, false},
    };
    windows->setHomeWindow("start-menu");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Gives each case the same start, with "campaigns" alone on screen; this also closes the
        // home window that the previous case left open.
        windows->showWindowClosingOthers("campaigns");
        frame();
        c.change();
        EXPECT_EQ(windows->isOpen("start-menu"), c.home);
        // Counting as well as asking by name catches a window that stayed open beside the home
        // window.
        EXPECT_EQ(windows->openWindowCount(), c.home ? 1u : 0u);
        if (c.home)
            EXPECT_TRUE(windows->menuSceneActive());
        frame();
    }
    // A HUD window closed over nothing goes home in the menu scene.
    windows->showWindowClosingOthers("unit-panel");
    // Makes sure that the map scene is active first; otherwise the check for the menu scene below
    // would prove nothing.
    ASSERT_FALSE(windows->menuSceneActive());
    windows->closeWindow("unit-panel");
    EXPECT_TRUE(windows->isOpen("start-menu"));
    EXPECT_TRUE(windows->menuSceneActive());
    frame();
    windows->setHomeWindow("");
    windows->showWindowClosingOthers("campaigns");
    windows->closeCurrentWindow();
    EXPECT_EQ(windows->openWindowCount(), 0u);
}

} // namespace menuui::test
