/*
 * Checks the built-in queries against real entity and config objects, and the rules for
 * registering further ones. Calls go through the parser and evaluator, as a script's would, so
 * names and argument codes are exercised too. The queries read the state when they are called,
 * which lets tests fill entities and config after the manager has been built.
 */
#include "scripting/QueryManager.h"

#include "support/LogCapture.h"
#include "ScriptTestSupport.h"
#include "components/ScriptComponent.h"
#include "components/TurnCounterComponent.h"
#include "core/Config.h"
#include "state/EntityManager.h"

#include <gtest/gtest.h>

using vdl::test::LogCapture;

using namespace scripting;

namespace {

class QueryManagerTest : public ::testing::Test {
protected:
    double value(const std::string& expression)
    {
        auto parsed = parse(queries, expression);
        EXPECT_EQ(parsed.error, "") << expression;
        // -1 is a result no test expects, so an expression that failed to parse also fails the
        // comparison.
        return parsed.expression ? parsed.expression->evaluateNumber(EvaluationContext()) : -1.0;
    }

    // Members are built in declaration order, so entities and config have to stay above queries,
    // whose constructor takes both.
    state::EntityManager entities;
    core::Config config{freshFolder()};
    QueryManager queries{entities, config};
};

} // namespace

// With no game entity the queries give 0 instead of failing, so a script can't tell this from a
// real 0.
TEST_F(QueryManagerTest, GameQueriesWithoutAGame)
{
    EXPECT_EQ(value("gameTurn()"), 0.0);
    EXPECT_EQ(value("phasingSide()"), 0.0);
    EXPECT_EQ(value("entityExists(1)"), 0.0);
    EXPECT_EQ(value("triggerVar(\"T\", \"x\")"), 0.0);
}

TEST_F(QueryManagerTest, GameQueriesReadTheState)
{
    const state::EntityID game = entities.createEntity(false);
    auto turnCounter = std::make_unique<components::TurnCounterComponent>();
    turnCounter->gameTurn = 4;
    turnCounter->phasingSide = 4294967295u;
    // The component is moved away here, so its fields have to be set before this call.
    entities.addComponent(std::move(turnCounter), game);
    auto script = std::make_unique<components::ScriptComponent>();
    script->triggerVariables["T"]["x"] = "2.5";
    script->triggerVariables["T"]["y"] = "text";
    entities.addComponent(std::move(script), game);
    entities.createEntityWithId(7, 0);

    EXPECT_EQ(value("gameTurn()"), 4.0);
    EXPECT_EQ(value("phasingSide()"), 4294967296.0); // an unsigned maximum rounds up as a float
    EXPECT_EQ(value("entityExists(7)"), 1.0);
    EXPECT_EQ(value("originalEntityExists(7)"), 1.0);
    EXPECT_EQ(value("entityExists(8)"), 0.0);
    EXPECT_EQ(value("triggerVar(\"T\", \"x\")"), 2.5);
    // Text that is not a number gives 0, the same as an unknown trigger on the next line.
    EXPECT_EQ(value("triggerVar(\"T\", \"y\")"), 0.0);
    EXPECT_EQ(value("triggerVar(\"U\", \"x\")"), 0.0);
}

TEST_F(QueryManagerTest, SettingValue)
{
    config.setString("test-flag", "1");
    config.setString("test-off", "0");
    EXPECT_EQ(value("settingValue(\"test-flag\")"), 1.0);
    EXPECT_EQ(value("settingValue(\"test-off\")"), 0.0);
    // A missing setting reads the same as one set to 0.
    EXPECT_EQ(value("settingValue(\"missing\")"), 0.0);
}

TEST_F(QueryManagerTest, Registration)
{
    LogCapture log;
    const QueryRecord* turn = queries.find("gameTurn");
    ASSERT_NE(turn, nullptr);
    EXPECT_EQ(turn->code(), "");
    // Names are case-sensitive.
    EXPECT_EQ(queries.find("gameturn"), nullptr);
    queries.addQuery("gameTurn", "", [] { return 99.0f; });
    EXPECT_EQ(queries.find("gameTurn"), turn); // the first record stays
    // There is no turn counter here, so the built-in query gives 0; 99 would mean the second
    // registration had won.
    EXPECT_EQ(value("gameTurn()"), 0.0);

    // The code s promises text while the lambda takes uint32_t. The mismatch is caught on
    // registration, so the query can't be found afterwards.
    queries.addQuery("wrong", "s", [](uint32_t) { return 1.0f; });
    EXPECT_EQ(queries.find("wrong"), nullptr);
    EXPECT_TRUE(log.has("warning: QueryManager: query 'wrong' has code 's' but its function takes 'u'; not added"));
    EXPECT_EQ(queries.find("triggerVar")->code(), "ss");
    EXPECT_EQ(queries.find("settingValue")->code(), "s");
}
