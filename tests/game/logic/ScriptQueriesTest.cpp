/*
 * Calls script queries by their registered names and checks the floats they answer, on the small
 * battle that RulesBattle builds. The fixture constructs logic::ScriptQueries over a QueryManager;
 * call() then finds a record there and invokes the function it holds. Tests change components
 * directly in the entity store and ask again, so answers must follow the battle's present state.
 * Unknown areas, sides and component types must answer 0 and leave a warning in the log.
 */
#include "logic/ScriptQueries.h"

#include "RulesFixture.h"
#include "components/BehaviourTreeComponent.h"
#include "components/ObstructionComponent.h"
#include "components/SideComponent.h"
#include "support/LogCapture.h"
#include "gamerules/Die.h"
#include "scripting/QueryManager.h"
#include "staticmodel/World.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

struct ScriptQueriesTest : ::testing::Test {
    ScriptQueriesTest()
    {
        battle.makeSides({1, 2});
        script.setWorld(battle.world.get());
        script.setLateServices(nullptr, &battle.entityInfo);
    }
    // Args must spell the registered parameter types exactly, because they form the std::function
    // type that std::get picks from the record: const std::string& for a name, uint32_t for an
    // identifier. call("random") deduces an empty list and asks for float().
    template <typename... Args>
    float call(const std::string& name, Args... args)
    {
        const scripting::QueryRecord* record = queries.find(name);
        EXPECT_NE(record, nullptr) << name;
        using Function = std::function<float(Args...)>;
        return std::get<Function>(record->function())(args...);
    }
    float u(const std::string& name, uint32_t a) { return call<uint32_t>(name, a); }
    float uu(const std::string& name, uint32_t a, uint32_t b) { return call<uint32_t, uint32_t>(name, a, b); }
    float s(const std::string& name, const std::string& a) { return call<const std::string&>(name, a); }
    float su(const std::string& name, const std::string& a, uint32_t b) { return call<const std::string&, uint32_t>(name, a, b); }
    float us(const std::string& name, uint32_t a, const std::string& b) { return call<uint32_t, const std::string&>(name, a, b); }
    state::EntityID stackUnit(state::EntityID id, int hex, uint32_t side)
    {
        battle.unitAt(id, hex, side);
        battle.add<components::BehaviourTreeComponent>(id);
        return id;
    }

    vdl::test::RulesBattle battle;
    gamerules::Die die;
    scripting::QueryManager queries;
    logic::ScriptQueries script{queries, battle.entities, battle.positions, die, battle.combat, battle.mod()};
};

TEST_F(ScriptQueriesTest, FallbacksOfMissingComponents)
{
    battle.placeAt(100, 5);
    // 4294967296 is what the largest uint32_t, 4294967295, becomes as a float, which has too few
    // digits to hold it exactly.
    EXPECT_EQ(call<uint32_t>("allegiance", 100u), 4294967296.0f);
    EXPECT_EQ(call<uint32_t>("quality", 100u), 2.0f);
    EXPECT_EQ(call<uint32_t>("hitPoints", 100u), 0.0f);
    EXPECT_EQ(call<uint32_t>("control", 100u), 4294967296.0f);
    EXPECT_EQ(call<uint32_t>("lossesCount", 9u), 0.0f) << "no Side";
}

// score() takes its side as a float: numbers that are no side's identifier (too large for one,
// negative, not a number) ask for no side, and nothing converts them out of range.
TEST_F(ScriptQueriesTest, ScoreOfANumberThatIsNoSideIsZero)
{
    battle.entities.getComponent<components::SideComponent>(2)->score = 7.5f;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // 2.9 is cut to side 2 and finds its 7.5. 4294967296 is one more than the largest uint32_t,
    // and -2 must not pass for 2.
    struct Case {
        float side;
        float score;
    } cases[] = {{2.0f, 7.5f}, {2.9f, 7.5f}, {3.0e38f, 0.0f}, {4294967296.0f, 0.0f}, {-2.0f, 0.0f}, {-1.0e30f, 0.0f},
        {nan, 0.0f}, {inf, 0.0f}, {-inf, 0.0f}};
    for (const Case& c : cases)
        EXPECT_EQ(call<float>("score", c.side), c.score) << c.side;
}

TEST_F(ScriptQueriesTest, Stacks)
{
    stackUnit(100, 44, 1);
    EXPECT_EQ(call<uint32_t>("stackedEntities", 100u), 1.0f);
    // The count includes the unit itself, but the index runs over the others: alone, 100 counts 1
    // and has nothing at index 0; once 101 joins, the count is 2 and index 0 gives 101.
    EXPECT_EQ(uu("stackedEntity", 100u, 0u), 0.0f);
    stackUnit(101, 44, 1);
    EXPECT_EQ(uu("stackedEntity", 100u, 0u), 101.0f);
    EXPECT_EQ(call<uint32_t>("stackedEntities", 100u), 2.0f);
    EXPECT_EQ(call<const std::string&>("unoccupiedHexInArea", std::string("village")), 0.0f);
    EXPECT_EQ(call<const std::string&>("unoccupiedHexInArea", std::string("red-deployment")), 1.0f);
}

TEST_F(ScriptQueriesTest, AreasAndTheirWarnings)
{
    vdl::test::LogCapture log;
    battle.soldierAt(100, 45 - 1, 1); // in the village (44)
    battle.soldierAt(101, 34, 2);     // next to the village, covering it with a two-hex footprint
    battle.entities.getComponent<components::ObstructionComponent>(101)->occupiedSides = 1;
    // The footprint was changed in place after the component was added, so the position service
    // has to be told to work out its hexes again.
    battle.positions.markDirty();
    EXPECT_EQ(su("unitOfSideInArea", "village", 1u), 1.0f);
    EXPECT_EQ(su("entityInArea", "village", 101u), 1.0f)
        << "an obstruction beside the area counts as inside";
    EXPECT_EQ(su("countUnitsOfSideInArea", "village", 2u), 1.0f);
    EXPECT_EQ(su("unitOfSideInArea", "Nowhere", 1u), 0.0f);
    EXPECT_EQ(su("unitOfSideInArea", "village", 7u), 0.0f);
    EXPECT_EQ(us("entityHasComponent", 100u, "Nonsense"), 0.0f);
    // Side 1 is itself an entity: makeSides() puts the SideComponent on the identifier equal to
    // the side's number.
    EXPECT_EQ(us("entityHasComponent", 1u, "Side"), 1.0f);
    EXPECT_TRUE(log.contains("No such ScriptingArea: 'Nowhere'"));
    EXPECT_TRUE(log.contains("No such side: 7"));
    EXPECT_TRUE(log.contains("No such component type: 'Nonsense'"));
}

TEST_F(ScriptQueriesTest, RandomDrawsTheDie)
{
    // The expected value is the die's state after one draw, 16807, divided by 2147483646; the next
    // check reads that same state.
    EXPECT_FLOAT_EQ(call("random"), static_cast<float>(16807.0 / 2147483646.0));
    EXPECT_EQ(die.stateText(), "16807");
}

TEST_F(ScriptQueriesTest, CanSeeEnemyNeedsALineOfSight)
{
    stackUnit(100, 36, 1);
    battle.add<components::VisionComponent>(100).r = 5;
    // Hexes 37 (level 2) and 38 (level 1) lie between 36 and 39; the later unit on 34 stands on
    // the other side, away from the hill.
    stackUnit(200, 39, 2);
    EXPECT_EQ(call<uint32_t>("canSeeEnemy", 100u), 0.0f) << "the hill is between";
    stackUnit(201, 34, 2);
    EXPECT_EQ(call<uint32_t>("canSeeEnemy", 100u), 1.0f);
}

} // namespace
