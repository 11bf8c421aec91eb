// The client's step exchange against the fake service: batches posted and acknowledged, resent
// after every kind of failure without storing a step twice, a resync upload asked for in an
// acknowledgement, and the opponent's steps read from a check answer.
#include "NetOpsFixture.h"

#include <climits>

namespace {

using vdl::test::FakeAnswer;
using vdl::test::FakeFault;
using vdl::test::FakeRequest;

// Runs the client's step queue against the fake service. A test opens a challenge, queues steps
// and pumps frames until hasPendingSteps turns false, then compares what the service received and
// kept with what was queued. Faults, handlers and resync requests are set on the fake before the
// call that is to meet them, since they shape the answer to the next request.
class ClientStepsTest : public vdl::test::NetOpsFixture {
protected:
    // The 20-byte length counts in the size check of the first test; different tags give steps
    // that differ in content.
    static std::vector<uint8_t> step(uint8_t tag) { return std::vector<uint8_t>(20, tag); }
};

TEST_F(ClientStepsTest, AStepGoesOutAsBatchZeroAndIsAcknowledged)
{
    openChallenge();
    client->queueStep(step(1), 1);
    EXPECT_TRUE(client->hasPendingSteps());
    ASSERT_TRUE(pump.runUntil([&] { return !client->hasPendingSteps(); }));
    const FakeRequest sent = fake.received("GameMessage/send").at(0);
    EXPECT_EQ(sent.fields.at("ChallengeID"), "c-1");
    // The batch adds 6 bytes to the step's own 20, so a batch of this one step is a 26-byte file.
    EXPECT_EQ(sent.files.at("Content").size(), 6u + 20u);
    // An ASSERT rather than an EXPECT: with an empty list the index [0] below would read past its
    // end.
    ASSERT_EQ(fake.steps("c-1").size(), 1u);
    EXPECT_EQ(fake.steps("c-1")[0].stepIndex, 1);
    EXPECT_EQ(fake.steps("c-1")[0].userName, "anna");
    EXPECT_TRUE(log.contains("send-batch 0") || fake.receivedCount("GameMessage/send") == 1);
}

TEST_F(ClientStepsTest, NoChallengeNoStep)
{
    // Logged in but with no challenge opened, so the missing challenge is what makes queueStep
    // drop the step.
    ASSERT_TRUE(logInAnna());
    client->queueStep(step(1), 1);
    EXPECT_FALSE(client->hasPendingSteps());
    bool called = false;
    client->checkMessages(1, [&](const std::vector<net::StepMessage>&, bool) { called = true; });
    EXPECT_TRUE(log.has("warning: Can't check messages as no challenge is loaded."));
    // Without these frames the check below would pass even if a request had gone out, as its
    // answer would have had no time to arrive.
    pump.run(5);
    EXPECT_FALSE(called);
}

TEST_F(ClientStepsTest, EveryFailureResendsTheSameBatchAndNoStepIsStoredTwice)
{
    openChallenge();
    // One step is queued under each fault, so the five faults give step indices 1 to 5, the list
    // expected at the end.
    const std::vector<vdl::test::FakeFaultSpec> faults = {{FakeFault::DropBefore}, {FakeFault::DropAfter},
        {FakeFault::Hold, 200}, {FakeFault::Status500}, {FakeFault::Malformed, 0, "[1,2"}};
    int32_t index = 0;
    for (const auto& fault : faults) {
        SCOPED_TRACE(static_cast<int>(fault.kind));
        // Set before the step is queued, so that the first post of this step meets the fault. The
        // wait at the end of each pass keeps the next fault from hitting the same batch.
        fake.injectFault("GameMessage/send", fault);
        // The index goes up before the call: its arguments are evaluated in no fixed order.
        ++index;
        client->queueStep(step(static_cast<uint8_t>(index)), index);
        // The wait has to outlast both the fault and the pause before the batch is sent again,
        // hence the explicit frame limit.
        ASSERT_TRUE(pump.runUntil([&] { return !client->hasPendingSteps(); }, 1200));
    }
    // Comparing the whole list in order catches a lost, a repeated and a misplaced step at once: a
    // resend stored twice would read 1, 2, 2, 3 and so on.
    std::vector<int32_t> stored;
    for (const vdl::test::FakeStep& kept : fake.steps("c-1"))
        stored.push_back(kept.stepIndex);
    EXPECT_EQ(stored, (std::vector<int32_t>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(log.contains("Retrying sending batch"));
}

TEST_F(ClientStepsTest, AnAcknowledgementAskingForAStateUploadsItOrSaysItHasNone)
{
    openChallenge();
    // The request travels in the acknowledgement of a batch, so it is placed first and a step is
    // then queued just to draw one.
    fake.requestResyncFrom("anna", 12);
    client->queueStep(step(1), 1);
    ASSERT_TRUE(pump.runUntil([&] { return !client->hasPendingSteps(); }));
    EXPECT_TRUE(log.has("info: Received resync request for step 12"));
    // The client looks for a file named after the challenge and the step, here c-1 and 12. It has
    // not been written yet, so this first round has nothing to upload.
    EXPECT_TRUE(log.contains("sendResyncData: About to upload zero byte file '" + folder.path() + "out-c-1-12.bin'"));
    EXPECT_TRUE(log.contains("SessionID: (hidden)"));
    EXPECT_FALSE(log.contains(fake.sessionOf("anna"))) << "the session identifier never reaches the log";
    // Being asked for a state does not make the client wait for one itself: the index stays at -1,
    // its value when no resync is wanted.
    EXPECT_EQ(client->getResyncStepIndex(), -1);

    // The explicit length of 8 is needed because the text holds zero bytes; built from the pointer
    // alone, the string would end after the first byte.
    writeFile("out-c-1-12.bin", std::string("\x05\x00\x00\x00zzzz", 8));
    fake.requestResyncFrom("anna", 12);
    client->queueStep(step(2), 2);
    ASSERT_TRUE(pump.runUntil([&] { return fake.resyncStates("c-1").count(12) != 0; }));
    EXPECT_EQ(fake.resyncStates("c-1").at(12), std::string("\x05\x00\x00\x00zzzz", 8));
    // Waited for separately, as the service has stored the state before the client has read the
    // answer to its upload.
    ASSERT_TRUE(pump.runUntil([&] { return log.has("info: Sent resync data OK"); }));
}

TEST_F(ClientStepsTest, AFailedResyncUploadIsRepeatedEvery240Frames)
{
    openChallenge();
    writeFile("out-c-1-3.bin", std::string("\x05\x00\x00\x00zzzz", 8));
    fake.injectFault("GameChallenge/uploadresync", {FakeFault::Status500});
    client->sendResyncData(3);
    ASSERT_TRUE(pump.runUntil([&] { return log.contains("Failed to send resync data. StepIndex=3, result=-1, status=500"); }));
    // Taken after the failure was logged, so the failed try is already counted.
    const size_t before = fake.receivedCount("GameChallenge/uploadresync");
    // 200 frames stay below the 240 between tries, so the count must not move. The wait of up to
    // 100 more reaches 300, past the second try, which meets no fault.
    pump.run(200);
    EXPECT_EQ(fake.receivedCount("GameChallenge/uploadresync"), before);
    ASSERT_TRUE(pump.runUntil([&] { return fake.resyncStates("c-1").count(3) != 0; }, 100));
}

TEST_F(ClientStepsTest, CheckAnswersKeepTheWantedStepsAndReportANewerOpponent)
{
    openChallenge();
    const std::string good = "eHh4eHh4eHh4eHh4"; // twelve "x"
    fake.setHandler("GameMessage/check", [&](const FakeRequest&) {
        // With 5 as the wanted index only the last of six entries survives: 4 is too low, the
        // first 5 is empty, 6 does not decode, the fourth has no index and the bare 7 is not an
        // object.
        return FakeAnswer{200, R"([{"stepIndex":4,"content":")" + good + R"("},{"stepIndex":5,"content":""},)"
            R"({"stepIndex":6,"content":"===="},{"content":")" + good + R"("},7,{"stepIndex":5,"content":")" + good + R"("}])"};
    });
    std::vector<net::StepMessage> got;
    // Starts as true so that the false expected below must have come from the callback.
    bool newer = true;
    bool called = false;
    client->checkMessages(5, [&](const std::vector<net::StepMessage>& messages, bool newerVersion) {
        got = messages;
        newer = newerVersion;
        called = true;
    });
    ASSERT_TRUE(pump.runUntil([&] { return called; }));
    ASSERT_EQ(got.size(), 1u) << "below the wanted index, empty, undecodable and unnumbered messages are left out";
    EXPECT_EQ(got[0].stepIndex, 5);
    EXPECT_EQ(got[0].bytes, std::vector<uint8_t>(12, 'x'));
    EXPECT_FALSE(newer);
    EXPECT_TRUE(log.has("warning: Message response: invalid content at index 6"));
    // The path carries the session, the challenge, the wanted index and the client's own version,
    // which the fixture set to 1.2.3.
    EXPECT_EQ(fake.received("GameMessage/check").at(0).target,
        "/api/GameMessage/check/" + fake.sessionOf("anna") + "/c-1/5/1.2.3");

    struct Case {
        FakeAnswer answer;
        bool newer;
    };
    // Only result 21 reports a newer opponent. Another result and a failed status still call back,
    // with no messages and the flag false.
    const Case cases[] = {{{200, R"({"result":21})"}, true}, {{200, R"({"result":3})"}, false}, {{500, "oops"}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.body);
        fake.setHandler("GameMessage/check", [&](const FakeRequest&) { return c.answer; });
        // Left true from the pass before, it would end the wait at once.
        called = false;
        client->checkMessages(5, [&](const std::vector<net::StepMessage>& messages, bool newerVersion) {
            got = messages;
            newer = newerVersion;
            called = true;
        });
        ASSERT_TRUE(pump.runUntil([&] { return called; }));
        // The first part left one message in got, so an empty list shows that the callback
        // replaced it.
        EXPECT_TRUE(got.empty());
        EXPECT_EQ(newer, c.newer);
    }
}

// A service that refuses a batch for good (a refusal in the answer, or a status saying the
// request is wrong) hears it once: the batch is not posted again, the turn waiting behind it does
// not go up, and the listener hears why. Opened anew, the challenge sends its steps again.
TEST_F(ClientStepsTest, APermanentlyRefusedBatchIsNotRetriedAndIsTold)
{
    struct Case {
        const char* name;
        FakeAnswer answer;
        const char* reason;
    };
    // The first three refuse with status 200 and a number in the body, and a number the client
    // does not know counts as a refusal too. The last has no result to read, so the reason names
    // the HTTP status.
    const Case cases[] = {
        {"challenge ended", FakeAnswer{200, R"({"result":5})"}, "5 ChallengeHasEnded"},
        {"wrong step", FakeAnswer{200, R"({"result":22})"}, "22 WrongStepIndex"},
        {"unknown result", FakeAnswer{200, R"({"result":4000})"}, "4000 (unrecognised)"},
        {"forbidden", FakeAnswer{403, "<html>Forbidden</html>"}, "HTTP 403"},
    };
    std::vector<std::string> told;
    client->setStepRefusalListener([&](const std::string& reason) { told.push_back(reason); });
    net::Challenge& challenge = openChallenge();
    int32_t index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        told.clear();
        // The refusal in the pass before stopped the challenge's steps. Without opening it anew,
        // the next case would post nothing and the wait for a reason would run out.
        client->setActiveChallenge(&challenge);
        fake.setHandler("GameMessage/send", [&c](const FakeRequest&) { return c.answer; });
        // The fake's counts run on through the passes, so each pass compares against its own
        // starting values.
        const size_t sends = fake.receivedCount("GameMessage/send");
        const size_t turns = fake.receivedCount("GameChallenge/upload");
        ++index;
        client->queueStep(step(static_cast<uint8_t>(index)), index);
        std::vector<std::string> uploaded;
        client->sendTurn(folder.path() + "out-c-1-9.bin", "c-1", 1, 3, -1, false, index, {1.0f, 2.0f}, {false, false},
            [&](const std::string& id) { uploaded.push_back(id); });
        ASSERT_TRUE(pump.runUntil([&] { return !told.empty(); }));
        EXPECT_EQ(told, std::vector<std::string>{c.reason});
        EXPECT_FALSE(client->hasPendingSteps()) << "nothing waits for the service any more";
        // The index rises twice a pass: 1 and 2, then 3 and 4, up to 8. Only the first of each
        // pair is posted, which is why the sends grow by one.
        ++index;
        client->queueStep(step(static_cast<uint8_t>(index)), index); // played after the refusal
        pump.run(600);
        EXPECT_EQ(fake.receivedCount("GameMessage/send"), sends + 1) << "posted once, never again";
        EXPECT_EQ(fake.receivedCount("GameChallenge/upload"), turns) << "the turn behind the steps stays back";
        EXPECT_TRUE(uploaded.empty());
        EXPECT_EQ(told.size(), 1u);
    }

    // Opened anew on a service that takes the steps: they go out and the turn goes up.
    fake.setHandler("GameMessage/send", nullptr);
    writeFile("out-c-1-9.bin", "a turn's state");
    client->setActiveChallenge(&challenge);
    // Index 50 lies above the 8 reached in the loop, so finding it last in the store shows that
    // this step arrived.
    client->queueStep(step(50), 50);
    std::vector<std::string> uploaded;
    client->sendTurn(folder.path() + "out-c-1-9.bin", "c-1", 1, 3, -1, false, 50, {1.0f, 2.0f}, {false, false},
        [&](const std::string& id) { uploaded.push_back(id); });
    ASSERT_TRUE(pump.runUntil([&] { return !uploaded.empty(); }));
    EXPECT_EQ(fake.steps("c-1").back().stepIndex, 50);
    // The one reason is left from the last pass, as told was not cleared since; a second would
    // mean that the reopened challenge was refused.
    EXPECT_EQ(told.size(), 1u);
}

TEST_F(ClientStepsTest, LogOutForgetsStepsAndTheChallengeButBatchNumbersGoOn)
{
    openChallenge();
    // Holds back the answer, so the first batch is still unacknowledged when the user logs out.
    fake.injectFault("GameMessage/send", {FakeFault::Hold, 50});
    client->queueStep(step(1), 1);
    client->queueStep(step(2), 2);
    client->logOut();
    EXPECT_FALSE(client->hasPendingSteps());
    EXPECT_EQ(client->getActiveChallenge(), nullptr);
    EXPECT_EQ(cache.size(), 0u);
    // One batch, number 0, was made before the log-out. A counter that started over would read 0
    // here.
    EXPECT_EQ(client->stepBatches().nextBatchNumber(), 1);
}

} // namespace
