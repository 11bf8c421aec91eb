// The multiplayer windows over their sample layouts and the fake service: log-in and register
// (validation, the password kept only in the password store, tab and paste keys, failures shown),
// the challenges window (statuses, results, the 300-frame refresh, accepting, issuing, viewing a
// game that has not started) and answers that never come right.
#include "wincontrollers/IssueChallengeView.h"
#include "wincontrollers/LogInController.h"
#include "wincontrollers/MultiplayerController.h"

#include "core/Config.h"
#include "menuui/KeyDescriptions.h"
#include "menuui/WidgetHelpers.h"
#include "net/Client.h"
#include "net/NetSession.h"
#include "net/PasswordStore.h"
#include "net/PlayerContent.h"
#include "core/session/Game.h"
#include "wrappers/WHttpClient.h"

#include "platform/linux/pasteboard/Pasteboard.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/ListView.h"
#include "ui/Text.h"
#include "ui/TextField.h"

#include "ControllerScene.h"
#include "SampleLayouts.h"
#include "support/FakeService.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace multiplayerscreenstest {

using wincontrollers::LogInController;
using wincontrollers::MultiplayerController;

// Relative to the data folder; the test that starts this scenario itself puts "data/" in front.
constexpr const char* kQuatreBras = "data-packs/core/scenarios/standard/quatre-bras/state.json";

// A challenge record as the service lists it: anna and ben on the two sides of Quatre Bras.
std::string record(const std::string& id, int stage, const std::string& challenger, const std::string& other,
    int phasing = 0, const std::string& extra = "")
{
    // The challenger always sits on side 0. An empty other name leaves side 1 without a player, as
    // in a challenge nobody has accepted. The extra text goes in after the participants' closing
    // bracket, so it has to begin with a comma, as in ,"draw":true.
    return R"({"id":")" + id + R"(","stage":)" + std::to_string(stage) + R"(,"scenarioPath":")" + kQuatreBras +
        R"(","sideCount":2,"challengerSideIndex":0,"phasingSideIndex":)" + std::to_string(phasing) +
        R"(,"turnNumber":3,"participants":[{"sideIndex":0,"userName":")" + challenger +
        R"("},{"sideIndex":1,"userName":")" + other + R"("}])" + extra + "}";
}

// Runs the real windows and client against a fake service in the same process. Nothing is answered
// until the pump runs: it serves the fake and calls the per-frame function set in SetUp(), so
// tests start an action with run() and then pump until its effect shows. Layouts, passwords and
// accounts are set up afresh for each test.
class MultiplayerScreensTest : public wincontrollerstest::ControllerScene {
protected:
    MultiplayerScreensTest()
    {
        fake.addUser("anna", "secret", "Anna A.");
        fake.addUser("ben", "hunter2", "Ben B.");
    }
    void SetUp() override
    {
        ControllerScene::SetUp();
        useProgramControllers();
        // The windows are built from these files when they are shown, so a test that wants another
        // layout writes it again before opening the window.
        for (const char* window : {"multiplayer", "multiplayer-login", "multiplayer-register", "message", "start-menu"})
            writeLayout(window, wincontrollerstest::sampleLayoutXml(window));
        // Passwords stay in memory, which keeps the tests away from the password store of the
        // machine they run on.
        auto backend = std::make_unique<vdl::utils::MemoryPasswordBackend>();
        game->netSession().passwords().setBackend(std::move(backend));
        // Tells the fake about the version this client reports, with a checksum of 1.
        fake.setVersionChecksum(game->client().getVersion().toString(), 1);
        // One pumped frame is one pass of the director, about a sixtieth of a second, and one
        // frame of the game. Calling game->frame() alone, as the refresh test does, moves the game
        // on without this pass.
        pump.setPerFrame([this] {
            director->mainLoop(0.016f);
            game->frame();
        });
    }
    void TearDown() override
    {
        // Nothing of this test's traffic may still be under way when its service goes.
        windows->closeAllWindows();
        // The function uses the director and the game, so it is taken out before the base class
        // tears them down.
        pump.setPerFrame(nullptr);
        wincontrollerstest::deliverHttpAnswers();
        ControllerScene::TearDown();
    }
    // With a node in under, the search starts there and the window name is not looked at, which is
    // why callers then pass an empty one. Otherwise the window has to be open. The result is null
    // if the name is not found or belongs to another kind of widget.
    ax::ui::TextField* field(const std::string& window, const std::string& name, ax::Node* under = nullptr)
    {
        ax::Node* root = under != nullptr ? under : windows->controllerOf(window)->getRootNode();
        return dynamic_cast<ax::ui::TextField*>(menuui::findChildByName(root, name));
    }
    std::string text(const std::string& window, const std::string& name)
    {
        ax::ui::Text* label = menuui::findChildText(windows->controllerOf(window)->getRootNode(), name);
        // Keeps a label that does not exist apart from one that is empty.
        return label != nullptr ? std::string(label->getString()) : "<missing>";
    }
    // An empty string stands for no message window.
    std::string messageShown() { return windows->isOpen("message") ? text("message", "titleLabel") : std::string(); }
    // Logs anna in through the log-in window; the multiplayer window then lists her challenges.
    MultiplayerController* logInAnna()
    {
        windows->showWindowClosingOthers("multiplayer-login");
        field("multiplayer-login", "textFieldUsername")->setString("anna");
        field("multiplayer-login", "textFieldPassword")->setString("secret");
        run("logIn();");
        // An open window is not enough: the client must also be logged in and idle, so that the
        // first list of challenges has been answered before a test reads it.
        EXPECT_TRUE(pump.runUntil([&] { return windows->isOpen("multiplayer") && game->client().isLoggedIn() &&
                                               !game->client().isBusy(); }));
        return windows->getController<MultiplayerController>("multiplayer");
    }
    // Gives the texts in row order. A null list gives no texts, so a comparison with the expected
    // ones fails instead of crashing.
    std::vector<std::string> rowTexts(menuui::SelectionList* list, const char* name)
    {
        std::vector<std::string> texts;
        for (int i = 0; list != nullptr && i < list->rowCount(); ++i)
            if (auto* label = menuui::findChildText(list->shownRow(i), name))
                texts.push_back(label->getString());
        return texts;
    }

    // Declared before the address and the pump, which both refer to it: members are destroyed in
    // reverse order, so the fake is the last of the three to go.
    vdl::test::FakeService fake;
    vdl::test::ScopedServiceAddress address{fake};
    vdl::test::FramePump pump{fake};
};

TEST(EmailAddressTest, TheRegisterWindowsPattern)
{
    // The last part of the domain takes two to six letters: "c" is too short, "Travel" just fits
    // with six and "abcdefg" is too long with seven. An underscore in the domain is refused, while
    // the name part accepts dots, percent, plus and minus signs.
    const std::pair<const char*, bool> cases[] = {{"anna@example.com", true}, {"a.b%c+d-e@x-y.co.uk", true},
        {"A9@B9.Travel", true}, {"anna@example", false}, {"anna@example.c", false}, {"anna@example.abcdefg", false},
        {"an na@example.com", false}, {"@example.com", false}, {"anna@exa_mple.com", false}, {"", false}};
    for (const auto& [address, valid] : cases) {
        SCOPED_TRACE(address);
        EXPECT_EQ(wincontrollers::isValidEmailAddress(address), valid);
    }
}

TEST_F(MultiplayerScreensTest, RegisteringChecksTheEntriesInOrderAndSendsNothingUntilTheyPass)
{
    windows->showWindow("multiplayer-register");
    auto* logIn = windows->getController<LogInController>("multiplayer-register");
    ASSERT_NE(logIn, nullptr);
    ax::Node* background = menuui::findChildByName(logIn->getRootNode(), "imgRegisterBackground");
    ax::ui::TextField* user = field("multiplayer-register", "textFieldUsername");
    ax::ui::TextField* email = field("multiplayer-register", "textFieldEmail");
    // The two password fields are looked up below the background node, with no window name needed.
    ax::ui::TextField* password = field("", "textFieldPassword", background);
    ax::ui::TextField* confirm = field("", "textFieldConfirmPassword", background);
    ASSERT_TRUE(user && email && password && confirm);
    struct Case {
        const char* user;
        const char* email;
        const char* password;
        const char* confirm;
        const char* warning;
        // Whether the second frame is marked as well; the loop expects the first one in each case.
        bool secondFrame;
    };
    // Cases may break more than one rule, and the warning shows which check comes first. The first
    // has no user name and also differing passwords, yet the user name is reported. The third has
    // equal passwords that are both empty, so it passes the comparison and fails on the missing
    // password.
    const Case cases[] = {
        {"", "anna@example.com", "a", "b", "Please enter a username", false},
        {"anna", "anna@example.com", "secret", "", "Password fields are different", true},
        {"anna", "anna@example.com", "", "", "Please enter a password", true},
        {"anna", "", "secret", "secret", "Please enter an email address", false},
        {"anna", "anna@example", "secret", "secret", "Invalid email address", false},
        {"anna", "anna@example.abcdefg", "secret", "secret", "Invalid email address", false},
    };
    // The cases share one window, so they also check that marks are taken back: the fourth expects
    // the second frame hidden after the third has shown it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warning);
        user->setString(c.user);
        email->setString(c.email);
        password->setString(c.password);
        confirm->setString(c.confirm);
        run("register();");
        EXPECT_EQ(text("multiplayer-register", "textWarning"), c.warning);
        EXPECT_TRUE(logIn->frameVisible(0));
        EXPECT_EQ(logIn->frameVisible(1), c.secondFrame);
        EXPECT_FALSE(logIn->registering());
    }
    // Gives a request sent by mistake two frames to reach the fake before the count is read.
    ASSERT_TRUE(pump.run(2));
    EXPECT_EQ(fake.receivedCount("GameSession/register"), 0u);
}

TEST_F(MultiplayerScreensTest, RegisteringSendsTheTrimmedAddressAndLeadsToTheLogIn)
{
    std::string sentEmail;
    // The handler writes into a local of the test through a reference. A request without the field
    // leaves an empty address, which the comparison below reports.
    fake.setHandler("GameSession/register", [&](const vdl::test::FakeRequest& request) {
        sentEmail = request.fields.count("Email") ? request.fields.at("Email") : "";
        return vdl::test::FakeAnswer{200, R"({"result":0})"};
    });
    windows->showWindow("multiplayer-register");
    auto* logIn = windows->getController<LogInController>("multiplayer-register");
    ax::Node* background = menuui::findChildByName(logIn->getRootNode(), "imgRegisterBackground");
    field("multiplayer-register", "textFieldUsername")->setString("carl");
    field("multiplayer-register", "textFieldEmail")->setString("  carl@example.com ");
    // The inner space has to survive: the address is trimmed at its ends, but the password arrives
    // in the log-in window as typed.
    field("", "textFieldPassword", background)->setString("pass word");
    field("", "textFieldConfirmPassword", background)->setString("pass word");
    run("register();");
    // True straight after the command, since the answer cannot come before the pump runs.
    EXPECT_TRUE(logIn->registering());
    ASSERT_TRUE(pump.runUntil([&] { return windows->isOpen("multiplayer-login"); }));
    EXPECT_EQ(sentEmail, "carl@example.com");
    EXPECT_EQ(field("multiplayer-login", "textFieldUsername")->getString(), "carl");
    EXPECT_EQ(field("multiplayer-login", "textFieldPassword")->getString(), "pass word");
}

TEST_F(MultiplayerScreensTest, AFailedRegistrationShowsTheServicesMessageOrItsOwn)
{
    // A null text means that the service sent no message, so the test asks for some warning
    // without fixing its words.
    const std::pair<vdl::test::FakeAnswer, const char*> cases[] = {
        {{200, R"({"result":5,"message":"That name is taken"})"}, "That name is taken"},
        {{500, R"({"result":1})"}, nullptr},
    };
    for (const auto& [answer, message] : cases) {
        // Starts each case with a new window: the old one is closed and a frame is run before the
        // next is shown.
        windows->closeAllWindows();
        frame();
        // The answer is copied into the lambda under its own name, because C++17 does not let a
        // lambda capture a structured binding directly.
        fake.setHandler("GameSession/register", [answer = answer](const vdl::test::FakeRequest&) { return answer; });
        windows->showWindow("multiplayer-register");
        auto* logIn = windows->getController<LogInController>("multiplayer-register");
        ax::Node* background = menuui::findChildByName(logIn->getRootNode(), "imgRegisterBackground");
        field("multiplayer-register", "textFieldUsername")->setString("carl");
        field("multiplayer-register", "textFieldEmail")->setString("carl@example.com");
        field("", "textFieldPassword", background)->setString("pw");
        field("", "textFieldConfirmPassword", background)->setString("pw");
        run("register();");
        ASSERT_TRUE(pump.runUntil([&] { return !logIn->registering(); }));
        const std::string warning = text("multiplayer-register", "textWarning");
        EXPECT_FALSE(warning.empty());
        if (message != nullptr)
            EXPECT_EQ(warning, message);
        // A failure keeps the player in the register window, where the entries can be corrected.
        EXPECT_TRUE(windows->isOpen("multiplayer-register"));
    }
}

TEST_F(MultiplayerScreensTest, ThePasswordGoesOnlyToThePasswordStoreAndItsFieldNeverShowsIt)
{
    // A layout whose password field forgets its password mode.
    std::string xml = wincontrollerstest::sampleLayoutXml("multiplayer-login");
    // Removes one occurrence per round and searches again from the start, until find() reports
    // npos.
    for (size_t at; (at = xml.find(" PasswordEnable=\"True\"")) != std::string::npos;)
        xml.erase(at, std::string(" PasswordEnable=\"True\"").size());
    // Has to come before the log-in, which builds the window from this file.
    writeLayout("multiplayer-login", xml);
    MultiplayerController* multiplayer = logInAnna();
    ASSERT_NE(multiplayer, nullptr);
    EXPECT_EQ(config().getString("username"), "anna");
    EXPECT_EQ(game->netSession().passwords().getPassword("anna"), "secret");
    // Writes the settings to disk so that the file itself can be searched, not just the values in
    // memory.
    config().save();
    std::ifstream settings(folder.file("config.json"));
    std::stringstream saved;
    saved << settings.rdbuf();
    EXPECT_EQ(saved.str().find("secret"), std::string::npos) << saved.str();
    // The log is searched line by line as well, so a password printed by any step of the log-in is
    // found.
    for (const std::string& line : capture.lines())
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;
    windows->showWindowClosingOthers("multiplayer-login");
    // The layout no longer asks for password mode, so it must have been switched on by the
    // controller.
    EXPECT_TRUE(field("multiplayer-login", "textFieldPassword")->isPasswordEnabled());
    EXPECT_EQ(field("multiplayer-login", "textFieldPassword")->getString(), "secret") << "from the store";
}

TEST_F(MultiplayerScreensTest, TabShiftTabAndPasteMoveBetweenAndFillTheFields)
{
    windows->showWindow("multiplayer-register");
    auto* logIn = windows->getController<LogInController>("multiplayer-register");
    ASSERT_EQ(logIn->tabOrder().size(), 4u);
    vdl::utils::KeyDescriptions* keys = logIn->getKeyBindings();
    ASSERT_NE(keys, nullptr);
    const auto& order = logIn->tabOrder();
    logIn->setFocusedField(order[3]);
    keys->handleKey(LogInController::kNextFieldKey, false, false, false);
    EXPECT_EQ(logIn->focusedField(), order[0]) << "tab from the last field goes to the first";
    keys->handleKey(LogInController::kNextFieldKey, false, false, false);
    EXPECT_EQ(logIn->focusedField(), order[1]);
    // The key constants include their modifier bits, while handleKey() takes the bare key and the
    // modifiers as separate flags. The bit is therefore subtracted and shift passed as the first
    // flag. Two presses lead from the second field to the first and from there round to the last.
    keys->handleKey(LogInController::kPreviousFieldKey - vdl::utils::KeyDescriptions::kShiftBit, true, false, false);
    keys->handleKey(LogInController::kPreviousFieldKey - vdl::utils::KeyDescriptions::kShiftBit, true, false, false);
    EXPECT_EQ(logIn->focusedField(), order[3]) << "shift + tab from the first goes to the last";
    ax::Pasteboard::general().setString("pasted@example.com");
    // Paste goes into the focused field, so the focus is moved off the last field first.
    logIn->setFocusedField(order[1]);
    // Command is the third flag, and its bit is taken off the key in the same way as shift above.
    keys->handleKey(LogInController::kPasteKey - vdl::utils::KeyDescriptions::kCommandBit, false, false, true);
    EXPECT_EQ(order[1]->getString(), "pasted@example.com");
}

TEST_F(MultiplayerScreensTest, AFailedLogInReturnsToTheLogInWithItsMessageAndFrames)
{
    windows->showWindowClosingOthers("multiplayer-login");
    field("multiplayer-login", "textFieldUsername")->setString("anna");
    field("multiplayer-login", "textFieldPassword")->setString("wrong");
    run("logIn();");
    ASSERT_TRUE(pump.runUntil([&] { return windows->isOpen("multiplayer-login") && !game->client().isBusy(); }));
    // Lets the window that came back run for two frames before its controller and warning are
    // read.
    ASSERT_TRUE(pump.run(2));
    auto* logIn = windows->getController<LogInController>("multiplayer-login");
    ASSERT_NE(logIn, nullptr);
    EXPECT_FALSE(text("multiplayer-login", "textWarning").empty());
    // The result code decides the frames: 18 frames both fields, another code neither.
    struct Case {
        const char* message;
        int code;
        bool frames;
        const char* shown;
    };
    // An empty message with code 0 gets the window's own text and counts as a wrong name or
    // password, so both frames show. The middle case follows one that showed the frames and thus
    // checks that they are hidden again.
    const Case cases[] = {
        {"Unknown username or password", 18, true, "Unknown username or password"},
        {"Service unavailable", 3, false, "Service unavailable"},
        {"", 0, true, "Unrecognised username or password, please try again"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Called directly, so the codes can be tried without a service answer for each of them.
        logIn->showLogInFailure(c.message, c.code);
        EXPECT_EQ(text("multiplayer-login", "textWarning"), c.shown);
        EXPECT_EQ(logIn->frameVisible(0), c.frames);
        EXPECT_EQ(logIn->frameVisible(1), c.frames);
    }
}

// A log-in the service refuses leaves the local player (the stored name, the password and the
// player folder with its armies) as it was, and offers the refused name again.
TEST_F(MultiplayerScreensTest, ARefusedLogInNeverChangesTheLocalPlayer)
{
    // A first successful log-in creates the local player that the refused one must leave alone.
    ASSERT_NE(logInAnna(), nullptr);
    // A copy taken before the second attempt, to compare with afterwards. Inside this test the
    // name hides the fixture's own folder.
    const std::string folder = game->playerContent().getLocalFolder();
    run("logOut();");
    ASSERT_TRUE(pump.run(2));
    windows->showWindowClosingOthers("multiplayer-login");
    field("multiplayer-login", "textFieldUsername")->setString("newplayer");
    field("multiplayer-login", "textFieldPassword")->setString("guess");
    run("logIn();");
    ASSERT_TRUE(pump.runUntil([&] { return windows->isOpen("multiplayer-login") && !game->client().isBusy(); }));
    ASSERT_TRUE(pump.run(2));
    EXPECT_EQ(config().getString("username"), "anna");
    // The refused name must not leave a password behind, not even an empty-handed guess that a
    // later visit would offer.
    EXPECT_EQ(game->netSession().passwords().getPassword("newplayer"), "");
    EXPECT_EQ(game->playerContent().getLocalFolder(), folder);
    // This line would be logged if the switch to the new name had happened, even if it was undone
    // later.
    EXPECT_FALSE(capture.has("the local username has changed to 'newplayer'"));
    EXPECT_FALSE(text("multiplayer-login", "textWarning").empty());
    EXPECT_EQ(field("multiplayer-login", "textFieldUsername")->getString(), "newplayer");
    EXPECT_EQ(field("multiplayer-login", "textFieldPassword")->getString(), "") << "anna's password is not offered";
}

// However long the service's or the transfer's message, it is shown whole, wrapped inside the
// window's box, and the box grows to hold it.
TEST_F(MultiplayerScreensTest, ALongFailureMessageIsShownWholeWrappedInsideItsBox)
{
    windows->showWindowClosingOthers("multiplayer-login");
    auto* logIn = windows->getController<LogInController>("multiplayer-login");
    ax::Node* root = logIn->getRootNode();
    auto* warning = menuui::findChildText(root, "textWarning");
    auto* box = menuui::findChildByName(root, "imgLogInBackground");
    ASSERT_NE(warning, nullptr);
    ASSERT_NE(box, nullptr);
    // Copied by value before a message is shown, so it keeps the size that the layout gave the
    // text.
    const ax::Size laidOut = warning->getContentSize();
    // A short message sets the starting point: the height of the box is measured with a warning
    // already shown.
    logIn->showLogInFailure("Busy", 3);
    const float boxHeight = box->getContentSize().height;
    const std::string message = "Protocol \"http\" not supported or disabled in libcurl: the request could not be "
        "sent because the address it was given names no scheme this build can use, so nothing was sent at all";
    logIn->showLogInFailure(message, -1);
    EXPECT_EQ(warning->getString(), message);
    EXPECT_LE(warning->getContentSize().width, laidOut.width);
    EXPECT_GT(warning->getContentSize().height, laidOut.height) << "several lines";
    ASSERT_NE(warning->getLabel(), nullptr);
    // The label inside the widget holds the rendered lines. If it were higher than the widget,
    // some of them would be cut off.
    EXPECT_LE(warning->getLabel()->getContentSize().height, warning->getContentSize().height) << "none cut";
    // The box grows by at least as much as the text: a warning that goes from 20 to 80 units high
    // needs a box at least 60 higher.
    EXPECT_GE(box->getContentSize().height - boxHeight, warning->getContentSize().height - laidOut.height);
    // A bounding box is given in the parent's coordinates, so comparing it with zero and the box's
    // width tells whether the text lies inside the background.
    const ax::Rect inBox = warning->getBoundingBox();
    EXPECT_GE(inBox.origin.y, 0.0f);
    EXPECT_LE(inBox.origin.x + inBox.size.width, box->getContentSize().width);
    // The growth has to start from the laid-out size each time; adding to the current size would
    // leave the box too high after a long message.
    logIn->showLogInFailure("Busy", 3);
    EXPECT_FLOAT_EQ(warning->getContentSize().height, laidOut.height) << "a short one takes the laid-out room";
    EXPECT_FLOAT_EQ(box->getContentSize().height, boxHeight) << "as before the long message";
}

TEST_F(MultiplayerScreensTest, TheStatusesListTheirChallengesAndResultsReadVictoryDrawOrDefeat)
{
    // Stage 0 is a challenge still waiting for an opponent and stage 2 a finished game. Who issued
    // it decides the list: ben's is open to anna, while her own appears under the sent ones.
    fake.putChallenge("open", record("open", 0, "ben", ""));
    fake.putChallenge("sent", record("sent", 0, "anna", ""));
    fake.putChallenge("won", record("won", 2, "anna", "ben", 0, R"(,"winnerSideIndex":0)"));
    fake.putChallenge("drawn", record("drawn", 2, "anna", "ben", 0, R"(,"draw":true)"));
    fake.putChallenge("lost", record("lost", 2, "anna", "ben", 0, R"(,"winnerSideIndex":1)"));
    MultiplayerController* multiplayer = logInAnna();
    ASSERT_NE(multiplayer, nullptr);
    EXPECT_EQ(text("multiplayer", "textDisplayName"), "Anna A.");
    // One row only: anna's own waiting challenge and the finished games do not belong in the list
    // shown after the log-in.
    EXPECT_EQ(rowTexts(multiplayer->challengeList(), "textChallengeOpponent"), (std::vector<std::string>{"Ben B."}));
    EXPECT_EQ(menuui::findChildButton(multiplayer->getRootNode(), "btnPlay")->getTitleText(), "Accept");
    multiplayer->statusRowTouched(MultiplayerController::Results);
    // The tap starts a request, and the rows are filled from its answer, so the test waits for the
    // client to be idle.
    ASSERT_TRUE(pump.runUntil([&] { return !game->client().isBusy(); }));
    std::vector<std::string> results = rowTexts(multiplayer->resultList(), "textResult");
    // Sorted because the order of the rows is not what is tested here. Anna is on side 0, so
    // winner 0 reads Victory and winner 1 Defeat.
    std::sort(results.begin(), results.end());
    EXPECT_EQ(results, (std::vector<std::string>{"Defeat", "Draw", "Victory"}));
    EXPECT_EQ(menuui::findChildButton(multiplayer->getRootNode(), "btnPlay")->getTitleText(), "View");
    multiplayer->statusRowTouched(MultiplayerController::SentChallenges);
    ASSERT_TRUE(pump.runUntil([&] { return !game->client().isBusy(); }));
    EXPECT_EQ(multiplayer->challengeList()->rowCount(), 1);
    EXPECT_EQ(menuui::findChildButton(multiplayer->getRootNode(), "btnPlay")->getTitleText(), "Cancel");
}

// A list of any length makes the rows its view shows, not one per challenge: scrolled to its
// end, the last row shows the last challenge, and a tap on it chooses that challenge.
TEST_F(MultiplayerScreensTest, ALongListMakesOnlyTheRowsInView)
{
    constexpr int kCount = 10'000;
    // Ids and names share their number, "c42" being issued by "p42", so a row's text can be
    // checked against the id of its challenge.
    for (int i = 0; i < kCount; ++i)
        fake.putChallenge("c" + std::to_string(i), record("c" + std::to_string(i), 0, "p" + std::to_string(i), ""));
    MultiplayerController* multiplayer = logInAnna();
    ASSERT_NE(multiplayer, nullptr);
    menuui::SelectionList* list = multiplayer->challengeList();
    ASSERT_EQ(list->rowCount(), kCount);
    EXPECT_LE(list->poolSize(), 20u);
    list->list()->jumpToBottom();
    // The last challenge is asked from the client instead of being taken as c9999, so the test
    // does not depend on the order in which the service lists them.
    const net::Challenge* last = game->client().othersOpenChallenge(kCount - 1);
    ASSERT_NE(last, nullptr);
    ax::ui::Widget* row = list->shownRow(kCount - 1);
    ASSERT_NE(row, nullptr) << "the last row is in view at the end";
    // Cutting the first letter off an id such as "c9999" leaves the number, which gives the
    // expected name "p9999".
    EXPECT_EQ(menuui::findChildText(row, "textChallengeOpponent")->getString(), "p" + last->id.substr(1));
    // Rows are reused while scrolling, so the tag has to name the challenge a row shows now and
    // not the one it was made for.
    multiplayer->challengeRowTouched(row->getTag());
    EXPECT_EQ(list->selected(), kCount - 1);
    EXPECT_EQ(multiplayer->selectedChallengeId(), last->id);
    EXPECT_LE(list->poolSize(), 20u) << "scrolling makes no more rows";
}

TEST_F(MultiplayerScreensTest, TheListIsAskedForAgain300FramesAfterEachAnswer)
{
    MultiplayerController* multiplayer = logInAnna();
    ASSERT_NE(multiplayer, nullptr);
    // Zero or more means that the countdown is running; a negative value means it is stopped.
    ASSERT_GE(multiplayer->refreshTimer(), 0);
    const size_t before = fake.receivedCount("GameChallenge/list");
    // Runs two frames fewer than the interval, so no request may have gone out yet.
    for (int i = 0; i < MultiplayerController::kRefreshFrames - 2; ++i)
        game->frame();
    EXPECT_EQ(fake.receivedCount("GameChallenge/list"), before);
    // The four further frames go past the end of the interval and let the request reach the fake.
    // Exactly one more is expected, since the countdown starts again only after an answer.
    ASSERT_TRUE(pump.run(4));
    EXPECT_EQ(fake.receivedCount("GameChallenge/list"), before + 1);
    run("showIssueChallengeUI();");
    EXPECT_LT(multiplayer->refreshTimer(), 0) << "issuing stops the refresh";
}

TEST_F(MultiplayerScreensTest, AcceptingAnOpenChallengeJoinsIt)
{
    fake.putChallenge("open", record("open", 0, "ben", ""));
    std::string joined;
    // Keeps the body of the request, which is searched for the challenge's id below.
    fake.setHandler("GameChallenge/join", [&](const vdl::test::FakeRequest& request) {
        joined = request.body;
        return vdl::test::FakeAnswer{200, R"({"result":0})"};
    });
    MultiplayerController* multiplayer = logInAnna();
    ASSERT_NE(multiplayer, nullptr);
    ASSERT_EQ(multiplayer->challengeList()->rowCount(), 1);
    // The first challenge is already chosen once the list arrives, so the command needs no tap on
    // a row.
    run("play();");
    ASSERT_TRUE(pump.runUntil([&] { return !joined.empty() && !game->client().isBusy(); }));
    EXPECT_NE(joined.find("open"), std::string::npos);
}

TEST_F(MultiplayerScreensTest, IssuingAChallengeSendsTheChosenScenarioAndSideThenShowsTheSentList)
{
    std::map<std::string, std::string> issued;
    fake.setHandler("GameChallenge/issue", [&](const vdl::test::FakeRequest& request) {
        issued = request.fields;
        return vdl::test::FakeAnswer{200, R"({"result":0})"};
    });
    MultiplayerController* multiplayer = logInAnna();
    ASSERT_NE(multiplayer, nullptr);
    ASSERT_NE(multiplayer->issueView(), nullptr);
    run("issueChallenge();"); // nothing chosen yet: the view has not even been shown
    run("showIssueChallengeUI();");
    // Asked for twice on purpose: the second call must leave the view open, not switch it off
    // again.
    run("showIssueChallengeUI();");
    wincontrollers::IssueChallengeView& view = *multiplayer->issueView();
    EXPECT_TRUE(view.isVisible());
    ASSERT_FALSE(view.scenarioPaths().empty());
    run("issueChallenge();"); // no scenario chosen: nothing is sent
    view.scenarioRowTouched(0);
    EXPECT_EQ(view.sideList()->selected(), 0) << "the first side is chosen with the scenario";
    // Moves away from the side that was chosen by default, so the request is sent with a choice
    // made by the player.
    view.sideRowTouched(1);
    run("issueChallenge();");
    ASSERT_TRUE(pump.runUntil([&] { return !issued.empty() && !game->client().isBusy(); }));
    // The command ran three times, but the two runs without a chosen scenario must not have
    // reached the service.
    EXPECT_EQ(fake.receivedCount("GameChallenge/issue"), 1u);
    // Accepts either form of the path, one that begins with "scenarios/" or one that contains
    // ".json". Reading a field that was not sent gives an empty string, which fails the check
    // without throwing.
    EXPECT_EQ(issued["ScenarioPath"].rfind("scenarios/", 0) == 0 || issued["ScenarioPath"].find(".json") != std::string::npos,
        true) << issued["ScenarioPath"];
    EXPECT_EQ(issued["SideCount"], "2");
    EXPECT_FALSE(view.isVisible());
    EXPECT_EQ(multiplayer->selectedStatus(), MultiplayerController::SentChallenges);
}

TEST_F(MultiplayerScreensTest, ViewingAnOpponentsTurnBeforeTheGameStartedSaysSo)
{
    // Stage 1 is a game under way, and phasing side 1 makes it ben's turn. The record names no
    // game state, so there is nothing to download and view.
    fake.putChallenge("theirs", record("theirs", 1, "anna", "ben", 1));
    MultiplayerController* multiplayer = logInAnna();
    ASSERT_NE(multiplayer, nullptr);
    multiplayer->statusRowTouched(MultiplayerController::OpponentsTurn);
    ASSERT_TRUE(pump.runUntil([&] { return !game->client().isBusy(); }));
    ASSERT_EQ(multiplayer->challengeList()->rowCount(), 1);
    // Taken from the turnNumber that record() writes.
    EXPECT_EQ(text("multiplayer", "textTurn"), "3");
    run("play();");
    ASSERT_TRUE(pump.runUntil([&] { return windows->isOpen("message"); }));
    EXPECT_EQ(messageShown(), "Can't view challenge: the game has not yet started, and it is your opponent's turn.");
}

TEST_F(MultiplayerScreensTest, ADroppedSlowFailedOrGarbledDownloadShowsAMessage)
{
    fake.putChallenge("done", record("done", 2, "anna", "ben", 0, R"(,"winnerSideIndex":0,"gameStateId":4)"));
    MultiplayerController* multiplayer = logInAnna();
    ASSERT_NE(multiplayer, nullptr);
    multiplayer->statusRowTouched(MultiplayerController::Results);
    ASSERT_TRUE(pump.runUntil([&] { return !game->client().isBusy(); }));
    ASSERT_EQ(multiplayer->resultList()->rowCount(), 1);
    // Four ways for the download to go wrong: the connection dropped before an answer, an answer
    // held back for 20, an error status, and an answer that arrives but cannot be read as a state.
    // The player gets the same message for each.
    const vdl::test::FakeFaultSpec faults[] = {
        {vdl::test::FakeFault::DropBefore},
        {vdl::test::FakeFault::Hold, 20},
        {vdl::test::FakeFault::Status500},
        {vdl::test::FakeFault::Malformed, 0, "not a state"},
    };
    for (const auto& fault : faults) {
        SCOPED_TRACE(static_cast<int>(fault.kind));
        // The message of the previous round has to be gone, or the wait below would end at once on
        // the old window.
        windows->closeWindow("message");
        ASSERT_TRUE(pump.run(2));
        // Set for each round just before the download it is meant for, after the list has already
        // been fetched undisturbed.
        fake.injectFault("GameChallenge/download", fault);
        multiplayer->resultRowTouched(0);
        run("play();");
        ASSERT_TRUE(pump.runUntil([&] { return windows->isOpen("message"); }));
        EXPECT_EQ(messageShown(), "Could not download the game. Please try again.");
        // The challenges stay open behind the message, so the player can try again from there.
        EXPECT_TRUE(windows->isOpen("multiplayer"));
    }
}

TEST_F(MultiplayerScreensTest, LoggingOutReturnsToTheStartMenuAndTheNextVisitAsksToLogIn)
{
    MultiplayerController* multiplayer = logInAnna();
    ASSERT_NE(multiplayer, nullptr);
    run("logOut();");
    ASSERT_TRUE(pump.run(2));
    EXPECT_TRUE(windows->isOpen("start-menu"));
    EXPECT_FALSE(windows->isOpen("multiplayer"));
    // The window does open at first and hands over to the log-in window while the frames below
    // run.
    windows->showWindow("multiplayer");
    ASSERT_TRUE(pump.run(3));
    EXPECT_TRUE(windows->isOpen("multiplayer-login")) << "logged out: the log-in window next frame";
}

// Without a service address: the screens say so and nothing is sent or stored.
class MultiplayerWithoutServiceTest : public wincontrollerstest::ControllerScene {
protected:
    // Same windows and password store as in the fixture above, but with no fake service, no
    // address and no pump, so tests here move on with frame() alone.
    void SetUp() override
    {
        ControllerScene::SetUp();
        useProgramControllers();
        for (const char* window : {"multiplayer", "multiplayer-login", "multiplayer-register", "message", "start-menu"})
            writeLayout(window, wincontrollerstest::sampleLayoutXml(window));
        game->netSession().passwords().setBackend(std::make_unique<vdl::utils::MemoryPasswordBackend>());
    }
    std::string warning(const std::string& window)
    {
        // The window has to be open and has to contain the warning text, since neither is checked.
        return menuui::findChildText(windows->controllerOf(window)->getRootNode(), "textWarning")->getString();
    }
    ax::ui::TextField* field(const std::string& window, const std::string& name)
    {
        ax::Node* root = windows->controllerOf(window)->getRootNode();
        // In the register window the password fields are searched for below the background, the
        // other two from the root. The log-in window has no such background, so there the root is
        // used for each field.
        if (ax::Node* background = menuui::findChildByName(root, "imgRegisterBackground"); background != nullptr &&
            name != "textFieldUsername" && name != "textFieldEmail")
            root = background;
        return dynamic_cast<ax::ui::TextField*>(menuui::findChildByName(root, name));
    }
};

TEST_F(MultiplayerWithoutServiceTest, TheLogInAndRegisterWindowsSaySoAndSendNothing)
{
    // The test means nothing if an address is configured, so that is ruled out first.
    ASSERT_FALSE(game->netSession().hasService());
    windows->showWindow("multiplayer");
    // The change to the log-in window happens while frames run and not within showWindow().
    frame();
    frame();
    ASSERT_TRUE(windows->isOpen("multiplayer-login")) << "the challenges need a service";
    EXPECT_EQ(warning("multiplayer-login"), net::NetSession::kNoService);
    field("multiplayer-login", "textFieldUsername")->setString("newplayer");
    field("multiplayer-login", "textFieldPassword")->setString("guess");
    run("logIn();");
    frame();
    EXPECT_TRUE(windows->isOpen("multiplayer-login"));
    EXPECT_FALSE(game->client().isBusy()) << "nothing sent";
    EXPECT_EQ(warning("multiplayer-login"), net::NetSession::kNoService);
    // Trying to log in must not make the typed name the local player's when no service could
    // confirm it.
    EXPECT_EQ(config().getString("username"), "");
    EXPECT_EQ(game->netSession().passwords().getPassword("newplayer"), "");

    windows->switchWindow("multiplayer-register");
    EXPECT_EQ(warning("multiplayer-register"), net::NetSession::kNoService);
    field("multiplayer-register", "textFieldUsername")->setString("newplayer");
    field("multiplayer-register", "textFieldEmail")->setString("new@example.com");
    field("multiplayer-register", "textFieldPassword")->setString("guess");
    field("multiplayer-register", "textFieldConfirmPassword")->setString("guess");
    run("register();");
    // Registration must not be left marked as under way, as no answer would ever come to end it.
    EXPECT_FALSE(windows->getController<LogInController>("multiplayer-register")->registering());
    EXPECT_EQ(warning("multiplayer-register"), net::NetSession::kNoService);
    EXPECT_EQ(config().getString("username"), "");
    // "not supported" is how libcurl words a request to an unusable address, so its absence from
    // the log shows that no such request was tried.
    for (const std::string& line : capture.lines())
        EXPECT_EQ(line.find("not supported"), std::string::npos) << line;
}

// Going between the log-in and register windows and back: register leads back to the log-in, the
// log-in to the start menu, and no second holder of the back command is warned about.
TEST_F(MultiplayerWithoutServiceTest, BackFromRegisterLeadsToTheLogInAndFromTheLogInToTheStartMenu)
{
    windows->showWindowClosingOthers("multiplayer-login");
    frame();
    windows->switchWindow("multiplayer-register");
    frame();
    ASSERT_TRUE(windows->isOpen("multiplayer-register"));
    // The same command serves both windows. Here it leads one step back to the log-in, and the
    // second run below leads on to the start menu.
    run("backFromLogin();");
    frame();
    EXPECT_TRUE(windows->isOpen("multiplayer-login"));
    EXPECT_FALSE(windows->isOpen("multiplayer-register"));
    EXPECT_FALSE(windows->isOpen("start-menu"));
    run("backFromLogin();");
    frame();
    EXPECT_TRUE(windows->isOpen("start-menu"));
    EXPECT_FALSE(windows->isOpen("multiplayer-login"));
    EXPECT_FALSE(windows->isOpen("multiplayer-register"));
    // The command manager names itself in its log lines, so a complaint about two windows holding
    // the same command would show up here.
    for (const std::string& line : capture.lines())
        EXPECT_EQ(line.find("CommandManager"), std::string::npos) << line;
}

} // namespace multiplayerscreenstest

namespace multiplayerscreenstest {

TEST_F(MultiplayerScreensTest, ViewingAFinishedGameLoadsTheStateTheServiceHolds)
{
    // A state of Quatre Bras, saved as the service keeps them.
    bool started = false;
    // The flag is checked right after the call without running a frame, so the callback must have
    // run before startGame() returns.
    game->session().startGame(std::string("data/") + kQuatreBras, "", state::StartOptions(),
        [&started](bool ok) { started = ok; });
    ASSERT_TRUE(started);
    ASSERT_EQ(game->session().saveGame("viewed.bin"), core::Session::SaveOutcome::Written);
    // Closed before the download, so that the state loaded later comes from the service and not
    // from the game still open here.
    game->session().closeScenario();
    std::string bytes;
    // The save was given a bare file name, so the file is looked for in the whole test folder and
    // no save directory is assumed.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path()))
        if (entry.path().filename() == "viewed.bin") {
            // Opened as binary and read through stream buffer iterators, which skip no whitespace,
            // so the fake gets the exact bytes of the save.
            std::ifstream in(entry.path(), std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    ASSERT_FALSE(bytes.empty());
    fake.putChallenge("done", record("done", 2, "anna", "ben", 0, R"(,"winnerSideIndex":0,"gameStateId":4)"));
    // Stored under the same id as the record, which is how the download finds it.
    fake.setState("done", bytes);
    MultiplayerController* multiplayer = logInAnna();
    ASSERT_NE(multiplayer, nullptr);
    multiplayer->statusRowTouched(MultiplayerController::Results);
    ASSERT_TRUE(pump.runUntil([&] { return !game->client().isBusy(); }));
    multiplayer->resultRowTouched(0);
    run("play();");
    // Waits for the log line with either outcome. A failed load then ends the wait and is reported
    // by the check below instead of as a timeout.
    ASSERT_TRUE(pump.runUntil([&] { return capture.contains("Loaded multiplayer state, success="); }));
    EXPECT_TRUE(capture.contains("Loaded multiplayer state, success=1"));
    // A failed download would have opened the message window, as in the test of faulty downloads.
    EXPECT_FALSE(windows->isOpen("message"));
}

} // namespace multiplayerscreenstest

namespace multiplayerscreenstest {

// "My Turn" and "Opponent's Turn" come from one list of the service: moving between them refills
// from the client's lists, any other change of status asks the service again.
TEST_F(MultiplayerScreensTest, OnlyAChangeOfServiceListAsksTheServiceAgain)
{
    MultiplayerController* multiplayer = logInAnna();
    ASSERT_NE(multiplayer, nullptr);
    // Each step gives the status to choose and the number of list requests it may cause. The order
    // matters: the first step comes from the open challenges and needs a request, the next two
    // stay within the list just fetched, and the last two change the list again.
    const std::pair<int32_t, size_t> steps[] = {{MultiplayerController::MyTurn, 1},
        {MultiplayerController::OpponentsTurn, 0}, {MultiplayerController::MyTurn, 0},
        {MultiplayerController::Results, 1}, {MultiplayerController::OpenChallenges, 1}};
    for (const auto& [status, requests] : steps) {
        SCOPED_TRACE(status);
        // Counted anew for each step, so requests from the log-in or from earlier steps do not
        // matter.
        const size_t before = fake.receivedCount("GameChallenge/list");
        multiplayer->statusRowTouched(status);
        // Holds at once for the steps that send nothing, so these are checked without waiting.
        ASSERT_TRUE(pump.runUntil([&] { return !game->client().isBusy(); }));
        EXPECT_EQ(fake.receivedCount("GameChallenge/list") - before, requests);
        EXPECT_EQ(multiplayer->selectedStatus(), status);
    }
}

} // namespace multiplayerscreenstest
