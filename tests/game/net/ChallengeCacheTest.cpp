// The challenge cache: one object per identifier however often it is stored, lists by stage,
// and Force Builder records attached to the challenge they name.
#include "support/LogCapture.h"
#include "net/ChallengeCache.h"
#include "staticmodel/CampaignList.h"
#include "staticmodel/SideSpecList.h"

#include <rapidjson/document.h>

#include <gtest/gtest.h>

namespace {

// A cache on top of an empty campaign list. The members are built in the order they are declared
// and each takes the one before it, so the order must stay: cache needs campaigns, and campaigns
// needs empty and sides.
struct CacheFixture {
    rapidjson::Document empty{rapidjson::kArrayType};
    staticmodel::SideSpecList sides;
    staticmodel::CampaignList campaigns{empty, sides};
    net::ChallengeCache cache{campaigns};
};

// Records the army texts it is asked for; no text names a real army here.
struct ArmyTexts final : net::ArmyChoiceParser {
    // Returning null is enough for these tests, which ask only which texts reach the parser and
    // not what becomes of an army.
    std::shared_ptr<armies::ArmySpecChoice> parseChoice(const std::string& text) override
    {
        texts.push_back(text);
        return nullptr;
    }
    std::vector<std::string> texts;
};

// A parse error is reported with EXPECT because ASSERT cannot be used in a function that returns a
// value. The returned document owns its values, so when a test passes it as a temporary, whatever
// the cache keeps has to be copied out during that call.
rapidjson::Document parseCacheJson(const std::string& text)
{
    rapidjson::Document document;
    document.Parse(text.c_str());
    EXPECT_FALSE(document.HasParseError()) << text;
    return document;
}

// Builds a valid two-side record. No phasingSideIndex is written, so the phasing side is index 0
// and `phasing` is the name getPhasingUserName gives back.
std::string record(const std::string& id, int32_t stage, const std::string& phasing = "anna", int32_t turn = 1)
{
    return R"({"id":")" + id + R"(","stage":)" + std::to_string(stage) + R"(,"turnNumber":)" + std::to_string(turn) +
        R"(,"scenarioPath":"data-packs/core/scenarios/standard/quatre-bras/state.json","sideCount":2,
        "participants":[{"sideIndex":0,"userName":")" + phasing + R"("},{"sideIndex":1,"userName":"ben"}]})";
}

TEST(ChallengeCacheTest, StoreAllSortsByStageAndSkipsWhatFailsToRead)
{
    CacheFixture fixture;
    std::vector<net::Challenge*> pregame, playing, complete;
    // Six entries, of which four are stored: 7 is not an object, and "bad" claims one side but
    // lists no participants. Stage 5 is outside the table and still has to land in a list.
    const auto records = parseCacheJson("[" + record("a", 0) + "," + record("b", 1) + ",7," + record("c", 2) + "," +
        record("d", 5) + R"(,{"id":"bad","sideCount":1}])");
    vdl::test::LogCapture log;
    fixture.cache.storeAll(records, pregame, playing, complete);
    ASSERT_EQ(pregame.size(), 1u);
    ASSERT_EQ(playing.size(), 2u);
    ASSERT_EQ(complete.size(), 1u);
    EXPECT_EQ(pregame[0]->id, "a");
    EXPECT_EQ(playing[0]->id, "b");
    EXPECT_EQ(playing[1]->id, "d") << "an unknown stage counts as playing";
    EXPECT_EQ(complete[0]->id, "c");
    EXPECT_EQ(fixture.cache.size(), 4u);
    EXPECT_EQ(fixture.cache.findChallenge("bad"), nullptr);

    // An answer that is not an array must leave the four cached challenges alone.
    fixture.cache.storeAll(parseCacheJson(R"({"not":"an array"})"), pregame, playing, complete);
    EXPECT_EQ(fixture.cache.size(), 4u);
}

TEST(ChallengeCacheTest, TheSameIdentifierStaysOneObjectUpdatedInPlace)
{
    CacheFixture fixture;
    std::vector<net::Challenge*> first, second;
    fixture.cache.storeStage(parseCacheJson("[" + record("x", 1, "anna", 3) + "]"), 1, first);
    ASSERT_EQ(first.size(), 1u);
    // Kept across the second store to show that pointers handed out earlier stay usable. Lists and
    // the active challenge can point at a challenge while a newer answer updates it, here from
    // turn 3 to turn 4.
    net::Challenge* held = first[0];
    fixture.cache.storeStage(parseCacheJson("[" + record("x", 1, "cleo", 4) + "]"), 1, second);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0], held);
    EXPECT_EQ(held->turnNumber, 4);
    EXPECT_EQ(held->getPhasingUserName(), "cleo");
    EXPECT_EQ(fixture.cache.size(), 1u);
}

TEST(ChallengeCacheTest, AListOfOneStageLeavesOutChallengesOfAnother)
{
    CacheFixture fixture;
    std::vector<net::Challenge*> playing;
    vdl::test::LogCapture log;
    // "q" is at stage 2 although stage 1 was asked for. The stage is checked against the request,
    // so one wrong entry is dropped with a warning and "p" still gets through.
    fixture.cache.storeStage(parseCacheJson("[" + record("p", 1) + "," + record("q", 2) + "]"), 1, playing);
    ASSERT_EQ(playing.size(), 1u);
    EXPECT_EQ(playing[0]->id, "p");
    EXPECT_TRUE(log.has("warning: Received a challenge at stage 'Complete' after requesting stage 'Playing'"));
    EXPECT_EQ(fixture.cache.findChallenge("q"), nullptr) << "not stored either";
}

TEST(ChallengeCacheTest, SetVersionNeedsACachedChallenge)
{
    CacheFixture fixture;
    std::vector<net::Challenge*> list;
    fixture.cache.storeStage(parseCacheJson("[" + record("v", 0) + "]"), 0, list);
    // "w" was never stored. The call reports that instead of creating an entry for it.
    EXPECT_FALSE(fixture.cache.setVersion("w", vdl::utils::VersionNumber(2, 0, 0)));
    EXPECT_TRUE(fixture.cache.setVersion("v", vdl::utils::VersionNumber(2, 0, 0)));
    // Read through the list filled earlier, which shows that setVersion changes the cached object
    // itself and not a copy.
    EXPECT_EQ(*list[0]->version, vdl::utils::VersionNumber(2, 0, 0));
    fixture.cache.clear();
    EXPECT_EQ(fixture.cache.findChallenge("v"), nullptr);
    EXPECT_EQ(fixture.cache.size(), 0u);
}

TEST(ChallengeCacheTest, ForceBuilderRecordsAttachToTheChallengeTheyName)
{
    CacheFixture fixture;
    std::vector<net::Challenge*> list;
    fixture.cache.storeStage(parseCacheJson("[" + record("fb", 0) + "]"), 0, list);
    // This reference is used to the end of the test, even after the challenge is stored again, and
    // relies on the cache updating a known identifier in place.
    net::Challenge& challenge = *list[0];
    const auto full = parseCacheJson(R"({"challengeId":"fb","points":900,"era":"napoleonic","side0Nation":"gb",
        "side0ForceJSON":"army zero","side1Nation":"fr","side1ForceJSON":""})");
    // The record is complete, so the missing army list is the only reason for the refusal; the
    // same record is accepted further down.
    EXPECT_FALSE(fixture.cache.storeForceBuilderChallenge(full)) << "no army specification list yet";

    ArmyTexts texts;
    fixture.cache.setArmySpecList(&texts);
    struct Case {
        const char* record;
        const char* warning;
    };
    // The rows follow a record from its identifier to its sides: first the challenge has to be
    // named and known, then points and era have to be present, then of the right type, then every
    // side needs a nation. The last row has a good side 0 and fails only at side 1.
    const Case refused[] = {
        {R"({"points":900,"era":"x"})", "warning: ChallengeCache: Have Force Builder challenge with no challengeId"},
        {R"({"challengeId":"nope","points":900,"era":"x"})",
            "warning: ChallengeCache: Have Force Builder challenge with challengeId that does not match a known Challenge"},
        {R"({"challengeId":"fb","era":"x"})", "warning: ForceBuilderChallenge: 'points' not found."},
        {R"({"challengeId":"fb","points":900})", "warning: ForceBuilderChallenge: 'era' not found."},
        {R"({"challengeId":"fb","points":"900","era":"x"})",
            "warning: ForceBuilderChallenge: 'points' is not an integer or 'era' not a string."},
        {R"({"challengeId":"fb","points":900,"era":7})",
            "warning: ForceBuilderChallenge: 'points' is not an integer or 'era' not a string."},
        {R"({"challengeId":"fb","points":900,"era":"x","side0Nation":"gb"})",
            "warning: ForceBuilderChallenge: no 'nation' for side 1"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.record);
        // A new capture for each case, so that a warning from an earlier row cannot satisfy a
        // later one. Two rows expect the same text.
        vdl::test::LogCapture log;
        EXPECT_FALSE(fixture.cache.storeForceBuilderChallenge(parseCacheJson(c.record)));
        EXPECT_TRUE(log.has(c.warning));
        EXPECT_EQ(challenge.forceBuilder, nullptr) << "a new record that fails is not kept";
    }
    EXPECT_FALSE(fixture.cache.storeForceBuilderChallenge(parseCacheJson("[]")));

    // From here on the list holds only what the full record causes to be parsed.
    texts.texts.clear();
    ASSERT_TRUE(fixture.cache.storeForceBuilderChallenge(full));
    ASSERT_NE(challenge.forceBuilder, nullptr);
    EXPECT_EQ(challenge.forceBuilder->points, 900);
    EXPECT_EQ(challenge.forceBuilder->era, "napoleonic");
    EXPECT_EQ(texts.texts, std::vector<std::string>{"army zero"}) << "an empty army text is not parsed";
    // Kept so that the next record can be shown to write into these same two objects.
    const net::ForceBuilderSide* side0 = challenge.forceBuilder->getSide(0);
    const net::ForceBuilderSide* side1 = challenge.forceBuilder->getSide(1);
    ASSERT_TRUE(side0 && side1);
    EXPECT_EQ(side0->nation, "gb");
    // The record has two sides, so 2 is the first index past the end; both ends of the range
    // answer null.
    EXPECT_EQ(challenge.forceBuilder->getSide(2), nullptr);
    EXPECT_EQ(challenge.forceBuilder->getSide(-1), nullptr);

    // A later answer refreshes the same side objects; one failing on side 1 keeps side 0's update.
    ASSERT_TRUE(fixture.cache.storeForceBuilderChallenge(parseCacheJson(R"({"challengeId":"fb","points":500,"era":"e",
        "side0Nation":"pr","side1Nation":"at"})")));
    EXPECT_EQ(challenge.forceBuilder->getSide(0), side0);
    EXPECT_EQ(challenge.forceBuilder->getSide(1), side1);
    EXPECT_EQ(side0->nation, "pr");
    EXPECT_EQ(side1->nation, "at");
    vdl::test::LogCapture log;
    // Side 1 has no nation, so the call fails, but side 0 has already been changed from "pr" to
    // "ru". Values are read straight into the existing record and are not rolled back, so false
    // does not mean unchanged.
    EXPECT_FALSE(fixture.cache.storeForceBuilderChallenge(parseCacheJson(R"({"challengeId":"fb","points":1,"era":"e",
        "side0Nation":"ru"})")));
    EXPECT_EQ(side0->nation, "ru");
    ASSERT_NE(challenge.forceBuilder, nullptr) << "an existing record keeps what was read into it";

    // Storing the challenge again keeps its Force Builder record.
    std::vector<net::Challenge*> again;
    // This record says nothing about Force Builder. Reading it in place must not be taken as an
    // order to clear what another answer attached.
    fixture.cache.storeStage(parseCacheJson("[" + record("fb", 0) + "]"), 0, again);
    EXPECT_NE(challenge.forceBuilder, nullptr);
}

} // namespace
