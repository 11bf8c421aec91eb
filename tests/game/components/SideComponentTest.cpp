/*
 * Checks a side's saved state through reading, writing and the correction made after a load. The
 * factory stands on a list of side specs, which turns a code such as "fr" into a spec, and on a
 * client that may hold a network challenge. Visibility flags also need a World, set as the
 * factory's context before the read, because its hex count fixes how many flags there are. Reads
 * without a World leave the flags empty.
 */
#include "components/SideComponent.h"
#include "components/SideComponentFactory.h"

#include "ReadCases.h"
#include "game/staticmodel/StaticModelFixtures.h"
#include "support/LogCapture.h"
#include "net/Client.h"
#include "state/EntityManager.h"
#include "staticmodel/SideSpec.h"
#include "staticmodel/SideSpecList.h"

#include <gtest/gtest.h>

namespace components {
namespace {

using test::read;
using test::readAs;
using test::write;

// GoogleTest builds a new fixture for each test, so a context or challenge set in one test does
// not reach the next.
class SideComponentTest : public ::testing::Test {
protected:
    // A map of 37 hexes: visibility strings are cut or dropped against that count.
    const staticmodel::World& world37()
    {
        // Built on the first call and kept, so later calls in the same test return the same World.
        if (!m_world)
            m_world = m_worlds.build(vdl::test::worldText(37, 1));
        return *m_world;
    }

    // The specs and the client stand ahead of the factory, which is given their addresses. Members
    // are built in this order and destroyed in reverse, so both outlive it.
    staticmodel::SideSpecList sides;
    net::Client client;
    SideComponentFactory factory{&sides, &client};

private:
    vdl::test::WorldFixture m_worlds;
    std::unique_ptr<staticmodel::World> m_world;
};

TEST_F(SideComponentTest, ReadsEveryKeyAndWritesThemBackInOrder)
{
    // The input has "dn" but no "vis", and the expected text below has it the other way round:
    // "dn" is accepted but not written, and "vis" is written even when there are no flags.
    const auto side = readAs<SideComponent>(factory,
        R"({"iuc":12,"iuvp":340,"lc":3,"lvp":70,"suc":2,"suvp":40,"euvp":15,"ahvp":-5,"code":"fr","dn":"France",)"
        R"("aid":"Hard","lll":0.25,"s":true,"sc":7.5,"al":"Coalition","h":"North"})");
    ASSERT_TRUE(side);
    EXPECT_EQ(side->initialUnitCount, 12);
    EXPECT_EQ(side->initialUnitVictoryPoints, 340);
    EXPECT_EQ(side->lossesCount, 3);
    EXPECT_EQ(side->lossesVictoryPoints, 70);
    EXPECT_EQ(side->spawnedUnitCount, 2);
    EXPECT_EQ(side->spawnedUnitVictoryPoints, 40);
    EXPECT_EQ(side->exitedUnitVictoryPoints, 15);
    EXPECT_EQ(side->adHocVPs, -5);
    ASSERT_NE(side->sideSpec, nullptr);
    EXPECT_EQ(side->sideSpec->code, "fr");
    EXPECT_EQ(side->aiDifficulty, AIDifficulty::Hard);
    EXPECT_EQ(side->lossesLimitLine, 0.25f);
    EXPECT_TRUE(side->resigned);
    EXPECT_EQ(side->score, 7.5f);
    EXPECT_EQ(side->alliance, "Coalition");
    EXPECT_EQ(side->homeEdge, HomeEdge::North);
    EXPECT_TRUE(side->hexVisibility.empty()); // no World: no hex count to read flags against

    EXPECT_EQ(write(factory, *side),
        R"({"iuc":12,"iuvp":340,"lc":3,"lvp":70,"suc":2,"suvp":40,"euvp":15,"ahvp":-5,"code":"fr","aid":"Hard",)"
        R"("lll":0.25,"s":true,"sc":7.5,"al":"Coalition","h":"North","vis":"AA=="})");
}

TEST_F(SideComponentTest, DefaultsWriteOnlyTheAlwaysKeys)
{
    const auto side = readAs<SideComponent>(factory, R"({"code":"gb"})");
    ASSERT_TRUE(side);
    EXPECT_EQ(side->aiDifficulty, AIDifficulty::Standard);
    EXPECT_EQ(side->homeEdge, HomeEdge::Unset);
    // The unit counts and their points are written even at zero, while "euvp", "ahvp", "sc", "s",
    // "al" and "h" are left out at their defaults.
    EXPECT_EQ(write(factory, *side),
        R"({"iuc":0,"iuvp":0,"lc":0,"lvp":0,"suc":0,"suvp":0,"code":"gb","aid":"Standard","lll":0.0,"vis":"AA=="})");
}

TEST_F(SideComponentTest, NumbersConvertAsTheirKeysSay)
{
    struct Case {
        const char* json;
        int32_t lossesCount;
        float lossesLimitLine;
        float score;
    };
    // The float keys take whole numbers too, with their sign: "lll":-3 gives -3.0f. In the last
    // row the 7 for "s" does not count as true, so resigned stays false as in the other rows, and
    // a repeated "code" does no harm.
    const Case cases[] = {
        {R"({"code":"fr","lc":1000000})", 1000000, 0.0f, 0.0f}, // the most units a side can lose
        {R"({"code":"fr","lll":-3,"sc":-2})", 0, -3.0f, -2.0f},
        {R"({"code":"fr","lll":3,"sc":2})", 0, 3.0f, 2.0f},
        {R"({"code":"fr","lll":0.1,"sc":1e-8})", 0, 0.1f, 1e-8f},
        {R"({"code":"fr","code":"fr","s":7,"al":3,"h":1})", 0, 0.0f, 0.0f}, // integers elsewhere pass over
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const auto side = readAs<SideComponent>(factory, c.json);
        ASSERT_TRUE(side);
        EXPECT_EQ(side->lossesCount, c.lossesCount);
        EXPECT_EQ(side->lossesLimitLine, c.lossesLimitLine);
        EXPECT_EQ(side->score, c.score);
        EXPECT_FALSE(side->resigned);
    }
}

TEST_F(SideComponentTest, RefusesWhatItCannotRead)
{
    // The range is checked on the number as given: 4294967295 is refused, not wrapped to -1, which
    // would lie within the range. Names must match in case, so "hard" fails where "Hard" reads.
    // The last row expects an empty message, because a missing "code" fails the read without one.
    test::expectRefusals(factory, {
        {R"({"code":"fr","x":1})", "Side: Unrecognised key 'x'"},
        {R"({"code":"xx"})", "Side: Can't load side 'xx'"},
        {R"({"code":"fr","lc":true})", "Side: Unrecognised itemKey on receiving Bool"},
        {R"({"code":"fr","aid":"COUNT"})", "Side: Did not expect 'COUNT' for 'aid'"},
        {R"({"code":"fr","aid":"hard"})", "Side: Did not expect 'hard' for 'aid'"},
        {R"({"code":"fr","h":"Up"})", "Side: Did not expect 'Up' for 'h'"},
        {R"({"code":"fr","lc":2.5})", "Side: Did not expect 2.5 for 'lc', which takes whole numbers (-1000000 to 1000000)"},
        {R"({"code":"fr","lc":"3"})", "Side: Did not expect '3' for 'lc'"},
        // Counts and points the scores add up, past what they can mean.
        {R"({"code":"fr","lc":4294967295})", "Side: Number 4294967295 is out of range for 'lc' (-1000000 to 1000000)"},
        {R"({"code":"fr","iuc":-2000000})", "Side: Number -2000000 is out of range for 'iuc' (-1000000 to 1000000)"},
        {R"({"code":"fr","iuvp":2147483647})", "Side: Number 2147483647 is out of range for 'iuvp' (-100000000 to 100000000)"},
        {R"({"code":"fr","ahvp":-2147483648})", "Side: Number -2147483648 is out of range for 'ahvp' (-100000000 to 100000000)"},
        {R"({"iuc":1})", ""}, // no "code"
    });
}

TEST_F(SideComponentTest, VisibilityIsReadAgainstTheWorldsHexCount)
{
    // Must come before the reads, since the flags are fitted to the hex count while reading.
    factory.setContext(world37());
    struct Case {
        const char* vis;
        const char* flags; // the 37 flags expected, '1' for a hex in view
        const char* written;
    };
    // 37 flags fill four bytes and five bits of a fifth, and one more byte follows, so each
    // written text has eight characters and no padding.
    const Case cases[] = {
        // 40 bits: the first 37 are kept; the text written packs 6 bytes, the last one zero.
        {"/wCqVf8=", "1111111100000000010101011010101011111", "/wCqVR8A"},
        // 32 bits are too few: the whole string is dropped.
        {"/wCqVQ==", "0000000000000000000000000000000000000", "AAAAAAAA"},
        // Seven characters decode to five bytes, more than a buffer sized by whole groups holds.
        {"//////8", "1111111111111111111111111111111111111", "/////x8A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vis);
        const auto side = readAs<SideComponent>(factory, std::string(R"({"code":"fr","vis":")") + c.vis + "\"}");
        ASSERT_TRUE(side);
        // Comparing whole vectors checks the number of flags as well as their values.
        std::vector<bool> expected;
        for (const char* flag = c.flags; *flag; ++flag)
            expected.push_back(*flag == '1');
        EXPECT_EQ(side->hexVisibility, expected);
        const std::string text = write(factory, *side);
        // Only the "vis" entry is looked for, with its closing quote, so a longer text would not
        // match.
        EXPECT_NE(text.find(std::string("\"vis\":\"") + c.written + "\""), std::string::npos) << text;
    }
}

TEST_F(SideComponentTest, MissingVisibilityBecomesAllHiddenWithAWorldAndStaysEmptyWithout)
{
    factory.setContext(world37());
    auto side = readAs<SideComponent>(factory, R"({"code":"fr"})");
    ASSERT_TRUE(side);
    // A side without the key still gets one flag for each hex, so its vector has the World's size.
    EXPECT_EQ(side->hexVisibility, std::vector<bool>(37, false));

    // The string read next gave 37 flags under a World; with the context cleared it gives none.
    factory.clearContext();
    side = readAs<SideComponent>(factory, R"({"code":"fr","vis":"/wCqVf8="})");
    ASSERT_TRUE(side);
    EXPECT_TRUE(side->hexVisibility.empty());
}

TEST_F(SideComponentTest, EveryValueRoundTrips)
{
    factory.setContext(world37());
    SideComponent side;
    // Each field gets a value other than its default, so one lost in the save would show in the
    // comparisons below.
    side.initialUnitCount = -7;
    side.initialUnitVictoryPoints = 100000000; // the ends of the points' range
    side.lossesCount = 4;
    side.lossesVictoryPoints = -100000000;
    side.spawnedUnitCount = 1;
    side.spawnedUnitVictoryPoints = 9;
    side.exitedUnitVictoryPoints = -20; // a negative total is kept, not dropped to 0
    side.adHocVPs = -3;
    side.lossesLimitLine = 0.99f;
    side.score = 1e-9f; // below any epsilon, still a score "gameOver" compares
    side.resigned = true;
    // Needed for the way back: the spec supplies the "code", without which a read fails.
    side.sideSpec = sides.get("pr");
    side.aiDifficulty = AIDifficulty::Casual;
    // The quotes check that the text is escaped when written and restored when read.
    side.alliance = "Axis \"north\"";
    side.homeEdge = HomeEdge::South;
    side.hexVisibility.assign(37, false);
    // Sets 0, 3, 6 and so on up to 36, which includes the last flag, the one a wrong cut at the
    // end would lose.
    for (size_t i = 0; i < 37; i += 3)
        side.hexVisibility[i] = true;

    const auto copy = test::roundTrip(factory, side);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->initialUnitCount, side.initialUnitCount);
    EXPECT_EQ(copy->initialUnitVictoryPoints, side.initialUnitVictoryPoints);
    EXPECT_EQ(copy->lossesCount, side.lossesCount);
    EXPECT_EQ(copy->lossesVictoryPoints, side.lossesVictoryPoints);
    EXPECT_EQ(copy->spawnedUnitCount, side.spawnedUnitCount);
    EXPECT_EQ(copy->spawnedUnitVictoryPoints, side.spawnedUnitVictoryPoints);
    EXPECT_EQ(copy->exitedUnitVictoryPoints, side.exitedUnitVictoryPoints);
    EXPECT_EQ(copy->adHocVPs, side.adHocVPs);
    EXPECT_EQ(copy->lossesLimitLine, side.lossesLimitLine);
    EXPECT_EQ(copy->score, side.score);
    EXPECT_EQ(copy->resigned, side.resigned);
    // Compares pointers: both sides took their spec from the same list, so the code must lead back
    // to the same object.
    EXPECT_EQ(copy->sideSpec, side.sideSpec);
    EXPECT_EQ(copy->aiDifficulty, side.aiDifficulty);
    EXPECT_EQ(copy->alliance, side.alliance);
    EXPECT_EQ(copy->homeEdge, side.homeEdge);
    EXPECT_EQ(copy->hexVisibility, side.hexVisibility);
    EXPECT_EQ(write(factory, *copy), write(factory, side));
}

TEST_F(SideComponentTest, ZeroScoresAndTotalsAreLeftOut)
{
    SideComponent side;
    side.sideSpec = sides.get("fr");
    // Negative zero equals zero in a comparison, so it must be left out like a plain 0.
    side.score = -0.0f;
    const std::string text = write(factory, side);
    // The quotes are part of each search; without them "s" would be found inside "suc" and "sc"
    // inside other text.
    for (const char* key : {"\"euvp\"", "\"ahvp\"", "\"sc\"", "\"s\"", "\"al\"", "\"h\""})
        EXPECT_EQ(text.find(key), std::string::npos) << key << " in " << text;
}

TEST_F(SideComponentTest, NeverEqualAndClonedWhole)
{
    SideComponent side;
    side.sideSpec = sides.get("fr");
    side.hexVisibility = {true, false, true};
    side.alliance = "A";
    // A side is unequal even to itself, so the clone below has to be checked field by field.
    EXPECT_FALSE(side.equals(side));
    const auto copy = side.clone();
    // Stops the test before the cast below if the clone is of another type.
    ASSERT_EQ(copy->type(), ComponentType::Side);
    const auto& cloned = static_cast<const SideComponent&>(*copy);
    EXPECT_EQ(cloned.sideSpec, side.sideSpec);
    EXPECT_EQ(cloned.hexVisibility, side.hexVisibility);
    EXPECT_EQ(cloned.alliance, side.alliance);
}

TEST_F(SideComponentTest, ChallengeResignationsOverrideTheStateAfterALoad)
{
    state::EntityManager entities;
    for (state::EntityID id : {4u, 9u, 12u}) {
        auto side = std::make_unique<SideComponent>();
        // Of the three sides only 12 starts out resigned.
        side->resigned = id == 12;
        entities.addComponent(std::move(side), id);
    }
    {
        vdl::test::LogCapture log;
        EXPECT_TRUE(factory.validateAll(entities)); // no challenge: nothing to compare
        EXPECT_FALSE(log.contains("had not resigned"));
    }
    net::Challenge challenge;
    // Each participant carries the entity id of a side and whether he has resigned. Side 4 agrees
    // with its state as not resigned and 12 as resigned; only 9 differs.
    challenge.participants = {{"anna", 4, false}, {"ben", 9, true}, {"cleo", 12, true}};
    client.setActiveChallenge(&challenge);

    // A new capture, so the checks below see only what the second validation logs.
    vdl::test::LogCapture log;
    // An override is not a failure: validateAll changes the component in the entity manager and
    // still returns true.
    EXPECT_TRUE(factory.validateAll(entities));
    EXPECT_FALSE(entities.getComponent<SideComponent>(4)->resigned);
    EXPECT_TRUE(entities.getComponent<SideComponent>(9)->resigned);
    EXPECT_TRUE(entities.getComponent<SideComponent>(12)->resigned);
    EXPECT_TRUE(log.contains(
        "info: Side 9 had not resigned in state, but has resigned according to the network challenge. Overriding state."));
    // Side 12 was resigned on both counts, so there was nothing to override and nothing to report.
    EXPECT_FALSE(log.contains("Side 12 had not resigned"));
}

} // namespace
} // namespace components
