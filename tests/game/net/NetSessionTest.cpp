/*
 * Runs a session object against a fake service: a pump drives the pending work, the fixture
 * records what listeners heard, and messages and log lines are captured. The tests go from the
 * plain log-in and its listeners through a challenge given in the launch parameters and the
 * content information mode to the check of local files against a challenge's version. A typical
 * test stores version lists, user name and password or injects a fault, logs in, pumps until a
 * condition holds and then compares request counts with what was heard or shown. Checks that
 * something did not happen usually pump a little longer first, so that a late request or call
 * would still be seen.
 */
#include "NetSessionFixture.h"

#include "net/Challenge.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace {

using vdl::test::FakeAnswer;
using vdl::test::FakeFault;
using vdl::test::FakeRequest;
using vdl::test::Heard;
using vdl::test::NetSessionFixture;

using NetSessionLogIn = NetSessionFixture;

TEST_F(NetSessionLogIn, WithoutAStoredUserNameNothingIsSent)
{
    // No user name is set in the configuration, so there is nobody to log in. The pump still runs,
    // to give a wrongly sent request time to reach the fake.
    session->start();
    ASSERT_TRUE(pump.run(3));
    EXPECT_EQ(fake.receivedCount("GameSession/login"), 0u);
    EXPECT_TRUE(heard.empty());
}

TEST_F(NetSessionLogIn, StartWhileBusyOrLoggedInSendsNothingMore)
{
    // With the list stored beforehand the log-in needs no extra request to add the version, which
    // is why the log line expected below has no "(Added version.)" at its end.
    storeVersionFile("1.0.0", localVersion());
    modFixture.config.setString("username", "anna");
    passwords.setPassword("anna", "secret");
    session->start();
    session->start(); // the first log-in is still outstanding
    ASSERT_TRUE(pump.runUntil([&] { return !heard.empty(); }));
    session->start(); // logged in
    // A log-in sent by the call above would only be counted after some pumping.
    ASSERT_TRUE(pump.run(3));
    EXPECT_EQ(fake.receivedCount("GameSession/login"), 1u);
    // One entry means that the two extra start() calls were not reported to the listeners either.
    EXPECT_EQ(heard, (std::vector<Heard>{{true, "", 0}}));
    EXPECT_TRUE(log.has("info: NetSession: Now logged in as 'anna' ('Anna A.'). "));
    const FakeRequest sent = fake.received("GameSession/login").at(0);
    EXPECT_EQ(sent.fields.at("Version"), "1.0.0");
}

TEST_F(NetSessionLogIn, AFailedLogInReachesTheListenersWithItsResult)
{
    modFixture.config.setString("username", "anna");
    // The other tests log anna in with "secret", so this password is refused. The listeners must
    // then get result 18 together with ok set to false.
    passwords.setPassword("anna", "wrong");
    session->start();
    ASSERT_TRUE(pump.runUntil([&] { return !heard.empty(); }));
    // Fatal on purpose, because heard[0] is read next.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_FALSE(heard[0].ok);
    EXPECT_EQ(heard[0].result, 18);
}

TEST_F(NetSessionLogIn, AMissingVersionIsAddedBeforeTheListenersHear)
{
    // The service does not know 1.0.0: the log-in answers VersionNotFound.
    bool addedBeforeHeard = false;
    // The listener looks into the fake at the moment it is called, so the flag records the order
    // of events: it becomes true only if the version was stored before the notification. Its
    // address also serves as the owner key.
    session->addListener([&](bool, const std::string&, int) {
        addedBeforeHeard = fake.storedVersion(kProduct, "1.0.0").has_value();
    }, &addedBeforeHeard);
    logIn();
    EXPECT_EQ(heard, (std::vector<Heard>{{true, "", 0}}));
    EXPECT_TRUE(addedBeforeHeard);
    const net::ContentHash::Packed packed = localVersion();
    // The string is built with an explicit length because the packed list is binary and may
    // contain zero bytes, at which a plain C string would end.
    EXPECT_EQ(fake.storedVersion(kProduct, "1.0.0"), std::string(reinterpret_cast<const char*>(packed.bytes), packed.length));
    EXPECT_TRUE(log.has("info: NetSession: Now logged in as 'anna' ('Anna A.'). (Added version.)"));
}

TEST_F(NetSessionLogIn, NobodyHearsWhenAddingTheVersionFails)
{
    // Nothing is stored for the local version, so the log-in leads to a request that adds it. The
    // fault makes that second request fail, although the log-in itself was accepted.
    fake.injectFault("GameVersion/add", {FakeFault::Status500, 0, ""});
    modFixture.config.setString("username", "anna");
    passwords.setPassword("anna", "secret");
    session->start();
    ASSERT_TRUE(pump.runUntil([&] { return fake.receivedCount("GameVersion/add") == 1; }));
    // The wait above ends as soon as the fake has the request. The further pumping lets the failed
    // answer get back to the session before the listeners are checked.
    ASSERT_TRUE(pump.run(5));
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(log.contains("warning: NetSession: Authenticated, but failed to add version."));
    EXPECT_TRUE(windows.messages.empty()) << "no message without a launcher's challenge";
}

TEST_F(NetSessionLogIn, ListenersAreKeptOncePerOwnerInRegistrationOrder)
{
    std::vector<int> order;
    int first = 0;
    int second = 0;
    // The last argument is the owner key. While &first is registered, a second listener under the
    // same key is not taken, so the log-in yields 1, 2 and no 9.
    session->addListener([&](bool, const std::string&, int) { order.push_back(1); }, &first);
    session->addListener([&](bool, const std::string&, int) { order.push_back(9); }, &first);
    session->addListener([&](bool, const std::string&, int) { order.push_back(2); }, &second);
    session->removeListener(&order); // never registered
    storeVersionFile("1.0.0", localVersion());
    logIn();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    session->removeListener(&first);
    // Calling authenticated() directly reports another outcome without a second log-in. Only the
    // listener of &second is left, so a single 2 is appended.
    session->authenticated(false, false, "again", -1);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 2}));
}

// The password goes only to the secret store: neither the writable folders nor the log hold it.
TEST_F(NetSessionLogIn, ThePasswordIsNeitherWrittenNorLogged)
{
    // A random password will not turn up in a scanned file by chance or be left there from an
    // earlier run, so a hit can be put down to this one.
    std::mt19937_64 random(std::random_device{}());
    const std::string password = "pw-" + std::to_string(random());
    fake.addUser("carl", password);
    storeVersionFile("1.0.0", localVersion());
    modFixture.config.setString("username", "carl");
    passwords.setPassword("carl", password);
    session->start();
    ASSERT_TRUE(pump.runUntil([&] { return !heard.empty(); }));
    ASSERT_TRUE(heard[0].ok);
    // Shows that the password was really used. Without this the searches below would also pass if
    // it had never been read from the store.
    EXPECT_EQ(fake.received("GameSession/login").at(0).fields.at("Password"), password);

    for (const std::string& root : {folder.path(), modFixture.settingsFolder.path(), vdl::utils::getLibraryDirectory()}) {
        // The iterator below throws for a folder that does not exist, and not every one of these
        // has to.
        if (!std::filesystem::is_directory(root))
            continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file())
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            // The whole file goes into one string, so a match cannot be split between two reads.
            // The extra parentheses around the first argument keep the line from being parsed as a
            // function declaration.
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_EQ(bytes.find(password), std::string::npos) << entry.path();
        }
    }
    for (const std::string& line : log.lines())
        EXPECT_EQ(line.find(password), std::string::npos) << line;
}

// ---- The launcher's challenge ----

class NetSessionLauncher : public NetSessionFixture {
protected:
    // The launch parameters are set before a test logs in, and the version list is stored so that
    // adding it does not get in the way. The handlers record just the challenge id, which shows
    // which of the two ways the session took.
    NetSessionLauncher()
    {
        core::launchParameters().challenge = "c-1";
        storeVersionFile("1.0.0", localVersion());
        session->setStartNewGameHandler([this](const net::Challenge& challenge) { started.push_back(challenge.id); });
        session->setContinueGameHandler([this](const net::Challenge& challenge) { continued.push_back(challenge.id); });
    }
    // Answers the initialise request with status 200 and a bare result code, so what follows
    // depends on the service's verdict and not on a failed transfer.
    void answerInitialise(int result)
    {
        fake.setHandler("GameChallenge/initialise", [result](const FakeRequest&) {
            return FakeAnswer{200, "{\"result\":" + std::to_string(result) + "}"};
        });
    }
    std::vector<std::string> started;
    std::vector<std::string> continued;
};

TEST_F(NetSessionLauncher, InitialiseResultsDecideWhatFollows)
{
    // One row holds the result of the initialise request and then the requests, message and
    // started games that must follow from it.
    struct Case {
        int result;
        size_t forceRequests;
        const char* message; // the start of the one message shown, or null
        std::vector<std::string> started;
    };
    // Result 23 asks for the Force Builder data, 4 and 6 end the run with the same text, and 0
    // starts the game without a message.
    const Case cases[] = {
        // The fake's Force Builder answer carries no record.
        {23, 1, "Force Builder Challenge not found. ", {}},
        {4, 0, "Exiting challenge as another player needs to build their force before playing.", {}},
        {6, 0, "Exiting challenge as another player needs to build their force before playing.", {}},
        {0, 0, nullptr, {"c-1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        answerInitialise(c.result);
        // The fake's counts run on across the loop, so each pass notes where they stood and checks
        // the difference.
        const size_t forceBefore = fake.receivedCount("GameChallenge/getforce");
        const size_t initialiseBefore = fake.receivedCount("GameChallenge/initialise");
        windows.messages.clear();
        started.clear();
        // A log-in is ignored while the client is logged in, so each case has to begin logged out.
        client->logOut();
        // Waits for the new initialise request and not for a listener, because heard stays empty
        // when the launcher's challenge takes over.
        logIn([&] { return fake.receivedCount("GameChallenge/initialise") > initialiseBefore; });
        ASSERT_TRUE(pump.run(5));
        EXPECT_EQ(fake.receivedCount("GameChallenge/getforce") - forceBefore, c.forceRequests);
        ASSERT_EQ(windows.messages.size(), c.message ? 1u : 0u);
        if (c.message) {
            // With position 0, rfind can match only at the very start. A result of 0 therefore
            // means that the message begins with the expected text, whatever comes after it.
            EXPECT_EQ(windows.messages[0].first.rfind(c.message, 0), 0u) << windows.messages[0].first;
            // The second element is the message's follow-up. With a launcher's challenge it ends
            // the run, as there is no other screen to return to in this mode.
            EXPECT_EQ(windows.messages[0].second, "exit();");
        }
        EXPECT_EQ(started, c.started);
        EXPECT_TRUE(heard.empty()) << "the launcher's challenge took over";
    }
}

TEST_F(NetSessionLauncher, AForceBuilderChallengeOpensTheArmiesListWithItsRestrictions)
{
    // The stub returns null for every choice. This test looks only at the restrictions, which come
    // from the getforce answer and not from the parser.
    struct Parser final : net::ArmyChoiceParser {
        std::shared_ptr<armies::ArmySpecChoice> parseChoice(const std::string&) override { return nullptr; }
    } parser;
    cache.setArmySpecList(&parser);
    answerInitialise(23);
    // Here the answer carries a record, unlike in the test above, so the same result 23 leads to
    // the armies list and not to the "not found" message.
    fake.setHandler("GameChallenge/getforce", [](const FakeRequest&) {
        return FakeAnswer{200, R"({"result":0,"fbChallenge":{"challengeId":"c-1","points":1200,"era":"napoleonic",)"
                               R"("side0Nation":"gb","side1Nation":"fr"}})"};
    });
    logIn([&] { return !windows.shown.empty(); });
    EXPECT_EQ(windows.shown, (std::vector<std::string>{"armies-list"}));
    EXPECT_TRUE(windows.forceBuilderMode);
    // The restrictions come from the record: era and points as they were sent, but only one of its
    // two nations, chosen by the player's side.
    const armies::ForceBuilderRestrictions& restrictions = session->getForceBuilderRestrictions();
    EXPECT_EQ(restrictions.nation, "gb"); // anna plays side 0
    EXPECT_EQ(restrictions.era, "napoleonic");
    EXPECT_EQ(restrictions.points, 1200);
}

TEST_F(NetSessionLauncher, AChallengeWithAGameStateIsCheckedAndContinued)
{
    // The gameStateId sends the session down the continue path, so no initialise request is made.
    // The record's version equals the local 1.0.0, and the content check passes with the list
    // stored in the constructor.
    fake.putChallenge("c-1", vdl::test::netChallengeRecord("c-1", 1, "anna", "ben", 0, R"(,"gameStateId":5,"version":"1.0.0")"));
    logIn([&] { return !continued.empty(); });
    EXPECT_EQ(continued, (std::vector<std::string>{"c-1"}));
    EXPECT_EQ(fake.receivedCount("GameChallenge/initialise"), 0u);
    EXPECT_EQ(fake.receivedCount("GameVersion/download"), 0u) << "the stored list is current";
}

TEST_F(NetSessionLauncher, AnUnknownChallengeEndsTheRunAndNobodyHears)
{
    // Replaces the id set in the constructor. This has to happen before the log-in, which is when
    // the session looks for the challenge.
    core::launchParameters().challenge = "c-404";
    logIn([&] { return !windows.messages.empty(); });
    EXPECT_EQ(windows.messages, (std::vector<std::pair<std::string, std::string>>{{"Challenge not found.", "exit();"}}));
    EXPECT_TRUE(log.has("warning: Auto-open challenge 'c-404' not found."));
    EXPECT_EQ(heard, (std::vector<Heard>{{true, "", 0}})) << "not taken over: the listeners hear";
}

// ---- Content information mode ----

TEST_F(NetSessionLogIn, ContentInformationModeSendsTheDescriptionAndExits)
{
    // infoUpdate selects the mode, and forceBuilder picks which of the two requests is sent.
    for (const bool forceBuilder : {false, true}) {
        SCOPED_TRACE(forceBuilder);
        core::launchParameters().infoUpdate = true;
        core::launchParameters().forceBuilder = forceBuilder;
        modFixture.config.setString("username", "anna");
        // The exit count runs on from one pass to the next, so each pass waits for it to rise
        // above its own start value.
        const int before = exits;
        session->start();
        ASSERT_TRUE(pump.runUntil([&] { return exits > before; }));
        const char* key = forceBuilder ? "GameVersion/forcebuilder-info" : "GameVersion/content-info";
        // The two passes use different requests, so each count must be exactly 1 even though the
        // fake is not reset in between.
        EXPECT_EQ(fake.receivedCount(key), 1u);
        EXPECT_EQ(fake.receivedCount("GameSession/login"), 0u);
    }
}

// ---- The content check ----

class ContentCheck : public NetSessionFixture {
protected:
    // The same recording handlers as in NetSessionLauncher, but with no challenge in the launch
    // parameters: the tests call the check themselves, and a failed one leaves the game running.
    ContentCheck()
    {
        session->setStartNewGameHandler([this](const net::Challenge& challenge) { started.push_back(challenge.id); });
        session->setContinueGameHandler([this](const net::Challenge& challenge) { continued.push_back(challenge.id); });
    }
    // A challenge of the sample battle made with `version`.
    static net::Challenge challengeOf(const std::string& version, bool gameState = true,
        const std::string& scenario = "data-packs/core/scenarios/standard/quatre-bras/state.json")
    {
        net::Challenge challenge;
        challenge.id = "c-1";
        challenge.scenarioPath = scenario;
        challenge.version = vdl::utils::VersionNumber(version);
        // After a migration this flag decides which of the two handlers gets the challenge.
        challenge.hasGameState = gameState;
        return challenge;
    }
    // A list that does not match the sample battle: one of its files with other bytes.
    void storeOtherList(const std::string& version, bool serviceKnows = true)
    {
        // The list is computed from a temporary folder that holds this one file with "{}" in it,
        // so its entry for the scenario differs from the real file's. The folder is gone when the
        // method returns, while the list stays in otherList.
        vdl::test::TempFolder data;
        data.write("data-packs/core/scenarios/standard/quatre-bras/state.json", "{}");
        otherList = net::ContentHash::ofDataFolder(data.path());
        // With serviceKnows false the list is only on disk, which the tests use to get a stale
        // copy.
        storeVersionFile(version, otherList->pack(), serviceKnows);
    }
    // Pumps for a fixed time, because a check may end in a message, in a handler call or in
    // neither, which leaves no single condition to wait for.
    void check(const net::Challenge& challenge, net::ChallengeGame game = net::ChallengeGame::Continue,
        net::ExpectedFiles expected = net::ExpectedFiles::ChallengeVersion)
    {
        session->checkFileIntegrity(challenge, game, expected);
        ASSERT_TRUE(pump.run(8));
    }
    // Leaves out the follow-ups but keeps the order, so one comparison covers both the texts and
    // their number.
    std::vector<std::string> messageTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& [text, followUp] : windows.messages)
            texts.push_back(text);
        return texts;
    }

    // Null until storeOtherList() has run, then the list it made last.
    std::unique_ptr<net::ContentHash> otherList;
    std::vector<std::string> started;
    std::vector<std::string> continued;
};

TEST_F(ContentCheck, MismatchesTellThePlayerWhy)
{
    struct Case {
        const char* name;
        const char* version;
        const char* scenario;
        std::string message;
    };
    const char* battle = "data-packs/core/scenarios/standard/quatre-bras/state.json";
    // The local version is 1.0.0. A challenge of 2.0.0 asks for an update, and an equal version
    // blames the local files. An older one would be migrated if its scenario still existed, so the
    // third row names a path that does not.
    const Case cases[] = {
        {"a newer challenge", "2.0.0", battle, "Please update to v2.0.0"},
        {"equal versions, other files", "1.0.0", battle,
            "Can't continue game: local version is 1.0.0, which matches the challenge, but local files do not match "
            "those expected for this version."},
        {"an older challenge whose scenario was removed", "0.9.0", "scenarios/gone/state.json",
            "Can't continue game: the scenario no longer exists in v1.0.0"},
    };
    storeVersionFile("1.0.0", localVersion());
    // This also stores another list under 1.0.0, in place of the true one from the line above.
    // That is how equal versions come to have different files.
    for (const Case& c : cases)
        storeOtherList(c.version);
    ASSERT_TRUE(logInAnna());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        windows.messages.clear();
        check(challengeOf(c.version, true, c.scenario));
        EXPECT_EQ(messageTexts(), std::vector<std::string>{c.message});
        EXPECT_EQ(windows.messages.at(0).second, "") << "no launcher: the game stays";
    }
    EXPECT_TRUE(continued.empty());
    // The missing scenario is noticed before a migration is requested, so even the 0.9.0 case
    // sends no version update.
    EXPECT_EQ(fake.receivedCount("GameChallenge/updateversion"), 0u);
    EXPECT_EQ(fake.receivedCount("GameVersion/download"), 0u) << "stored lists with the service's checksums";
    // The player is only asked to update, while the log gives the cause.
    EXPECT_TRUE(log.has("warning: Can't continue game: local files do not match those expected for v2.0.0."));
}

TEST_F(ContentCheck, AStoredCurrentListIsUsedAndAMatchStartsTheGame)
{
    storeVersionFile("1.0.0", localVersion());
    ASSERT_TRUE(logInAnna());
    // Together the two calls cover both handlers: without a game state the challenge goes to
    // started, with one it goes to continued.
    check(challengeOf("1.0.0", false), net::ChallengeGame::StartNew);
    check(challengeOf("1.0.0", true), net::ChallengeGame::Continue);
    EXPECT_EQ(started, (std::vector<std::string>{"c-1"}));
    EXPECT_EQ(continued, (std::vector<std::string>{"c-1"}));
    EXPECT_EQ(fake.receivedCount("GameVersion/download"), 0u);
    EXPECT_TRUE(windows.messages.empty());

    session->setStartNewGameHandler(nullptr); // the multiplayer window closed meanwhile
    check(challengeOf("1.0.0", false), net::ChallengeGame::StartNew);
    // Still the one entry from before: with no handler set, a matching check ends without a call.
    EXPECT_EQ(started.size(), 1u);
}

TEST_F(ContentCheck, AnOutdatedListIsDownloadedFirst)
{
    const net::ContentHash::Packed packed = localVersion();
    // The service gets the true list and its checksum, while the disk gets another list under the
    // same version. The difference between the two is what causes the single download.
    fake.storeVersion(kProduct, "1.0.0", std::string(reinterpret_cast<const char*>(packed.bytes), packed.length), packed.checksum);
    storeOtherList("1.0.0", false); // a stale file; the service reports the real list's checksum
    ASSERT_TRUE(logInAnna());
    check(challengeOf("1.0.0"));
    EXPECT_EQ(fake.receivedCount("GameVersion/download"), 1u);
    // The downloaded list matches the local files, so the check goes on to the game. Comparing
    // with the stale copy would have ended in a message.
    EXPECT_EQ(continued, (std::vector<std::string>{"c-1"}));
}

TEST_F(ContentCheck, DownloadFailuresAndDamagedListsEndTheCheck)
{
    ASSERT_TRUE(logInAnna());
    // Nothing stored and the service has no such version: the download fails.
    struct Case {
        const char* version;
        const char* message;
    };
    // The word in each message comes from comparing the challenge with the local 1.0.0: an equal
    // version is "current", 0.5.0 is "old" and 3.0.0 is "future".
    const Case failed[] = {
        {"1.0.0", "Can't continue game: unrecognised current version 1.0.0"},
        {"0.5.0", "Can't continue game: unrecognised old version 0.5.0"},
        {"3.0.0", "Can't continue game: unrecognised future version 3.0.0"},
    };
    for (const Case& c : failed) {
        SCOPED_TRACE(c.version);
        windows.messages.clear();
        check(challengeOf(c.version));
        EXPECT_EQ(messageTexts(), std::vector<std::string>{c.message});
    }
    // The service holds a list but never reported its checksum: corrupt after the download, and
    // never written.
    fake.storeVersion(kProduct, "1.1.0", "0123456789abcdef", 0);
    windows.messages.clear();
    check(challengeOf("1.1.0"));
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"Can't continue game: file was corrupt after getting version"});
    EXPECT_TRUE(continued.empty());
    // The downloaded bytes are checked before they are written, so a damaged list leaves no file
    // that a later check could pick up.
    EXPECT_FALSE(vdl::utils::fileExists(folder.path() + "versions/v1.1.0.bin"));
    // A stale list on disk and a download of other bytes than the service reported: the same, and
    // the stale list stays as it was.
    storeOtherList("1.2.0", false);
    // Keeps the bytes from before the check, because a file rewritten in place would still exist
    // and only its contents would give it away.
    const std::string stale = vdl::test::TempFolder::read(folder.path() + "versions/v1.2.0.bin");
    // The service reports 99, which fits neither the stale list nor these bytes. The first
    // difference leads to the download, the second to its refusal.
    fake.storeVersion(kProduct, "1.2.0", "other bytes than reported", 99);
    ASSERT_TRUE(logInAnna());
    windows.messages.clear();
    check(challengeOf("1.2.0"));
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"Can't continue game: file was corrupt after getting version"});
    EXPECT_EQ(vdl::test::TempFolder::read(folder.path() + "versions/v1.2.0.bin"), stale);
    EXPECT_TRUE(continued.empty());
}

TEST_F(ContentCheck, AnOlderChallengeIsMigratedAndHandedOnWithoutASecondComparison)
{
    // The local files do not match this list and 0.9.0 is older than 1.0.0, which together lead to
    // a migration and not to a message.
    storeOtherList("0.9.0");
    fake.removeChallenge("c-1"); // not cached: the check goes on with the challenge it was given
    ASSERT_TRUE(logInAnna());
    for (const bool gameState : {true, false}) {
        SCOPED_TRACE(gameState);
        started.clear();
        continued.clear();
        const size_t listsBefore = fake.receivedCount("GameVersion/download");
        // StartNew is asked for in both passes, so the game state alone decides: true leads to
        // continued, false to started.
        check(challengeOf("0.9.0", gameState), net::ChallengeGame::StartNew);
        EXPECT_EQ(continued, gameState ? std::vector<std::string>{"c-1"} : std::vector<std::string>{});
        EXPECT_EQ(started, gameState ? std::vector<std::string>{} : std::vector<std::string>{"c-1"});
        EXPECT_EQ(fake.receivedCount("GameVersion/download"), listsBefore) << "no list of 1.0.0 was needed";
        EXPECT_TRUE(windows.messages.empty());
    }
    // One update for each pass: the first migration does not spare the second its request.
    EXPECT_EQ(fake.receivedCount("GameChallenge/updateversion"), 2u);
    EXPECT_TRUE(log.has("info: Will now attempt to update challenge from old version 0.9.0 to new version 1.0.0, and then "
                        "start new game."));
}

TEST_F(ContentCheck, AFailedMigrationIsShown)
{
    storeOtherList("0.9.0");
    // Only with a launcher's challenge is the follow-up "exit();". In the mismatch test above,
    // which sets none, it is empty.
    core::launchParameters().challenge = "c-1";
    // Status 200 with a result other than 0 is a refusal by the service and not a failed transfer,
    // and it must stop the game from continuing as well.
    fake.setHandler("GameChallenge/updateversion", [](const FakeRequest&) { return FakeAnswer{200, "{\"result\":1}"}; });
    ASSERT_TRUE(logInAnna());
    check(challengeOf("0.9.0"));
    ASSERT_EQ(windows.messages.size(), 1u);
    // Only the start of the text is compared, which leaves the reason after the colon open.
    EXPECT_EQ(windows.messages[0].first.rfind("Could not update challenge version: ", 0), 0u);
    EXPECT_EQ(windows.messages[0].second, "exit();");
    EXPECT_TRUE(continued.empty());
}

} // namespace
