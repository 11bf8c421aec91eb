/*
 * Checks how parsed expressions evaluate to text, numbers and truth values. The fixture registers
 * small queries in a QueryManager; tests hand expression text to build, which parses it against
 * those queries, and then evaluate the tree against an EvaluationContext. Some queries record
 * their calls in fixture fields, which is how argument conversion and evaluation order are
 * observed. Later tests wrap event data and trigger variables in contexts of their own, so that
 * one variable name can give different results.
 */
#include "scripting/Expr.h"

#include "support/LogCapture.h"
#include "ScriptTestSupport.h"
#include "scripting/EventData.h"
#include "scripting/EventManager.h"

#include <gtest/gtest.h>

#include <cmath>

using vdl::test::LogCapture;

using namespace scripting;

namespace {

class ExprTest : public ::testing::Test {
protected:
    // The second argument has one letter per parameter, u for uint32_t and s for text. It has to
    // agree with the lambda's parameter types, or the query is not added.
    ExprTest()
    {
        queries.addQuery("three", "", [] { return 3.0f; });
        queries.addQuery("half", "", [] { return 2.5f; });
        queries.addQuery("turn", "", [this] { return turn; });
        // 4294967295 has no exact float, so the literal becomes 4294967296, the text that
        // NumberTexts expects.
        queries.addQuery("big", "", [] { return 4294967295.0f; });
        queries.addQuery("echo", "u", [this](uint32_t value) {
            lastUnsigned = value;
            return static_cast<float>(value);
        });
        queries.addQuery("pair", "ss", [](const std::string& a, const std::string& b) {
            return static_cast<float>(a.size() + b.size());
        });
        queries.addQuery("order", "su", [this](const std::string& text, uint32_t value) {
            calls += text + std::to_string(value) + ";";
            return 1.0f;
        });
        // Returns the length of calls after appending, so a first run on an empty string gives 1.
        queries.addQuery("tick", "", [this] {
            calls += "t";
            return static_cast<float>(calls.size());
        });
    }

    // The text has to parse, because callers dereference the result at once. std::move is needed
    // since a member of a local is not moved implicitly on return.
    ExprPtr build(const std::string& text)
    {
        auto parsed = parse(queries, text);
        EXPECT_EQ(parsed.error, "") << text;
        return std::move(parsed.expression);
    }
    std::string text(const std::string& expression) { return build(expression)->evaluateString(context); }
    double number(const std::string& expression) { return build(expression)->evaluateNumber(context); }
    bool truth(const std::string& expression) { return build(expression)->evaluateBool(context); }

    QueryManager queries;
    // Has neither event nor trigger, so a variable evaluates to its own name as text.
    EvaluationContext context;
    float turn = 4.0f;
    // Starts at a value no case expects, so the first case fails if echo does not run.
    uint32_t lastUnsigned = 12345;
    std::string calls;
};

} // namespace

TEST_F(ExprTest, TruthOfNumbersUsesTheSingleTolerance)
{
    struct Case {
        const char* expression;
        bool expected;
    };
    const Case cases[] = {
        {"1", true}, {"1.0000001", true}, {"0.9999999", true}, {"1.0000002", false}, {"0", false}, {"2", false},
        {"-1", false}, {"1 / 0", false}, {"0 / 0", false}, {"7 % 0", false}, {"3 - 2", true}, {"0.5 * 2", true},
        {"-(-1)", true}, {"6 % 5", true}, {"three() - 2", true}, {"\"1\"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(truth(c.expression), c.expected) << c.expression;
}

// Literals and arithmetic print with six decimals, while a whole query result prints with none:
// three() gives 3, but -three() is arithmetic again and gives -3.000000. A plus with a text
// operand joins, working from the left, so "a" + "b" + 1 gives ab1.000000.
TEST_F(ExprTest, NumberTexts)
{
    struct Case {
        const char* expression;
        const char* expected;
    };
    const Case cases[] = {
        {"0.1 + 0.2", "0.300000"},
        {"1 - 3", "-2.000000"},
        {"2 * 3", "6.000000"},
        {"-0.5", "-0.500000"},
        {"1 / 0", "inf"},
        {"7 % 2", "1.000000"},
        {"three()", "3"},
        {"half()", "2.500000"},
        {"-three()", "-3.000000"},
        {"\"Turn \" + turn()", "Turn 4"},
        {"\"Turn \" + 4", "Turn 4.000000"},
        {"1 + \"x\"", "1.000000x"},
        {"\"a\" + \"b\" + 1", "ab1.000000"},
        {"1 < 2", "1"},
        {"2 <= 1", "0"},
        {"big()", "4294967296"},
        {"foo", "foo"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text(c.expression), c.expected) << c.expression;
    EXPECT_TRUE(std::isnan(number("7 % 0")));
    EXPECT_EQ(number("1 / 0"), INFINITY);
    // Read as a number, the same sum adds instead of joining: the text counts as 0, and 0 + 4
    // gives 4.
    EXPECT_EQ(number("\"Turn \" + 4"), 4.0);
}

// Texts that differ can still be equal as numbers, as "3.000000" and "3" are. A text without a
// number reads as 0 against a number, so "abc" == 0 holds. != is not the plain opposite of ==:
// both are false for "abc" and "xyz".
TEST_F(ExprTest, EqualityAndInequalityRules)
{
    struct Case {
        const char* expression;
        bool expected;
    };
    const Case cases[] = {
        {"\"3\" == 3", true}, {"\" 3 \" == 3", true}, {"\"3.000000\" == \"3\"", true},
        {"\"abc\" == \"abc\"", true}, {"\"abc\" == \"ABC\"", false}, {"\"abc\" == 0", true},
        {"\"abc\" == \"xyz\"", false}, {"\"abc\" != \"xyz\"", false}, {"foo == \"foo\"", true},
        {"1 != 1.0000001", false}, {"1 != 1.000001", true}, {"0.1 + 0.2 == 0.3", true},
        {"1 < 2 == 1", true}, {"0 / 0 < 1", false}, {"0 / 0 >= 0", false}, {"2 >= 2", true},
        {"\"3x\" == 3", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(truth(c.expression), c.expected) << c.expression;
    // A comparison yields 1 or 0, which is why 1 < 2 == 1 holds in the table.
    EXPECT_EQ(number("2 > 1"), 1.0);
    EXPECT_EQ(text("\"a\" == \"b\""), "0");
}

TEST_F(ExprTest, QueryArguments)
{
    struct Case {
        const char* expression;
        uint32_t expected;
    };
    // Conversion to an unsigned parameter truncates and clamps: 4.9 gives 4, -1 gives 0 and
    // 5000000000 stops at 4294967295. NaN becomes 0.
    const Case cases[] = {{"echo(-1)", 0}, {"echo(4.9)", 4}, {"echo(0 / 0)", 0}, {"echo(5000000000)", 4294967295u}};
    for (const auto& c : cases) {
        number(c.expression);
        // Read from the field and not from the result, because echo returns a float, which would
        // round 4294967295 up.
        EXPECT_EQ(lastUnsigned, c.expected) << c.expression;
    }
    EXPECT_EQ(number("pair(\"ab\", 12)"), 11.0); // "ab" + "12.000000"
    // Text arguments first, then numbers, each once.
    number("order(\"x\", tick())");
    // tick appends t and returns 1, then order appends x, 1 and a semicolon. Running tick twice
    // would leave two t characters.
    EXPECT_EQ(calls, "tx1;");
}

// A missing argument is not a parse error; it shows only on evaluation, where the call gives 0.
// The capture has to exist before that evaluation to see the warning.
TEST_F(ExprTest, ShortArgumentListWarnsAndGivesZero)
{
    LogCapture log;
    EXPECT_EQ(number("pair(\"a\")"), 0.0);
    EXPECT_TRUE(log.has("warning: Needed 2 parameters, but only have 1 in a function."));
}

TEST_F(ExprTest, OperandsAndTextFlag)
{
    const auto sum = build("\"a\" + 1");
    EXPECT_TRUE(sum->isString());
    EXPECT_EQ(sum->operandCount(), 2u);
    EXPECT_TRUE(sum->operand(0)->isString());
    // An index past the last operand gives null.
    EXPECT_EQ(sum->operand(2), nullptr);
    // A variable is not flagged as text, although it may evaluate to text, so neither is a sum
    // built on it.
    EXPECT_FALSE(build("foo + 1")->isString());
    EXPECT_FALSE(build("three()")->isString());
    EXPECT_EQ(build("echo(1)")->operandCount(), 1u);
}

TEST_F(ExprTest, VariablesResolveThroughTheContext)
{
    EventManager events;
    const EventData destroyed = EventData::make(EventTypeId::EntityDestroyed, uint32_t{17}, uint32_t{3});
    EvaluationContext eventContext(&destroyed, &events.eventType(EventTypeId::EntityDestroyed));
    // Captures the context by reference, so setTrigger and clearTrigger below change what it sees.
    auto value = [&](const std::string& expression) { return build(expression)->evaluateString(eventContext); };
    // entityID and unitID are two names for the same first parameter.
    EXPECT_EQ(value("entityID"), "17");
    EXPECT_EQ(value("unitID"), "17");
    EXPECT_EQ(value("attackerID"), "3");
    // An unresolved name falls back to itself as text, to 0 as a number and to false.
    EXPECT_EQ(value("nobody"), "nobody");
    EXPECT_EQ(build("nobody")->evaluateNumber(eventContext), 0.0);
    EXPECT_FALSE(build("nobody")->evaluateBool(eventContext));

    const EventData hit = EventData::make(EventTypeId::Hit, uint32_t{1}, uint32_t{2}, "musket", int32_t{-1},
        uint32_t{0}, uint32_t{1}, 12.0f, 0.5f, 0.0f, uint32_t{1}, int32_t{-2});
    EvaluationContext hitContext(&hit, &events.eventType(EventTypeId::Hit));
    // A float parameter prints with six decimals, while the unsigned 17 above prints with none.
    EXPECT_EQ(build("hitx")->evaluateString(hitContext), "12.000000");
    EXPECT_EQ(build("hitx")->evaluateNumber(hitContext), 12.0);
    EXPECT_EQ(build("weaponSpec")->evaluateString(hitContext), "musket");
    EXPECT_EQ(build("deltaStrength")->evaluateNumber(hitContext), -2.0);
    EXPECT_TRUE(build("indirectFire")->evaluateBool(hitContext));

    const EventData fire = EventData::make(EventTypeId::Fire, uint32_t{1}, uint32_t{2}, uint32_t{3}, "cannon");
    EvaluationContext fireContext(&fire, &events.eventType(EventTypeId::Fire));
    EXPECT_EQ(build("muzzleIndex")->evaluateNumber(fireContext), 3.0);
    EXPECT_EQ(build("weapon")->evaluateString(fireContext), "cannon");

    // Trigger variables of the running trigger hide event parameters of the same name.
    TriggerVariables variables;
    // Only entries under the running trigger's name count: flag is read from T, and the 0 under
    // Other plays no part.
    variables["T"]["entityID"] = "99";
    variables["T"]["flag"] = "1.000001";
    variables["Other"]["flag"] = "0";
    eventContext.setTrigger(&variables, "T");
    EXPECT_EQ(value("entityID"), "99");
    // Truth is looser for variable text than for number literals: 1.000001 is true here, while the
    // literal 1.0000002 is false.
    EXPECT_TRUE(build("flag")->evaluateBool(eventContext));
    eventContext.clearTrigger();
    EXPECT_EQ(value("entityID"), "17");
}

TEST_F(ExprTest, UnsupportedEventSignaturesHaveNoVariables)
{
    LogCapture log;
    EventManager events;
    const EventData preFire = EventData::make(EventTypeId::PreFire, uint32_t{1}, uint32_t{2}, "w", int32_t{3}, int32_t{4});
    // Hides the fixture's context of the same name, so the lookup below goes to the PreFire event.
    EvaluationContext context(&preFire, &events.eventType(EventTypeId::PreFire));
    EXPECT_FALSE(context.variableText("x").has_value()); // no such name: no warning
    EXPECT_EQ(log.warnings(), 0);
    const EventData start = EventData::make(EventTypeId::StartTurn);
    EvaluationContext startContext(&start, &events.eventType(EventTypeId::StartTurn));
    EXPECT_FALSE(startContext.variableText("entityID").has_value());
}
