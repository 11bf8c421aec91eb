/*
 * Checks the TurnCounter factory from reading through to validation after a load. Most tests read
 * JSON into a counter, compare its fields and write it back; others fill a counter in code and
 * send it through a round trip or a clone. The factory is tied to a client, because an active
 * challenge that is complete changes the stage as it is read. The last test puts counters into an
 * entity store and checks that the sides they name are real ones.
 */
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "components/TurnCounterComponentFactory.h"

#include "ReadCases.h"
#include "support/LogCapture.h"
#include "net/Client.h"
#include "state/EntityManager.h"

#include <gtest/gtest.h>

namespace components {
namespace {

using test::read;
using test::readAs;
using test::write;

// The factory is built with the client's address and the client is handed the challenge's, so the
// members are declared in that order: C++ destroys them in reverse, and each outlives the one that
// was given its address.
class TurnCounterComponentTest : public ::testing::Test {
protected:
    // The stage is set before the challenge is handed over, so the client gets it complete.
    void setChallengeStage(net::ServerChallengeStage stage)
    {
        challenge.stage = stage;
        client.setActiveChallenge(&challenge);
    }

    net::Challenge challenge;
    net::Client client;
    TurnCounterComponentFactory factory{&client};
};

// The input lists its keys in the order they are written, so the same text serves as input and
// expected output. 12.5 has an exact float form, which lets it be compared and written without
// rounding.
TEST_F(TurnCounterComponentTest, ReadsEveryKeyAndWritesThemBackInOrder)
{
    const auto counter = readAs<TurnCounterComponent>(factory,
        R"({"gt":7,"ps":2,"st":1,"wi":4294967295,"sr":12,"dls":true,"c":1,"dnc":3,"rp":12.5,"si":40,"d":1,"ds":1,"fs":5})");
    ASSERT_TRUE(counter);
    EXPECT_EQ(counter->gameTurn, 7);
    EXPECT_EQ(counter->phasingSide, 2u);
    EXPECT_EQ(counter->stage, TurnCounterStage::Playing);
    EXPECT_EQ(counter->winner, 4294967295u);
    EXPECT_EQ(counter->sightRange, 12);
    EXPECT_TRUE(counter->startFlag);
    EXPECT_TRUE(counter->ceasefire);
    EXPECT_EQ(counter->dayNightCycle, DayNightCycle::Night);
    EXPECT_EQ(counter->reservesPercentage, 12.5f);
    EXPECT_EQ(counter->stepIndex, 40);
    EXPECT_TRUE(counter->deploymentPhase);
    EXPECT_EQ(counter->deploymentPending, 1);
    EXPECT_EQ(counter->firstSide, 5u);
    EXPECT_EQ(write(factory, *counter),
        R"({"gt":7,"ps":2,"st":1,"wi":4294967295,"sr":12,"dls":true,"c":1,"dnc":3,"rp":12.5,"si":40,"d":1,"ds":1,"fs":5})");
}

// "dls", "c", "rp", "d" and "ds" are left out while false or zero. The other keys are written even
// at their defaults, among them a sight range of 5 and a first side of 4294967295, which stands
// for none chosen yet.
TEST_F(TurnCounterComponentTest, DefaultsAreWrittenWithoutTheOptionalKeys)
{
    const auto counter = readAs<TurnCounterComponent>(factory, "{}");
    ASSERT_TRUE(counter);
    EXPECT_EQ(write(factory, *counter), R"({"gt":0,"ps":0,"st":0,"wi":0,"sr":5,"dnc":1,"si":0,"fs":4294967295})");
}

TEST_F(TurnCounterComponentTest, KeysReadAsTheRulesSay)
{
    struct Case {
        const char* json;
        int32_t sightRange;
        uint32_t phasingSide;
        uint32_t firstSide;
        bool deploymentPhase;
        bool ceasefire;
        int32_t gameTurn;
    };
    // Sight range is capped at 50, but 4294967295 becomes -1 as a signed number and so passes
    // under the cap. "ps" also fills in the first side if that is still unset: "ps":2 alone gives
    // 2, an earlier "fs":0 is kept, and a later "fs" overwrites. For "d" and "c" the number 1
    // means true, while 2 leaves them false.
    const Case cases[] = {
        {R"({"sr":80})", 50, 0, 4294967295u, false, false, 0},
        {R"({"sr":4294967295})", -1, 0, 4294967295u, false, false, 0}, // compared as signed
        {R"({"sr":-3})", -3, 0, 4294967295u, false, false, 0},
        {R"({"ps":2})", 5, 2, 2, false, false, 0},
        {R"({"fs":0,"ps":2})", 5, 2, 0, false, false, 0},
        {R"({"ps":2,"fs":4294967295})", 5, 2, 4294967295u, false, false, 0},
        {R"({"d":true,"c":2})", 5, 0, 4294967295u, true, false, 0},
        {R"({"d":2,"c":1})", 5, 0, 4294967295u, false, true, 0},
        {R"({"d":-1})", 5, 0, 4294967295u, false, false, 0},
        {R"({"gt":-4})", 5, 0, 4294967295u, false, false, -4},
        {R"({"gt":2.5,"sr":1.5})", 5, 0, 4294967295u, false, false, 0}, // doubles pass over
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const auto counter = readAs<TurnCounterComponent>(factory, c.json);
        ASSERT_TRUE(counter);
        EXPECT_EQ(counter->sightRange, c.sightRange);
        EXPECT_EQ(counter->phasingSide, c.phasingSide);
        EXPECT_EQ(counter->firstSide, c.firstSide);
        EXPECT_EQ(counter->deploymentPhase, c.deploymentPhase);
        EXPECT_EQ(counter->ceasefire, c.ceasefire);
        EXPECT_EQ(counter->gameTurn, c.gameTurn);
    }
}

// "ds" replaces "gt" as the current key, and "si" then replaces "ds" before a value arrives. The 3
// therefore goes to the step index alone, and the other two keep their zeros.
TEST_F(TurnCounterComponentTest, AStringAfterAKeyIsTheNextKey)
{
    const auto counter = readAs<TurnCounterComponent>(factory, R"({"gt":"ds","si":3})");
    ASSERT_TRUE(counter);
    EXPECT_EQ(counter->gameTurn, 0);
    EXPECT_EQ(counter->deploymentPending, 0);
    EXPECT_EQ(counter->stepIndex, 3);
}

TEST_F(TurnCounterComponentTest, RefusesWhatItCannotRead)
{
    // The keys differ in what they take: "c" refuses true and -1, though "d" accepts both.
    // Unsigned keys refuse negatives and do not wrap them round. A double such as 2.5 is passed
    // over for "gt", but 1e300 is still refused because the range check applies to it too.
    test::expectRefusals(factory, {
        {R"({"gt":1,"turn":2})", "TurnCounter: unrecognised key 'turn'"},
        {R"({"c":true})", "TurnCounter: Did not expect true for 'c'"},
        {R"({"gt":true})", "TurnCounter: Did not expect true for 'gt'"},
        {R"({"wi":-1})", "TurnCounter: Did not expect -1 for 'wi', which takes whole numbers (0 to 4294967295)"},
        {R"({"fs":-2})", "TurnCounter: Did not expect -2 for 'fs', which takes whole numbers (0 to 4294967295)"},
        {R"({"dls":-1})", "TurnCounter: Did not expect -1 for 'dls'"},
        {R"({"c":-1})", "TurnCounter: Did not expect -1 for 'c'"},
        {R"({"gt":null})", "TurnCounter: Did not expect Null here."},
        // Turns and steps the rules count on from, past what a battle can mean.
        {R"({"gt":2147483647})", "TurnCounter: Number 2147483647 is out of range for 'gt' (-1000000 to 1000000)"},
        {R"({"gt":-2147483648})", "TurnCounter: Number -2147483648 is out of range for 'gt' (-1000000 to 1000000)"},
        {R"({"gt":1e300})", "TurnCounter: Number 1e+300 is out of range for 'gt' (-1000000 to 1000000)"},
        {R"({"si":2147483647})", "TurnCounter: Number 2147483647 is out of range for 'si' (-1000000000 to 1000000000)"},
    });
}

TEST_F(TurnCounterComponentTest, CompletedChallengeEndsTheGameAsTheStageIsRead)
{
    struct Case {
        bool withChallenge;
        net::ServerChallengeStage challengeStage;
        const char* json;
        TurnCounterStage stage;
        bool logged;
    };
    // The message is expected only where the stage read differs from Over, so "st":2 ends in the
    // same stage silently. In the last row no challenge is active, so its challenge stage has no
    // effect.
    const Case cases[] = {
        {true, net::ServerChallengeStage::Complete, R"({"st":1})", TurnCounterStage::Over, true},
        {true, net::ServerChallengeStage::Complete, R"({"st":0})", TurnCounterStage::Over, true},
        {true, net::ServerChallengeStage::Complete, R"({"st":2})", TurnCounterStage::Over, false},
        {true, net::ServerChallengeStage::Complete, "{}", TurnCounterStage::Pregame, false}, // only as "st" is read
        {true, net::ServerChallengeStage::Playing, R"({"st":1})", TurnCounterStage::Playing, false},
        {false, net::ServerChallengeStage::Complete, R"({"st":0})", TurnCounterStage::Pregame, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.json << " challenge " << c.withChallenge);
        // The client is shared by the rows, so a challenge set by an earlier row must be cleared
        // for a row that wants none.
        if (c.withChallenge)
            setChallengeStage(c.challengeStage);
        else
            client.clearActiveChallenge();
        // The capture is made anew for each row and before the read, so that it holds this row's
        // messages.
        vdl::test::LogCapture log;
        const auto counter = readAs<TurnCounterComponent>(factory, c.json);
        ASSERT_TRUE(counter);
        EXPECT_EQ(counter->stage, c.stage);
        EXPECT_EQ(log.contains("info: This game appears to have been externally resigned."), c.logged);
    }
}

TEST_F(TurnCounterComponentTest, EveryValueRoundTrips)
{
    struct Case {
        const char* what;
        void (*set)(TurnCounterComponent&);
    };
    // The values sit where a writer or reader could lose them: negatives in signed fields and
    // enums, and 1e-40f, which is below the normal float range but not zero and so must not be
    // dropped as a default.
    const Case cases[] = {
        {"negative reserves", [](TurnCounterComponent& c) { c.reservesPercentage = -5.0f; }},
        {"tiny reserves", [](TurnCounterComponent& c) { c.reservesPercentage = 1e-40f; }},
        {"fractional reserves", [](TurnCounterComponent& c) { c.reservesPercentage = 0.99f; }},
        {"negative stage", [](TurnCounterComponent& c) { c.stage = static_cast<TurnCounterStage>(-1); }},
        {"negative counters",
            [](TurnCounterComponent& c) {
                c.gameTurn = -2;
                c.stepIndex = -9;
                c.sightRange = -1;
                c.deploymentPending = -3;
                c.dayNightCycle = static_cast<DayNightCycle>(-1);
            }},
        {"extremes",
            [](TurnCounterComponent& c) {
                c.gameTurn = 1000000; // the last turn a battle can reach
                c.phasingSide = 4294967295u;
                // A first side of 0 beside a set phasing side shows that the key order matters:
                // "ps" is read first and fills the first side, then "fs" puts the 0 back.
                c.firstSide = 0;
                c.winner = 4294967295u;
                // 50 is the cap applied on reading; a larger value would not come back unchanged.
                c.sightRange = 50;
            }},
        {"flags",
            [](TurnCounterComponent& c) {
                c.startFlag = true;
                c.deploymentPhase = true;
                c.ceasefire = true;
                c.stage = TurnCounterStage::Over;
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TurnCounterComponent counter;
        c.set(counter);
        // The fields are compared one by one because equals is false for this component even
        // against itself.
        const auto copy = test::roundTrip(factory, counter);
        ASSERT_TRUE(copy) << write(factory, counter);
        EXPECT_EQ(copy->gameTurn, counter.gameTurn);
        EXPECT_EQ(copy->stepIndex, counter.stepIndex);
        EXPECT_EQ(copy->phasingSide, counter.phasingSide);
        EXPECT_EQ(copy->firstSide, counter.firstSide);
        EXPECT_EQ(copy->winner, counter.winner);
        EXPECT_EQ(copy->stage, counter.stage);
        EXPECT_EQ(copy->sightRange, counter.sightRange);
        EXPECT_EQ(copy->startFlag, counter.startFlag);
        EXPECT_EQ(copy->deploymentPhase, counter.deploymentPhase);
        EXPECT_EQ(copy->deploymentPending, counter.deploymentPending);
        EXPECT_EQ(copy->ceasefire, counter.ceasefire);
        EXPECT_EQ(copy->dayNightCycle, counter.dayNightCycle);
        EXPECT_EQ(copy->reservesPercentage, counter.reservesPercentage);
    }
}

// -5.0f is written with a fraction, but a file may hold plain -5, which reaches the reader as an
// integer. Both forms must give the same float.
TEST_F(TurnCounterComponentTest, NegativeReservesAreWrittenAndReadFromBothNumberForms)
{
    TurnCounterComponent counter;
    counter.reservesPercentage = -5.0f;
    EXPECT_NE(write(factory, counter).find(R"("rp":-5.0)"), std::string::npos);
    const auto fromInteger = readAs<TurnCounterComponent>(factory, R"({"rp":-5})");
    ASSERT_TRUE(fromInteger);
    EXPECT_EQ(fromInteger->reservesPercentage, -5.0f);
}

TEST_F(TurnCounterComponentTest, UniqueNeverEqualAndClonedWithItsPendingSets)
{
    EXPECT_TRUE(factory.isUnique());
    TurnCounterComponent counter;
    // The round trip test does not compare these two sets, so this is where their copying is
    // checked.
    counter.pendingEntities = {3, 1};
    counter.pendingEntities2 = {9};
    counter.gameTurn = 4;
    // Even the same object compares as different, so equals cannot be used to check the clone
    // below.
    EXPECT_FALSE(counter.equals(counter));
    const auto copy = counter.clone();
    const auto& cloned = static_cast<const TurnCounterComponent&>(*copy);
    EXPECT_EQ(cloned.pendingEntities, counter.pendingEntities);
    EXPECT_EQ(cloned.pendingEntities2, counter.pendingEntities2);
    EXPECT_EQ(cloned.gameTurn, 4);
}

TEST_F(TurnCounterComponentTest, PhasingAndFirstSidesMustBeSidesAfterALoad)
{
    state::EntityManager entities;
    entities.addComponent(std::make_unique<SideComponent>(), 3);
    entities.addComponent(std::make_unique<TurnCounterComponent>(), 0x80000000u); // no Side component
    // The sides are set before the counter is moved into the store, since the pointer is null
    // afterwards. Later changes go through getComponent.
    auto counter = std::make_unique<TurnCounterComponent>();
    counter->phasingSide = 3;
    counter->firstSide = 3;
    entities.addComponent(std::move(counter), 0x80000001u);
    // The lowest holder is the one checked: the store holds one after a good load.
    entities.removeComponent(0x80000000u, ComponentType::TurnCounter);
    {
        vdl::test::LogCapture log;
        EXPECT_TRUE(factory.validateAll(entities));
        EXPECT_FALSE(log.contains("does not exist"));
    }
    // The turns would never wrap round to a first side that is no side.
    for (const uint32_t first : {0x80000000u, 4u, 4294967295u}) {
        entities.getComponent<TurnCounterComponent>(0x80000001u)->firstSide = first;
        vdl::test::LogCapture log;
        EXPECT_FALSE(factory.validateAll(entities)) << first;
        EXPECT_TRUE(log.contains("warning: First side 'fs' " + std::to_string(first) + " does not exist")) << first;
    }
    // The first side is made good again, so the failure below can come only from the phasing side.
    // 0x80000000 appears in the message in decimal, as 2147483648.
    entities.getComponent<TurnCounterComponent>(0x80000001u)->firstSide = 3;
    entities.getComponent<TurnCounterComponent>(0x80000001u)->phasingSide = 0x80000000u; // exists, not a side
    vdl::test::LogCapture log;
    EXPECT_FALSE(factory.validateAll(entities));
    EXPECT_TRUE(log.contains("warning: Phasing side 2147483648 does not exist"));
}

} // namespace
} // namespace components
