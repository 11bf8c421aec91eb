// Turn uploads, state downloads and resynchronisation against the fake service.
#include "NetOpsFixture.h"

#include "support/ScopedEnvironment.h"

namespace {

using vdl::test::FakeAnswer;
using vdl::test::FakeFault;
using vdl::test::FakeRequest;

// A compressed state's first bytes: its text length, little-endian.
std::string stateBytes(uint32_t length, size_t total = 16)
{
    std::string bytes(total, 'z');
    // Bytes 0 to 3 are overwritten, so total must be at least 4. A length of 5000 is 0x1388 and
    // becomes 88 13 00 00, since each cast keeps only the lowest byte of the shifted value.
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<size_t>(i)] = static_cast<char>(length >> (8 * i));
    return bytes;
}

// Moves turns and states between the client and the fake service. Each test starts an operation
// with one call, then pumps frames until a callback or a log line shows the outcome, and last
// compares the files, requests and counts. The helpers fix the arguments that the tests do not
// vary and write each callback's result into a variable of the test. They hold it by reference, so
// it must live for as long as the operation can still answer.
class ClientTurnsTest : public vdl::test::NetOpsFixture {
protected:
    // A draw overrides the winner with -1. Each successful upload adds the challenge's id to the
    // list, so its size tells how often the caller was called back.
    void sendTurn(std::vector<std::string>& uploaded, bool draw = false, int32_t winner = 1)
    {
        client->sendTurn(folder.path() + "out-c-1-9.bin", "c-1", 1, 3, draw ? -1 : winner, draw, 9, {1.0f, 2.5f, 0.0f},
            {false, true}, [&](const std::string& id) { uploaded.push_back(id); });
    }
    struct Resync {
        bool called = false;
        // Starts away from 0, the result of a saved state, so a success must have been written by
        // the callback.
        int32_t result = -1;
        // Its meaning follows the result: the saved file's name for 0, the suggested step in
        // digits for 25, the reason for kResyncFailed.
        std::string text;
    };
    void requestResync(int32_t stepIndex, Resync& seen)
    {
        client->requestResync(stepIndex, [&seen](int32_t result, const std::string& text) {
            seen = {true, result, text};
        });
    }
};

TEST_F(ClientTurnsTest, ATurnGoesUpWithItsScoresAndFlags)
{
    openChallenge();
    writeFile("out-c-1-9.bin", stateBytes(5));
    std::vector<std::string> uploaded;
    sendTurn(uploaded, true);
    ASSERT_TRUE(pump.runUntil([&] { return !uploaded.empty(); }));
    EXPECT_EQ(uploaded, std::vector<std::string>{"c-1"});
    const FakeRequest sent = fake.received("GameChallenge/upload").at(0);
    // The whole map is compared, so a surplus field fails the test as a missing one does. Scores
    // are sent with six decimals, and the draw flag as 1 while the resigned flags are words.
    const std::map<std::string, std::string> expected = {{"SessionID", fake.sessionOf("anna")}, {"ChallengeID", "c-1"},
        {"PhasingSideIndex", "1"}, {"TurnNumber", "3"}, {"StepIndex", "9"}, {"WinnerSideIndex", "-1"}, {"Draw", "1"},
        {"Scores[0]", "1.000000"}, {"Scores[1]", "2.500000"}, {"Scores[2]", "0.000000"}, {"Resigned[0]", "false"},
        {"Resigned[1]", "true"}};
    EXPECT_EQ(sent.fields, expected);
    EXPECT_EQ(sent.files.at("File"), stateBytes(5));
    EXPECT_TRUE(client->hasServerState());
}

TEST_F(ClientTurnsTest, ATurnWaitsForTheLastAcknowledgementAndTheNewestReplacesIt)
{
    openChallenge();
    writeFile("out-c-1-9.bin", stateBytes(5));
    fake.injectFault("GameMessage/send", {FakeFault::Hold, 60});
    // The unacknowledged step is what the turn has to wait for; with nothing queued it could go up
    // at once.
    client->queueStep(std::vector<uint8_t>(20, 1), 8);
    std::vector<std::string> first;
    std::vector<std::string> second;
    sendTurn(first);
    sendTurn(second);
    // 30 frames is half of the 60 the acknowledgement is held for, so the turn must still be
    // waiting when the uploads are counted.
    pump.run(30);
    EXPECT_EQ(fake.receivedCount("GameChallenge/upload"), 0u) << "held while the batch is unacknowledged";
    ASSERT_TRUE(pump.runUntil([&] { return !second.empty(); }));
    // The replaced turn is dropped without a word: its caller gets no callback, and the single
    // upload belongs to the second call.
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(fake.receivedCount("GameChallenge/upload"), 1u);
    EXPECT_EQ(fake.turns("c-1").size(), 1u);
}

TEST_F(ClientTurnsTest, ATurnUploadThatGotNoAnswerGoesUpAgain)
{
    openChallenge();
    writeFile("out-c-1-9.bin", stateBytes(5));
    for (const vdl::test::FakeFaultSpec& fault : {vdl::test::FakeFaultSpec{FakeFault::DropBefore},
             vdl::test::FakeFaultSpec{FakeFault::Status500}, vdl::test::FakeFaultSpec{FakeFault::Malformed, 0, "<html>"}}) {
        SCOPED_TRACE(static_cast<int>(fault.kind));
        // Each fault is injected once, so the first upload of the pass fails and the repeated one
        // gets through.
        fake.injectFault("GameChallenge/upload", fault);
        std::vector<std::string> uploaded;
        sendTurn(uploaded);
        ASSERT_TRUE(pump.runUntil([&] { return !uploaded.empty(); }, 400));
        // Two requests were needed, yet the caller is told once.
        EXPECT_EQ(uploaded.size(), 1u);
    }
    EXPECT_TRUE(log.contains("Retrying sending turn for c-1"));
    // A refusal is an answer: nothing more is sent, and the caller hears nothing.
    fake.setHandler("GameChallenge/upload", [](const FakeRequest&) { return FakeAnswer{200, R"({"result":6})"}; });
    // A list of its own, so that a callback for the refused turn would show up as its first entry.
    std::vector<std::string> refused;
    sendTurn(refused);
    pump.run(300);
    EXPECT_TRUE(refused.empty());
    EXPECT_EQ(fake.received("GameChallenge/upload").back().fields.at("ChallengeID"), "c-1");
}

TEST_F(ClientTurnsTest, TheOldStateDownloadsUnderItsStepAndAMissingOneIsReported)
{
    net::Challenge& challenge = openChallenge();
    fake.setState("c-1", stateBytes(40));
    std::vector<std::string> names;
    // Cleared so that the check below proves that the download itself made the challenge active.
    client->setActiveChallenge(nullptr);
    // The last argument picks the state: -1 is the old one, asked for by its step 7, and 0 is
    // asked for as step -1. The saved file's name carries the argument and not the step in the
    // request, so the two numbers differ.
    client->downloadState(challenge, [&](const std::string& name) { names.push_back(name); }, -1);
    ASSERT_TRUE(pump.runUntil([&] { return !names.empty(); }));
    EXPECT_EQ(names, std::vector<std::string>{"instance_c-1_-1_download.bin"});
    EXPECT_EQ(vdl::utils::readTextFile(folder.path() + names[0]), stateBytes(40));
    EXPECT_EQ(client->getActiveChallenge(), &challenge) << "the downloaded challenge is the one played";
    EXPECT_EQ(fake.received("GameChallenge/download").at(0).segments.back(), "7") << "the old state's step";

    client->downloadState(challenge, [&](const std::string& name) { names.push_back(name); }, 0);
    ASSERT_TRUE(pump.runUntil([&] { return names.size() == 2; }));
    EXPECT_EQ(names[1], "instance_c-1_0_download.bin");
    EXPECT_EQ(fake.received("GameChallenge/download").at(1).segments.back(), "-1");

    fake.setHandler("GameChallenge/download", [](const FakeRequest&) { return FakeAnswer{404, ""}; });
    client->downloadState(challenge, [&](const std::string& name) { names.push_back(name); }, 0);
    ASSERT_TRUE(pump.runUntil([&] { return log.has("info: Failed on download-state for c-1,0 (code=404)"); }));
    // A few more frames give a late callback the chance to show itself before the names are
    // counted.
    pump.run(5);
    EXPECT_EQ(names.size(), 2u);
    // A failed download must also end the busy state, or the client would seem to be loading for
    // good.
    EXPECT_FALSE(client->isBusy());

    // An answer that is no state is no download either.
    fake.setHandler("GameChallenge/download", [](const FakeRequest&) { return FakeAnswer{200, "<html>busy</html>"}; });
    client->downloadState(challenge, [&](const std::string& name) { names.push_back(name); }, 0);
    // Status 200 is not enough: the body is examined before anything is reported as saved, so the
    // list of names stays at two.
    ASSERT_TRUE(pump.runUntil([&] { return log.has("warning: Failed on download-state for c-1,0: the answer is not a state"); }));
    EXPECT_EQ(names.size(), 2u);
}

TEST_F(ClientTurnsTest, AChallengeIdThatIsNoPlainNameNeverBecomesAFile)
{
    fake.putChallenge("../evil", vdl::test::netChallengeRecord("../evil", 1));
    ASSERT_TRUE(logInAnna());
    net::Challenge* evil = client->findChallenge("../evil");
    // The pointer is dereferenced below, so the test has to stop here if the challenge was not
    // found.
    ASSERT_NE(evil, nullptr);
    // The answer is a well-formed state, so the refusal can only come from the challenge's id and
    // not from the content.
    fake.setHandler("GameChallenge/download", [](const FakeRequest&) { return FakeAnswer{200, stateBytes(3)}; });
    std::vector<std::string> names;
    client->downloadState(*evil, [&](const std::string& name) { names.push_back(name); }, 0);
    ASSERT_TRUE(pump.runUntil([&] { return log.contains("refused to save the state of challenge '../evil'"); }));
    EXPECT_TRUE(names.empty());
    // Built as the usual file name would be, this path leads one level above the data folder.
    EXPECT_FALSE(vdl::utils::fileExists(folder.path() + "../evil_0_download.bin"));
}

TEST_F(ClientTurnsTest, ResyncAnswersSaveTheStateOrSuggestAnotherStepOrWait)
{
    openChallenge();
    Resync seen;
    // Nothing there yet: the service asks the other side, answers 24, and the client asks again.
    fake.awaitResyncState(1);
    // The state is there from the start, but the first request is still answered with 24, so the
    // client has to go through one wait.
    fake.setResyncState("c-1", 42, stateBytes(5000));
    requestResync(42, seen);
    ASSERT_TRUE(pump.runUntil([&] { return log.has("info: Do not yet have resync state"); }));
    const size_t asked = fake.receivedCount("GameChallenge/downloadresync");
    // 200 frames fall short of the 240 between tries; the 100 allowed next bring the total to 300
    // and take in the second try.
    pump.run(200);
    EXPECT_EQ(fake.receivedCount("GameChallenge/downloadresync"), asked) << "240 frames between tries";
    ASSERT_TRUE(pump.runUntil([&] { return seen.called; }, 100));
    EXPECT_EQ(seen.result, 0);
    EXPECT_EQ(seen.text, "resync-c-1-42.bin");
    EXPECT_EQ(vdl::utils::readTextFile(folder.path() + seen.text), stateBytes(5000));
    // Back to -1 once the request is settled, which shows that the client no longer waits for a
    // step.
    EXPECT_EQ(client->getResyncStepIndex(), -1);

    const std::string failed = "warning: Client: the resync of step 42 failed: ";
    // Each body is sent with status 200, so the outcome depends on the content alone. Result 25
    // with step 40 passes "40" on, and without a step it passes "-1". A suggestion of 42, the very
    // step asked for, is a failure. The result "24" in quotes is text and not a number, so it does
    // not count as a request to wait.
    struct Case {
        std::string body;
        int32_t result;
        // For a failure this is also the end of the warning logged, which is checked by joining it
        // to the prefix above.
        std::string text;
        std::string logged;
    };
    // Every answer calls back once: a state, another step, or a failure saying why.
    const Case cases[] = {
        {R"({"result":25,"suggestedStepIndex":40})", 25, "40",
            "info: Will not be able to get requested resync state, but a different one has been suggested"},
        {R"({"result":25})", 25, "-1",
            "info: Will not be able to get requested resync state, but a different one has been suggested"},
        {R"({"result":25,"suggestedStepIndex":42})", net::Client::kResyncFailed, "the service suggested the step asked for",
            "warning: Suggested different step index is not different to requested one (both 42)"},
        {R"({"result":3})", net::Client::kResyncFailed, "the service answered 3 ChallengeAlreadyStarted",
            "warning: Got unexpected resync request response, 3=ChallengeAlreadyStarted"},
        {R"({"result":0})", net::Client::kResyncFailed, "the service answered 0 OK",
            "warning: Got unexpected resync request response, 0=OK"},
        {R"({"result":"24"})", net::Client::kResyncFailed, "the answer is not a state",
            "warning: Got resync request response but it appears to be invalid"},
        {R"([24,25])", net::Client::kResyncFailed, "the answer is not a state",
            "warning: Got resync request response but it appears to be invalid"},
        {"<html><body>Service Unavailable</body></html>", net::Client::kResyncFailed, "the answer is not a state",
            "warning: Got resync request response but it appears to be invalid"},
        {std::string(4000, '\0'), net::Client::kResyncFailed, "the answer is not a state",
            "warning: Got resync request response but it appears to be invalid"},
        {stateBytes(0, 10), net::Client::kResyncFailed, "the answer is not a state",
            "warning: Got resync request response but it appears to be invalid"},
        {stateBytes(0x400001, 10), net::Client::kResyncFailed, "the answer is not a state",
            "warning: Got resync request response but it appears to be invalid"},
    };
    for (const Case& c : cases) {
        // Cut to 60 characters because one of the bodies is 4000 zero bytes long.
        SCOPED_TRACE(c.body.substr(0, 60));
        fake.setHandler("GameChallenge/downloadresync", [&](const FakeRequest&) { return FakeAnswer{200, c.body}; });
        // Without the reset, called would still be true from the pass before and the wait would
        // end before the new answer.
        seen = {};
        requestResync(42, seen);
        ASSERT_TRUE(pump.runUntil([&] { return seen.called; }));
        EXPECT_TRUE(log.has(c.logged));
        EXPECT_EQ(seen.result, c.result);
        EXPECT_EQ(seen.text, c.text);
        if (c.result == net::Client::kResyncFailed)
            EXPECT_TRUE(log.has(failed + c.text));
        EXPECT_EQ(client->getResyncStepIndex(), -1);
        const size_t asked = fake.receivedCount("GameChallenge/downloadresync");
        // 600 frames hold two full gaps of 240, so a request that was still alive would be
        // repeated within them.
        pump.run(600);
        EXPECT_EQ(fake.receivedCount("GameChallenge/downloadresync"), asked) << "a settled request is not asked again";
    }
}

// A service that never answers a resync (a failure status, an answer longer than the client
// keeps, a cut connection) is asked again 240 frames apart, and after eight tries the caller hears
// that it failed; it may then ask again.
TEST_F(ClientTurnsTest, AResyncThatNeverGetsAnAnswerFailsAfterEightTries)
{
    openChallenge();
    struct Case {
        const char* name;
        // A function, because the cases are set up in different ways: two inject a lasting fault
        // and one installs a handler.
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"status 500", [this] { fake.injectFaultAlways("GameChallenge/downloadresync", {FakeFault::Status500}); }},
        {"cut", [this] { fake.injectFaultAlways("GameChallenge/downloadresync", {FakeFault::DropAfter}); }},
        {"endless", [this] {
             // The status is no failure here; the answer simply does not end, so the client has to
             // give up on it by its length.
             fake.setHandler("GameChallenge/downloadresync", [](const FakeRequest&) { return FakeAnswer::endless(); });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        const size_t before = fake.receivedCount("GameChallenge/downloadresync");
        Resync seen;
        requestResync(42, seen);
        // Eight tries 240 frames apart need at most 8 * 240 = 1920 frames. The limit of 8 * 245 =
        // 1960 leaves five more for each try to be answered.
        ASSERT_TRUE(pump.runUntil([&] { return seen.called; }, 8 * 245));
        // The difference is used because the passes share one running count.
        EXPECT_EQ(fake.receivedCount("GameChallenge/downloadresync") - before, 8u);
        EXPECT_EQ(seen.result, net::Client::kResyncFailed);
        EXPECT_EQ(seen.text, "no answer from the service after 8 tries");
        // Both kinds of set-up are undone whichever was used, so that neither the next case nor
        // the last request below meets the old failure.
        fake.clearFaults();
        fake.setHandler("GameChallenge/downloadresync", nullptr);
    }
    // Asked again once the service answers: the state comes.
    fake.setResyncState("c-1", 42, stateBytes(5000));
    Resync again;
    // The same step as before, so a failed request must not keep the client from asking for it
    // again.
    requestResync(42, again);
    ASSERT_TRUE(pump.runUntil([&] { return again.called; }));
    EXPECT_EQ(again.result, 0);
    EXPECT_EQ(again.text, "resync-c-1-42.bin");
}

// On a fresh library folder there is no "savedgames/" yet: the downloaded state lands there all
// the same, where the saved games are read.
TEST_F(ClientTurnsTest, AResyncOnAFreshLibraryFolderIsSavedInTheSavedGamesFolder)
{
    vdl::test::TempFolder home;
    // Declared after the temporary folder and so destroyed before it: the variable stops pointing
    // there before the folder goes.
    vdl::test::ScopedEnvironment documents("VANDREL_DOCUMENTS_DIR", home.file("Documents/"));
    client->setSavedGamesFolder("");
    openChallenge();
    fake.setResyncState("c-1", 42, stateBytes(5000));
    Resync seen;
    requestResync(42, seen);
    ASSERT_TRUE(pump.runUntil([&] { return seen.called; }));
    EXPECT_EQ(seen.result, 0);
    EXPECT_EQ(seen.text, "resync-c-1-42.bin");
    // Read through the library directory and not the test's data folder, as this is where a
    // missing folder had to be made first.
    EXPECT_EQ(vdl::utils::readTextFile(vdl::utils::getLibraryDirectory() + "savedgames/" + seen.text), stateBytes(5000));
    EXPECT_FALSE(log.contains("Could not write the downloaded resync"));
}

// The answer to a request that a newer one replaced is passed over: the newer request still
// hears its own answer.
TEST_F(ClientTurnsTest, AnAnswerForAnotherStepThanTheOneNowWantedIsPassedOver)
{
    openChallenge();
    // The two states differ in their first bytes, 50 against 60, so the file read at the end shows
    // which answer was saved.
    fake.setResyncState("c-1", 42, stateBytes(50));
    fake.setResyncState("c-1", 41, stateBytes(60));
    // The two holds are used up in the order of the requests: 10 for step 42, then 20 for step 41.
    // The older answer therefore arrives first, while the newer request is still waiting.
    fake.injectFault("GameChallenge/downloadresync", {FakeFault::Hold, 10});
    fake.injectFault("GameChallenge/downloadresync", {FakeFault::Hold, 20});
    Resync first;
    Resync second;
    requestResync(42, first);
    // Lets the first request go out before it is replaced.
    pump.run(2);
    // A second request (of step 41) while the first answer is held: the first answer, arriving
    // first, no longer fits.
    requestResync(41, second);
    ASSERT_TRUE(pump.runUntil([&] { return log.has("warning: Requested step index 41 but got 42"); }));
    // Checked at the moment the old answer is passed over: it must not be handed to the second
    // caller as if it were its own.
    EXPECT_FALSE(second.called);
    ASSERT_TRUE(pump.runUntil([&] { return second.called; }));
    // The replaced request's caller is not told of a failure either; it simply hears nothing.
    EXPECT_FALSE(first.called);
    EXPECT_EQ(second.result, 0);
    EXPECT_EQ(second.text, "resync-c-1-41.bin");
    EXPECT_EQ(vdl::utils::readTextFile(folder.path() + second.text), stateBytes(60));
}

TEST_F(ClientTurnsTest, WithoutAChallengeNothingIsAskedOrSent)
{
    // Logged in without opening a challenge, so the session is there and the challenge is the one
    // thing lacking.
    ASSERT_TRUE(logInAnna());
    Resync seen;
    requestResync(3, seen);
    client->sendResyncData(3);
    client->downloadResync();
    // The three warnings are expected before a frame is pumped: each call turns back on the spot
    // instead of queueing work for later.
    EXPECT_TRUE(log.has("warning: Tried to request resync, but no challenge loaded."));
    EXPECT_TRUE(log.has("warning: Tried to send resync data, but no loaded challenge."));
    EXPECT_TRUE(log.has("warning: Tried to download resync, but no loaded challenge."));
    // Pumped before the counts are read, so that a request wrongly started would have time to
    // reach the service.
    pump.run(5);
    EXPECT_EQ(fake.receivedCount("GameChallenge/downloadresync"), 0u);
    EXPECT_EQ(fake.receivedCount("GameChallenge/uploadresync"), 0u);
}

} // namespace
