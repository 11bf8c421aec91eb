// Challenge records: what a record reads into, the checks against the local scenario and the
// questions the game asks by side index, side entity and user.
#include "support/LogCapture.h"
#include "net/Challenge.h"
#include "net/Client.h"
#include "net/ScenarioSides.h"
#include "staticmodel/CampaignList.h"
#include "staticmodel/SideSpecList.h"

#include <rapidjson/document.h>

#include <gtest/gtest.h>

namespace {

// The sample scenario with side entities 1 and 2.
constexpr const char* kTwoSides = "data-packs/core/scenarios/standard/quatre-bras/state.json";

// Everything Challenge::read needs to look up a scenario's sides, with no campaigns defined. The
// declaration order matters, since each member is built from the ones above it.
struct NoCampaigns {
    rapidjson::Document empty{rapidjson::kArrayType};
    staticmodel::SideSpecList sides;
    staticmodel::CampaignList campaigns{empty, sides};
    net::ScenarioSides scenarios{campaigns};
};

// Returns the document by value; its strings live as long as it does, which for a temporary is the
// end of the full expression that calls read.
rapidjson::Document parse(const std::string& text)
{
    rapidjson::Document document;
    document.Parse(text.c_str());
    EXPECT_FALSE(document.HasParseError()) << text;
    return document;
}

// Builds a valid record with anna at side index 0, to move, and ben at index 1, the challenger,
// who has resigned. `extra` is raw JSON members without a leading comma: "stage":1 is appended as
// ,"stage":1 before the closing brace. `participants` replaces the whole array.
std::string twoSideRecord(const std::string& extra = std::string(), const std::string& participants =
    R"([{"sideIndex":0,"userName":"anna"},{"sideIndex":1,"userName":"ben","resigned":true}])")
{
    return std::string(R"({"id":"c-17","scenarioPath":")") + kTwoSides +
        R"(","sideCount":2,"challengerSideIndex":1,"phasingSideIndex":0,"participants":)" + participants +
        (extra.empty() ? "" : "," + extra) + "}";
}

TEST(ChallengeTest, AGoodRecordFillsEveryMemberAndTakesTheScenarioSides)
{
    NoCampaigns fixture;
    net::Challenge challenge;
    // gameStateId -1 means there is no state, while oldGameStateId 77 means there is an old one.
    // The step indexes are kept in both cases, so 30 is read although no state goes with it.
    const auto record = parse(twoSideRecord(R"("stage":1,"turnNumber":4,"winnerSideIndex":1,"draw":true,
        "lastUpdate":"2024-03-01T10:20:30Z","oldGameStateId":77,"oldGameStateStepIndex":12,"gameStateId":-1,
        "gameStateStepIndex":30,"version":"v1.4.2","forceBuilderChallenge":false)"));
    ASSERT_TRUE(challenge.read(record, fixture.scenarios));
    EXPECT_EQ(challenge.id, "c-17");
    EXPECT_EQ(challenge.stage, net::ServerChallengeStage::Playing);
    EXPECT_EQ(challenge.turnNumber, 4);
    EXPECT_TRUE(challenge.draw);
    // 2024-03-01 is 1709251200 seconds after the epoch, and 10:20:30 adds 37230.
    EXPECT_EQ(challenge.lastUpdate, 1709288430);
    EXPECT_TRUE(challenge.hasOldGameStateFlag());
    EXPECT_EQ(challenge.getOldGameStateStepIndex(), 12);
    EXPECT_FALSE(challenge.hasGameState);
    EXPECT_EQ(challenge.getGameStateStepIndex(), 30);
    ASSERT_TRUE(challenge.version);
    // The leading "v" is accepted and dropped.
    EXPECT_EQ(*challenge.version, vdl::utils::VersionNumber(1, 4, 2));
    EXPECT_TRUE(challenge.isForceBuilderChallenge()) << "any value but null marks a Force Builder challenge";

    std::vector<uint32_t> entities;
    challenge.appendSideEntities(entities);
    // The record holds only side indexes; the entities come from the scenario file, in index
    // order. Index 0 is therefore entity 1 and index 1 is entity 2, which is why the challenger
    // below has entity 2.
    EXPECT_EQ(entities, (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(challenge.getChallengerUserName(), "ben");
    EXPECT_EQ(challenge.getPhasingUserName(), "anna");
    EXPECT_EQ(challenge.getWinnerUserName(), "ben");
    EXPECT_EQ(challenge.getChallengerSideEntity(), 2u);
    EXPECT_EQ(challenge.getPhasingSideEntity(), 1u);
}

TEST(ChallengeTest, MissingOrMistypedMembersTakeTheirDefaults)
{
    NoCampaigns fixture;
    struct Case {
        const char* extra;
        bool hasGameState;
        bool forceBuilder;
        int32_t winner;
        int32_t turn;
    };
    // A member of the wrong type counts as missing and is not converted: "1" is no side index, and
    // 2.5 gives turn 0 rather than 2. The last row uses 2^64 - 1, which would become -1, the mark
    // for no state, if it were squeezed into a signed 64-bit number; it has to count as an
    // existing state.
    const Case cases[] = {
        {R"("gameStateId":5)", true, false, -1, 0},
        {R"("gameStateId":"5")", false, false, -1, 0},
        {R"("gameStateId":-1,"forceBuilderChallenge":null)", false, false, -1, 0},
        {R"("forceBuilderChallenge":{},"winnerSideIndex":"1","turnNumber":2.5)", false, true, -1, 0},
        {R"("gameStateId":18446744073709551615,"turnNumber":true)", true, false, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra);
        net::Challenge challenge;
        ASSERT_TRUE(challenge.read(parse(twoSideRecord(c.extra)), fixture.scenarios));
        EXPECT_EQ(challenge.hasGameState, c.hasGameState);
        EXPECT_EQ(challenge.isForceBuilderChallenge(), c.forceBuilder);
        EXPECT_EQ(challenge.winnerSideIndex, c.winner);
        EXPECT_EQ(challenge.turnNumber, c.turn);
        // The default winner index -1 points at no participant and has to give an empty name, not
        // an access before the first one.
        EXPECT_EQ(challenge.getWinnerUserName(), "");
        EXPECT_EQ(*challenge.version, vdl::utils::VersionNumber(1, 0, 0)) << "no version reads as 1.0.0";
    }
}

// An impossible date from the service is a malformed member: the record reads, with the default.
TEST(ChallengeTest, AnImpossibleLastUpdateTakesTheDefault)
{
    NoCampaigns fixture;
    // The first has far too many digits in its seconds, the second is a day that even the leap
    // year 2024 lacks, and the third has a year that does not fit 32 bits.
    for (const char* stamp : {"2024-03-01T10:20:3033333333362.6Z", "2024-02-30T10:20:30Z", "99999999999-1-1T0:0:0Z"}) {
        SCOPED_TRACE(stamp);
        net::Challenge challenge;
        // Set to something other than the default, so that the 0 afterwards shows read wrote it.
        challenge.lastUpdate = 1;
        ASSERT_TRUE(challenge.read(parse(twoSideRecord(std::string(R"("lastUpdate":")") + stamp + "\"")),
            fixture.scenarios));
        EXPECT_EQ(challenge.lastUpdate, 0);
    }
    net::Challenge challenge;
    challenge.lastUpdate = 1;
    ASSERT_TRUE(challenge.read(parse(twoSideRecord()), fixture.scenarios));
    EXPECT_EQ(challenge.lastUpdate, 0) << "no date at all gives the same default";
}

// Resigning decides a game, so the number 1 and the string "true" must not count as a resignation.
TEST(ChallengeTest, OnlyTheLiteralTrueResigns)
{
    NoCampaigns fixture;
    for (const char* value : {"1", "\"true\"", "false", "null"}) {
        SCOPED_TRACE(value);
        net::Challenge challenge;
        ASSERT_TRUE(challenge.read(parse(twoSideRecord("", std::string(R"([{"sideIndex":0,"resigned":)") + value +
            R"(},{"sideIndex":1,"resigned":true}])")), fixture.scenarios));
        // isResigned takes a side entity, not an index: index 0 is entity 1 in this scenario, and
        // index 1, which resigned in each round, is entity 2.
        EXPECT_FALSE(challenge.isResigned(1));
        EXPECT_TRUE(challenge.isResigned(2));
    }
}

TEST(ChallengeTest, RecordsThatFailTheirChecksSayWhich)
{
    NoCampaigns fixture;
    const std::string scenario = std::string(R"("scenarioPath":")") + kTwoSides + "\"";
    struct Case {
        std::string record;
        const char* warning;
    };
    // Each row trips one check. The duplicate warning also covers a missing participant, as with
    // index 1 alone for two sides. With two sides the valid indexes are 0 and 1, so 2 is already
    // too large. A scenario that cannot be found has no side entities, which contradicts a side
    // count of 2. With a side count of 0 no challenger index can be valid.
    const Case cases[] = {
        {twoSideRecord("", R"([{"sideIndex":0},{"sideIndex":0}])"), "warning: Participants had duplicate side indexes"},
        {twoSideRecord("", R"([{"sideIndex":1}])"), "warning: Participants had duplicate side indexes"},
        {twoSideRecord("", R"([{"sideIndex":0},{"sideIndex":2}])"), "warning: Participant with invalid side index"},
        {twoSideRecord("", R"([{"sideIndex":-1}])"), "warning: Participant with invalid side index"},
        {R"({"sideCount":0,"scenarioPath":"data-packs/none/state.json"})", "warning: Challenger side index out of range"},
        {R"({"sideCount":0,"challengerSideIndex":-1,"phasingSideIndex":0})", "warning: Challenger side index out of range"},
        {R"({"sideCount":2,"participants":[{"sideIndex":0},{"sideIndex":1}],"scenarioPath":"data-packs/none/state.json"})",
            "warning: Side entity count/side count mismatch"},
        {"{" + scenario + R"(,"sideCount":2,"participants":[{"sideIndex":0},{"sideIndex":1}],"phasingSideIndex":2})",
            "warning: Phasing side index out of range"},
        {"{" + scenario + R"(,"sideCount":2,"participants":[{"sideIndex":0},{"sideIndex":1}],"challengerSideIndex":5})",
            "warning: Challenger side index out of range"},
        {R"({"sideCount":-2})", "warning: Challenge: side count -2 out of range"},
        {R"({"sideCount":2000000000})", "warning: Challenge: side count 2000000000 out of range"},
        {R"({"sideCount":0,"scenarioPath":"../../etc/passwd"})",
            "warning: Challenge: refused scenario path '../../etc/passwd': not a file under data/"},
        {R"({"sideCount":0,"scenarioPath":"/etc/passwd"})",
            "warning: Challenge: refused scenario path '/etc/passwd': not a file under data/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        // Opened per case, since several rows share a warning and an old line would hide a row
        // that no longer gives one.
        vdl::test::LogCapture log;
        net::Challenge challenge;
        // The result alone would not tell the rows apart: a record without sides, such as those
        // with a refused path, would fail at the challenger index too. The warning shows which
        // check spoke.
        EXPECT_FALSE(challenge.read(parse(c.record), fixture.scenarios));
        // The last log line is added to a failure message; the test for emptiness is needed
        // because back() on an empty vector is undefined.
        EXPECT_TRUE(log.has(c.warning)) << (log.lines().empty() ? std::string() : log.lines().back());
    }
    net::Challenge challenge;
    EXPECT_FALSE(challenge.read(parse("[]"), fixture.scenarios));
}

TEST(ChallengeTest, ScalarsStayReadWhenACheckFails)
{
    NoCampaigns fixture;
    vdl::test::LogCapture log;
    net::Challenge challenge;
    // The record fails because it names one side and no scenario to match it. Members are filled
    // before the checks run and are not reset, so a caller has to go by the return value and not
    // by whether the challenge looks filled.
    EXPECT_FALSE(challenge.read(parse(R"({"id":"c-3","sideCount":1,"turnNumber":6,"version":"2.1",
        "participants":[{"sideIndex":0,"userName":"zed"}]})"), fixture.scenarios));
    EXPECT_EQ(challenge.id, "c-3");
    EXPECT_EQ(challenge.turnNumber, 6);
    EXPECT_EQ(*challenge.version, vdl::utils::VersionNumber(2, 1, 0));
    ASSERT_EQ(challenge.participants.size(), 1u);
    EXPECT_EQ(challenge.participants[0].userName, "zed");
}

TEST(ChallengeTest, AnswersPerSideEntityAndUser)
{
    net::Challenge challenge;
    // Filled by hand with name, side entity and resigned flag, without read or a scenario. The
    // entities 5, 7 and 9 are unlike the positions 0 to 2, so mixing up the two would show.
    challenge.participants = {{"anna", 5, false}, {"", 7, false}, {"ben", 9, true}};
    struct Case {
        uint32_t side;
        const char* userName;
        bool resigned;
        int32_t index;
    };
    // Sides 7 and 8 both give an empty name, but only 7 has a participant. Code that must tell an
    // open seat from an unknown side needs the index, 1 against -1.
    const Case cases[] = {
        {5, "anna", false, 0},
        {7, "", false, 1},
        {9, "ben", true, 2},
        {8, "", false, -1}, // nobody plays it
        {net::kNoSideEntity, "", false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        EXPECT_EQ(challenge.getParticipantUserName(c.side), c.userName);
        EXPECT_EQ(challenge.isResigned(c.side), c.resigned);
        EXPECT_EQ(challenge.findParticipantBySideEntity(c.side), c.index);
    }
    EXPECT_EQ(challenge.userNamesBySide(), (std::map<uint32_t, std::string>{{5, "anna"}, {7, ""}, {9, "ben"}}));
    challenge.participants.push_back({"cleo", 5, false});
    EXPECT_EQ(challenge.userNamesBySide().at(5), "cleo") << "a later participant of the same side wins";
    // Restores the three participants, as the lookups below expect nobody named "cleo".
    challenge.participants.pop_back();
    EXPECT_EQ(challenge.findParticipantByUserName("ben"), 2);
    EXPECT_EQ(challenge.findParticipantByUserName("cleo"), -1);
    // For anna the empty seat at side 7 is skipped and ben is found at side 9.
    EXPECT_EQ(challenge.getOpponentUserName("anna"), "ben") << "the last other non-empty name";
    EXPECT_EQ(challenge.getOpponentUserName("ben"), "anna");
    // Unlike the name lookup, this one stops at the first participant with another name, the empty
    // seat at side 7, and does not go on to ben at side 9. The two answers can therefore belong to
    // different participants.
    EXPECT_EQ(challenge.getOpponentSideEntity("anna"), 7u) << "an empty name differs from the local one";
    // With three participants 3 is the first index past the end, and -1 lies before the start.
    // Both have to give the empty answers.
    challenge.challengerSideIndex = 3;
    challenge.phasingSideIndex = -1;
    EXPECT_EQ(challenge.getChallengerUserName(), "");
    EXPECT_EQ(challenge.getChallengerSideEntity(), net::kNoSideEntity);
    EXPECT_EQ(challenge.getPhasingSideEntity(), net::kNoSideEntity);
}

// The old state is tied to the version it was made with. Setting 1.2.0 a second time keeps it, and
// moving on to 1.3.0 drops it.
TEST(ChallengeTest, ANewVersionDropsTheOldGameStateAndTheSameKeepsIt)
{
    net::Challenge challenge;
    challenge.hasOldGameState = true;
    challenge.setVersion(vdl::utils::VersionNumber(1, 2, 0));
    EXPECT_FALSE(challenge.hasOldGameState) << "no version held before";
    challenge.hasOldGameState = true;
    challenge.setVersion(vdl::utils::VersionNumber(1, 2, 0));
    EXPECT_TRUE(challenge.hasOldGameState);
    challenge.setVersion(vdl::utils::VersionNumber(1, 3, 0));
    EXPECT_FALSE(challenge.hasOldGameState);
}

TEST(ChallengeTest, StageNamesComeFromTheTable)
{
    EXPECT_STREQ(net::stageName(0), "Pregame");
    EXPECT_STREQ(net::stageName(2), "Complete");
    // The table has one entry past the real stages 0 to 2. Index 3 is therefore still inside it,
    // and the fallback text starts at 4.
    EXPECT_STREQ(net::stageName(3), "COUNT");
    EXPECT_STREQ(net::stageName(4), "[Unknown ServerChallengeStage]");
    EXPECT_STREQ(net::stageName(-1), "[Unknown ServerChallengeStage]");
}

TEST(ClientTest, ActiveChallengeIsNullUntilOneIsSetAndAfterItIsCleared)
{
    net::Client client;
    EXPECT_EQ(client.getActiveChallenge(), nullptr);
    net::Challenge challenge;
    challenge.stage = net::ServerChallengeStage::Complete;
    // The client is given the address of a local, so the challenge is declared after it but
    // cleared from it before the test ends.
    client.setActiveChallenge(&challenge);
    ASSERT_NE(client.getActiveChallenge(), nullptr);
    EXPECT_EQ(client.getActiveChallenge()->stage, net::ServerChallengeStage::Complete);
    client.clearActiveChallenge();
    EXPECT_EQ(client.getActiveChallenge(), nullptr);
}

// The state readers see the client only as the entity layer's question.
TEST(ClientTest, AnswersTheStateReadersFromTheActiveChallenge)
{
    // Shared by all cases and declared outside the loop, so that it outlives each client that is
    // given its address.
    net::Challenge challenge;
    challenge.participants = {{"anna", 4, false}, {"ben", 9, true}};
    struct Case {
        bool loaded;
        net::ServerChallengeStage stage;
        bool complete;
        bool nineResigned;
    };
    // The first row has stage Complete but is never handed to the client, so the answers have to
    // be false for lack of a challenge and not because of its stage. The resignation of side 9
    // shows at every stage once the challenge is loaded.
    const Case cases[] = {
        {false, net::ServerChallengeStage::Complete, false, false}, // nothing loaded: nothing known
        {true, net::ServerChallengeStage::Playing, false, true},
        {true, net::ServerChallengeStage::Pregame, false, true},
        {true, net::ServerChallengeStage::Complete, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "loaded " << c.loaded << " stage " << static_cast<int>(c.stage));
        net::Client client;
        challenge.stage = c.stage;
        if (c.loaded)
            client.setActiveChallenge(&challenge);
        // Asked through the base class, because that is the view the state readers have of the
        // client.
        const components::ActiveChallenge& asked = client;
        EXPECT_EQ(asked.hasActiveChallenge(), c.loaded);
        EXPECT_EQ(asked.isActiveChallengeComplete(), c.complete);
        EXPECT_EQ(asked.hasResignedInActiveChallenge(9), c.nineResigned);
        EXPECT_FALSE(asked.hasResignedInActiveChallenge(4));
        EXPECT_FALSE(asked.hasResignedInActiveChallenge(7)) << "nobody plays side 7";
    }
}

} // namespace
