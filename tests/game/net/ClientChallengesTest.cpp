// Challenge operations against the fake service: what each sends, how list answers fill the
// lists, and what the callbacks hear.
#include "NetOpsFixture.h"

namespace {

using vdl::test::FakeAnswer;
using vdl::test::FakeRequest;
using vdl::test::netChallengeRecord;

// Adds a blocking list call to the shared fixture, from which the tests also take the client, the
// fake service, the cache and the challenge "c-1".
class ClientChallengesTest : public vdl::test::NetOpsFixture {
protected:
    // Lists `stage` and pumps until the callback ran.
    void list(int32_t stage)
    {
        bool called = false;
        client->listChallenges([&] { called = true; }, stage);
        // ASSERT leaves only this helper and not the calling test, so after a timeout the test
        // goes on with whatever the lists hold.
        ASSERT_TRUE(pump.runUntil([&] { return called; }));
    }
};

TEST_F(ClientChallengesTest, AListAnswerFillsTheStageListsBySide)
{
    // The names are the players of side 0 and side 1, and the last argument, where given, is the
    // side to move. With "ben", "anna", 1 it is anna's turn, with 0 it is ben's.
    fake.putChallenge("own", netChallengeRecord("own", 0, "anna", ""));
    fake.putChallenge("theirs", netChallengeRecord("theirs", 0, "ben", ""));
    fake.putChallenge("mine-to-play", netChallengeRecord("mine-to-play", 1, "ben", "anna", 1));
    fake.putChallenge("their-turn", netChallengeRecord("their-turn", 1, "ben", "anna", 0));
    ASSERT_TRUE(logInAnna());
    list(0);
    ASSERT_EQ(client->ownOpenChallengeCount(), 1);
    EXPECT_EQ(client->ownOpenChallenge(0)->id, "own");
    ASSERT_EQ(client->othersOpenChallengeCount(), 1);
    EXPECT_EQ(client->othersOpenChallenge(0)->id, "theirs");
    // One past the end and a negative index both answer null, so a caller may probe without asking
    // for the count.
    EXPECT_EQ(client->ownOpenChallenge(1), nullptr);
    EXPECT_EQ(client->ownOpenChallenge(-1), nullptr);
    list(1);
    // true selects the games where the logged-in user is to move. There are two, because the
    // fixture's own "c-1" is listed ahead of the one added here.
    ASSERT_EQ(client->playingChallengeCount(true), 2);
    EXPECT_EQ(client->playingChallenge(true, 0)->id, "c-1");
    EXPECT_EQ(client->playingChallenge(true, 1)->id, "mine-to-play");
    ASSERT_EQ(client->playingChallengeCount(false), 1);
    EXPECT_EQ(client->playingChallenge(false, 0)->id, "their-turn");
    // Index 1 is the second list call, the one for stage 1. Session, product and stage travel in
    // the path and not in a body.
    EXPECT_EQ(fake.received("GameChallenge/list").at(1).target,
        "/api/GameChallenge/list/" + fake.sessionOf("anna") + "/vandrel-test/1");
    EXPECT_EQ(client->findChallenge("own"), cache.findChallenge("own")) << "the lists point into the cache";
}

// A list of thousands of records costs one read per scenario they name, not one per record: the
// sample scenario read once for all its records, a missing scenario looked for once, a path
// outside the data refused once. Only the records' own failed checks are one warning each.
TEST_F(ClientChallengesTest, ALongListReadsEachScenarioOnce)
{
    constexpr int32_t kEach = 3000;
    const std::string sample = "data-packs/core/scenarios/standard/quatre-bras/state.json";
    const auto recordOf = [](const std::string& id, const std::string& scenario) {
        return R"({"id":")" + id + R"(","stage":0,"scenarioPath":")" + scenario + R"(","sideCount":2,)"
            R"("participants":[{"sideIndex":0,"userName":"ben"},{"sideIndex":1}]})";
    };
    // Three groups of 3000 share one list answer: records with a readable scenario, with a missing
    // one and with a refused path.
    for (int32_t i = 0; i < kEach; ++i) {
        fake.putChallenge("a" + std::to_string(i), recordOf("a" + std::to_string(i), sample));
        fake.putChallenge("m" + std::to_string(i), recordOf("m" + std::to_string(i), "data-packs/none/state.json"));
        fake.putChallenge("o" + std::to_string(i), recordOf("o" + std::to_string(i), "../../outside/state.json"));
    }
    ASSERT_TRUE(logInAnna());
    // Opened after the log-in, so that only warnings caused by the list are counted.
    vdl::test::LogCapture listed;
    list(0);
    // Of the 9000 records only those with the readable scenario get into the list.
    EXPECT_EQ(client->othersOpenChallengeCount(), kEach);
    // The last record is checked because its sides come from the remembered scenario and not from
    // a new read; index 0 has to give entity 1 there as well.
    EXPECT_EQ(client->othersOpenChallenge(kEach - 1)->getChallengerSideEntity(), 1u);
    // 3000 mismatches, 1 for the missing scenario and 1 for the refused path make 3002. The 3000
    // records with the refused path add nothing of their own, so a warning for each of them would
    // show here.
    EXPECT_EQ(listed.warnings(), kEach + 2) << "a side count mismatch per record of the missing scenario, then one "
                                               "warning for that scenario and one for the refused path";
}

TEST_F(ClientChallengesTest, OnlyTheLatestListCallReachesItsCallback)
{
    fake.putChallenge("own", netChallengeRecord("own", 0, "anna", ""));
    ASSERT_TRUE(logInAnna());
    // Holds back the answer for stage 0, so that the later call for stage 1 is answered first.
    fake.injectFault("GameChallenge/list", {vdl::test::FakeFault::Hold, 5});
    bool pregame = false;
    bool playing = false;
    client->listChallenges([&] { pregame = true; }, 0);
    client->listChallenges([&] { playing = true; }, 1);
    EXPECT_TRUE(client->isBusy());
    // Waits for more than the second callback: the held answer must also have come in and filled
    // the stage 0 list, or the check on `pregame` would prove nothing.
    ASSERT_TRUE(pump.runUntil([&] { return playing && fake.heldAnswers() == 0 && client->ownOpenChallengeCount() == 1; }));
    pump.run(3);
    EXPECT_FALSE(pregame) << "an older list call refreshes the lists but is not answered";
    EXPECT_FALSE(client->isBusy());

    // An answer without "challenges" empties the stage's lists and still calls back.
    fake.setHandler("GameChallenge/list", [](const FakeRequest&) { return FakeAnswer{200, R"({"result":0})"}; });
    list(0);
    EXPECT_EQ(client->ownOpenChallengeCount(), 0);
    // The one left is "c-1", listed by the stage 1 call above.
    EXPECT_EQ(client->playingChallengeCount(true), 1) << "another stage's lists stay";
}

TEST_F(ClientChallengesTest, IssueJoinAndVersionsSendWhatTheServiceNeeds)
{
    ASSERT_TRUE(logInAnna());
    bool issued = false;
    client->issueChallenge(1, 0, "data-packs/core/scenarios/standard/ligny/state.json", [&] { issued = true; });
    ASSERT_TRUE(pump.runUntil([&] { return issued; }));
    // SideCount is not among the arguments; the client adds it, together with its product and
    // version.
    EXPECT_EQ(fake.received("GameChallenge/issue").at(0).body,
        "{\"SessionID\":\"" + fake.sessionOf("anna") + "\",\"ChallengerSideIndex\":1,\"PhasingSideIndex\":0,\"SideCount\":2,"
        "\"ScenarioPath\":\"data-packs/core/scenarios/standard/ligny/state.json\",\"MultiplayerProduct\":\"vandrel-test\","
        "\"Version\":\"1.2.3\"}");

    net::Challenge challenge;
    challenge.id = "j";
    challenge.version = vdl::utils::VersionNumber(1, 4, 0);
    struct Case {
        vdl::utils::VersionNumber client;
        const char* sent;
    };
    // The higher of the two versions is sent. A 1.3.2 client joining a 1.4.0 challenge sends
    // 1.4.0, and a 1.5.0 client sends its own 1.5.0, so joining never lowers a challenge's
    // version.
    const Case cases[] = {{{1, 3, 2}, "1.4.0"}, {{1, 5, 0}, "1.5.0"}};
    size_t joins = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sent);
        client = makeClient(c.client);
        // A new client has no session, so each case has to log in before it can join.
        ASSERT_TRUE(logInAnna());
        bool joined = false;
        client->joinChallenge(challenge, [&] { joined = true; });
        ASSERT_TRUE(pump.runUntil([&] { return joined; }));
        // The fake keeps the requests of both clients in one list, so the index moves on with each
        // case.
        EXPECT_EQ(fake.received("GameChallenge/join").at(joins++).fields.at("Version"), c.sent);
    }
    EXPECT_TRUE(log.has("info: About to join challenge 'j'"));
}

TEST_F(ClientChallengesTest, AVersionUpdateRefusedByTheServiceSaysWhy)
{
    net::Challenge& challenge = openChallenge();
    challenge.hasOldGameState = true;
    // An empty message means success, so the wait needs a start value that the callback would not
    // deliver.
    std::string message = "unset";
    net::Challenge* answered = nullptr;
    client->updateChallengeVersion(challenge, [&](const std::string& error, net::Challenge* updated) {
        message = error;
        answered = updated;
    });
    ASSERT_TRUE(pump.runUntil([&] { return message != "unset"; }));
    EXPECT_EQ(message, "");
    // The callback hands back the caller's own object, already updated, and not a copy.
    EXPECT_EQ(answered, &challenge);
    EXPECT_EQ(*challenge.version, vdl::utils::VersionNumber(1, 2, 3));
    EXPECT_FALSE(challenge.hasOldGameState) << "a new version makes the old state unusable";

    // The service answers with status 200 here as well. The refusal lies in the result number,
    // which the client turns into a text with its name.
    fake.setHandler("GameChallenge/updateversion", [](const FakeRequest&) { return FakeAnswer{200, R"({"result":20})"}; });
    message = "unset";
    client->updateChallengeVersion(challenge, [&](const std::string& error, net::Challenge*) { message = error; });
    ASSERT_TRUE(pump.runUntil([&] { return message != "unset"; }));
    EXPECT_EQ(message, "Could not update challenge version: 20 ChallengeAlreadyUpdated");
}

TEST_F(ClientChallengesTest, ForceBuilderAnswersAndUploads)
{
    net::Challenge& challenge = openChallenge();
    struct Case {
        std::string body;
        std::string message;
    };
    // An answer that is not an object is treated like one without the record. The third row has a
    // record, but side 1 has no nation, so reading it fails and gives the other message. The texts
    // are compared whole, with the space at the end.
    const Case cases[] = {
        {R"({"result":0})", "Got a getForce response with no ForceBuilderChallenge. "},
        {R"([1,2])", "Got a getForce response with no ForceBuilderChallenge. "},
        {R"({"result":0,"fbChallenge":{"challengeId":"c-1","points":900,"era":"e","side0Nation":"gb"}})",
            "Got an invalid ForceBuilderChallenge reponse. "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        // The handler refers to the current row, which is fine because the request is answered
        // before the loop moves on.
        fake.setHandler("GameChallenge/getforce", [&](const FakeRequest&) { return FakeAnswer{200, c.body}; });
        std::string message = "unset";
        client->getForceBuilder(challenge, [&](int, const std::string& text) { message = text; });
        ASSERT_TRUE(pump.runUntil([&] { return message != "unset"; }));
        EXPECT_EQ(message, c.message);
    }

    // -2 marks a callback that has not run; -1 would not do, as the client uses it as a result of
    // its own.
    int result = -2;
    // No such file was written. The upload still goes out and succeeds, so a missing army is not
    // reported through the result.
    client->uploadForceBuilder("c-1", folder.path() + "armies/none.json", [&](int answer) { result = answer; });
    ASSERT_TRUE(pump.runUntil([&] { return result != -2; }));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(fake.received("GameChallenge/uploadforce").at(0).fields.at("ForceJSON"), "") << "a missing army sends nothing";
}

TEST_F(ClientChallengesTest, InitialiseAndCancelReportBack)
{
    net::Challenge& challenge = openChallenge();
    int initialised = -2;
    bool cancelled = false;
    client->initialiseChallenge(challenge, [&](int result) { initialised = result; });
    // Sent without waiting for the first answer, so both requests are under way together and each
    // callback has to be matched with its own.
    client->cancelChallenge(challenge, [&] { cancelled = true; });
    ASSERT_TRUE(pump.runUntil([&] { return initialised != -2 && cancelled; }));
    EXPECT_EQ(initialised, 0);
    EXPECT_EQ(fake.received("GameChallenge/initialise").at(0).fields.at("Version"), "1.2.3");
    EXPECT_EQ(fake.received("GameChallenge/cancel").at(0).fields.at("ChallengeID"), "c-1");
    EXPECT_TRUE(log.has("info: About to initialise challenge 'c-1'"));
}

} // namespace
