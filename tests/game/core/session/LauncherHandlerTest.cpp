// What an external launcher's parameters make the start of the program do.
#include "net/launcher/LauncherHandler.h"

#include "net/launcher/GameStarter.h"
#include "state/StateBuilder.h"
#include "core/LaunchParameters.h"
#include "core/session/Game.h"
#include "support/LogCapture.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

namespace core::launcher_test {

// Sets the process-wide launch parameters, runs a LauncherHandler over a real Game and checks
// which windows, log lines and game starts come out. NotingShell takes the place of the user
// interface and only notes calls; the Game and the handlers get the same one, so the effects of
// both end up in one place. Games are started by the Game's own session, or by a RecordingStarter
// where the request itself is under test. The tests assign the parameters before they build a
// handler, and the fixture puts the old ones back.
class NotingShell final : public SessionShell {
public:
    void showWindow(const std::string& name) override { shown.push_back(name); }
    void clearChooseAIArmyChoices() override { ++choicesCleared; }
    void endProgram() override { ++ended; }
    std::vector<std::string> shown;
    int choicesCleared = 0;
    int ended = 0;
};

// Records what the handler asks to start, and answers with `started`.
class RecordingStarter final : public net::GameStarter {
public:
    // Answers before it returns, so the handler's reaction to success or failure is complete when
    // the caller goes on. Paths pile up over several calls, while the campaign and the options
    // hold the last call's values.
    void startGame(const std::string& scenarioPath, const std::string& campaignId, const state::StartOptions& options,
        std::function<void(bool)> callback) override
    {
        paths.push_back(scenarioPath);
        campaign = campaignId;
        asked = options;
        callback(started);
    }
    std::vector<std::string> paths;
    std::string campaign;
    state::StartOptions asked;
    bool started = true;
};

class LauncherHandlerTest : public ::testing::Test {
protected:
    // The documents variable must point into the temporary folder before the Game is built in the
    // body; `folder` is declared ahead of `documents` because its path is needed for that.
    LauncherHandlerTest()
        : documents("VANDREL_DOCUMENTS_DIR", folder.file("Documents/"))
    {
        options.settingsFolder = folder.path();
        options.logFilePath = folder.file("gamelog.json");
        options.shell = &shell;
        game = std::make_unique<Game>(options);
        // Windows shown while the Game was being built are dropped, so a test sees those of its
        // handler.
        shell.shown.clear();
    }
    ~LauncherHandlerTest() override { launchParameters() = saved; }

    // A handler of its own over the composition's objects, as the composition builds it.
    std::unique_ptr<net::LauncherHandler> handler()
    {
        // Uses the fixture's shell and Game by reference, so a handler must not outlive the test.
        auto made = std::make_unique<net::LauncherHandler>(shell, game->commands(), game->mod(), game->armySession(),
            game->fixedArmies());
        made->setGameStarter(&game->session());
        return made;
    }
    static LaunchParameters launch(const std::string& challenge, const std::string& startLocal, bool forceBuilder,
        bool infoUpdate, const std::string& aiSides = "")
    {
        LaunchParameters parameters;
        parameters.challenge = challenge;
        parameters.startLocal = startLocal;
        parameters.forceBuilder = forceBuilder;
        parameters.infoUpdate = infoUpdate;
        parameters.aiSides = aiSides;
        return parameters;
    }

    // Copied before the constructor's body and the test can assign anything, and still alive when
    // the destructor's body writes it back.
    LaunchParameters saved = launchParameters();
    vdl::test::TempFolder folder;
    vdl::test::ScopedEnvironment documents;
    // Declared before `game`, so the Game, which was given a pointer to it, is destroyed first.
    NotingShell shell;
    GameOptions options;
    std::unique_ptr<Game> game;
};

TEST_F(LauncherHandlerTest, LaunchParametersChooseTheFirstWindow)
{
    struct Case {
        const char* name;
        LaunchParameters parameters;
        // What start() returns: true once a parameter has decided how the program begins, even if
        // no window opens, as in the information update.
        bool taken;
        std::vector<std::string> shown;
        const char* warning; // null: none
        bool external;
        bool forChallenge;
    };
    // Where parameters compete, the information update beats the challenge, and both the challenge
    // and Force Builder beat the local start, with a warning naming the loser. Force Builder opens
    // the army list for the sides "1" but the choice of computer armies for "1,2". A challenge
    // given with a local start still opens the multiplayer window, yet does not count as launched
    // for a challenge.
    const Case cases[] = {
        {"nothing", launch("", "", false, false), false, {}, nullptr, false, false},
        {"a challenge with a local start", launch("c-1", "scenarios/quatre-bras", false, false), true, {"multiplayer"},
            "warning: Ignoring --startlocal command line parameter, as --challenge was also specified.", true, false},
        {"a challenge", launch("c-1", "", false, false), true, {"multiplayer"}, nullptr, true, true},
        {"Force Builder, one computer side", launch("", "", true, false, "1"), true, {"armies-list"}, nullptr, true, false},
        {"Force Builder, two computer sides", launch("", "x", true, false, "1,2"), true, {"choose-ai-army"},
            "warning: Ignoring --startlocal command line parameter, as --forcebuilder was also specified.", true, false},
        {"an information update with a challenge", launch("c-1", "", false, true), true, {},
            "warning: Ignoring --challenge command line parameter, as --info-update was also specified.", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        launchParameters() = c.parameters;
        shell.shown.clear();
        shell.choicesCleared = 0;
        vdl::test::LogCapture log;
        auto launcher = handler();
        EXPECT_EQ(launcher->start(), c.taken);
        EXPECT_EQ(shell.shown, c.shown);
        // Choices left from before are cleared exactly once when the choose-ai-army window opens,
        // and not at all otherwise.
        EXPECT_EQ(shell.choicesCleared, c.shown == std::vector<std::string>{"choose-ai-army"} ? 1 : 0);
        if (c.warning)
            EXPECT_TRUE(log.has(c.warning));
        else
            EXPECT_EQ(log.warnings(), 0);
        EXPECT_EQ(launcher->isLaunchedExternally(), c.external);
        EXPECT_EQ(launchParameters().launchedForChallenge(), c.forChallenge);
    }
}

TEST_F(LauncherHandlerTest, ComputerSidesAreTheWholeNumbersNotBelowZero)
{
    // Each piece between commas must be a whole number by itself. In "0,x,3y, 4,2" the pieces "x",
    // "3y" and " 4" with its leading space drop out, leaving 0 and 2; in "1,,2,-3" the empty piece
    // and the negative one do.
    const struct {
        const char* text;
        std::set<int32_t> sides;
    } cases[] = {{"1,,2,-3", {1, 2}}, {"", {}}, {"0,x,3y, 4,2", {0, 2}}, {"7", {7}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        launchParameters() = launch("", "", false, false, c.text);
        auto launcher = handler();
        launcher->start();
        EXPECT_EQ(launcher->aiSides(), c.sides);
        EXPECT_EQ(launcher->isAISide(1), c.sides.count(1) != 0);
    }
}

TEST_F(LauncherHandlerTest, ALocalStartPlaysTheScenarioWithTheComputerSides)
{
    launchParameters() = launch("", "data-packs/core/scenarios/standard/quatre-bras/state.json", false, false, "1,2");
    auto launcher = handler();
    EXPECT_TRUE(launcher->start());
    EXPECT_TRUE(game->session().isScenarioLoaded());
    // The emptiness check comes first because back() on an empty vector is undefined.
    EXPECT_TRUE(shell.shown.empty() || shell.shown.back() != "start-menu");
    // Closed here so that the missing scenario below is tested with nothing loaded; otherwise
    // isScenarioLoaded() could still be true from this battle.
    game->session().closeScenario();

    launchParameters() = launch("", "scenarios/nowhere/state.json", false, false);
    shell.shown.clear();
    vdl::test::LogCapture log;
    // A scenario that cannot be started still counts as taken: start() returns true and the
    // handler itself falls back to the start menu.
    EXPECT_TRUE(handler()->start());
    EXPECT_FALSE(game->session().isScenarioLoaded());
    EXPECT_EQ(shell.shown, std::vector<std::string>{"start-menu"});
}

// The handler asks whoever starts games, never the session itself: what it asks, and what it does
// when the start fails or nobody starts games.
TEST_F(LauncherHandlerTest, ALocalStartIsAskedOfTheGameStarter)
{
    const std::string scenario = "data-packs/core/scenarios/standard/quatre-bras/state.json";
    launchParameters() = launch("", scenario, false, false, "2");
    RecordingStarter starter;
    // Built by hand because handler() would wire in the real session. The starter is declared
    // first, so it outlives the handler holding its address.
    net::LauncherHandler launcher(shell, game->commands(), game->mod(), game->armySession(), game->fixedArmies());
    launcher.setGameStarter(&starter);
    EXPECT_TRUE(launcher.start());
    // The parameter's path is relative to the data folder; the handler puts "data/" in front.
    EXPECT_EQ(starter.paths, std::vector<std::string>{"data/" + scenario});
    EXPECT_FALSE(starter.campaign.empty()) << "Quatre Bras opens the sample campaign";
    // Both sides are listed as participants with a difficulty, although "2" names one computer
    // side; computerSides alone tells which side the computer plays.
    EXPECT_EQ(starter.asked.participants,
        (std::map<uint32_t, state::AIDifficulty>{{1, state::AIDifficulty::Hard}, {2, state::AIDifficulty::Hard}}));
    EXPECT_EQ(starter.asked.computerSides, std::set<uint32_t>{2});
    EXPECT_FALSE(starter.asked.challenge);
    EXPECT_TRUE(shell.shown.empty());
    EXPECT_FALSE(game->session().isScenarioLoaded()) << "the session was not asked";

    starter.started = false;
    // Called directly, startGame() takes the full path, so the prefix is given here.
    launcher.startGame("data/" + scenario);
    EXPECT_EQ(shell.shown, std::vector<std::string>{"start-menu"});

    shell.shown.clear();
    launcher.setGameStarter(nullptr);
    vdl::test::LogCapture log;
    launcher.startGame("data/" + scenario);
    EXPECT_EQ(shell.shown, std::vector<std::string>{"start-menu"});
    EXPECT_TRUE(log.contains("LauncherHandler: no session to start"));
    // The first start and the failed one; the call without a starter never reached the recorder.
    EXPECT_EQ(starter.paths.size(), 2u);
}

TEST_F(LauncherHandlerTest, OnlyALaunchedRunEndsInsteadOfReturning)
{
    launchParameters() = launch("", "", false, false);
    EXPECT_FALSE(handler()->exitIfLaunchedExternally());
    EXPECT_EQ(shell.ended, 0);
    // The information update alone makes a run count as launched externally, and start() need not
    // have been called.
    launchParameters() = launch("", "", false, true);
    EXPECT_TRUE(handler()->exitIfLaunchedExternally());
    EXPECT_EQ(shell.ended, 1) << "the exit command ran";
}

TEST_F(LauncherHandlerTest, TheCloseTimeIsWrittenUnderAPlainName)
{
    vdl::test::TempFolder data;
    const std::string times = data.path() + "challenge-close-times/";
    launchParameters() = launch("", "", false, false);
    net::LauncherHandler::writeChallengeCloseTimes(data.path());
    EXPECT_FALSE(std::filesystem::exists(times));

    launchParameters() = launch("c-7", "", false, false);
    // The old text has 38 characters and a time has 19. Were the file overwritten without being
    // cut short, the old tail would remain and regex_match, which must match the whole text, would
    // fail.
    data.write("challenge-close-times/c-7.txt", "an older time, longer than the new one");
    net::LauncherHandler::writeChallengeCloseTimes(data.path());
    const std::string written = vdl::test::TempFolder::read(times + "c-7.txt");
    EXPECT_TRUE(std::regex_match(written, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)"))) << written;

    // The challenge id becomes a file name, so an id with a separator or made of dots is refused
    // with one warning and nothing is written.
    for (const char* id : {"../escape", "a/b", ".."}) {
        SCOPED_TRACE(id);
        launchParameters() = launch(id, "", false, false);
        vdl::test::LogCapture log;
        net::LauncherHandler::writeChallengeCloseTimes(data.path());
        EXPECT_EQ(log.warnings(), 1);
    }
    // Where "../escape" would land if it were joined to the folder of times.
    EXPECT_FALSE(std::filesystem::exists(data.path() + "escape.txt"));
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(times))
        ++files;
    // Subfolders count as entries too, so a folder "a" made for "a/b" would also show up here.
    EXPECT_EQ(files, 1u);
}

} // namespace core::launcher_test
