/*
 * Checks the trees, errors and token counts that parse produces, mostly without evaluating
 * anything. The shape helper turns a tree into a fully bracketed string, so that grouping by
 * precedence can be compared as text. The fixture's queries decide which names may be called. The
 * last tests cover the limits on nesting and the precedence table that the grouping rests on.
 */
#include "scripting/ExpressionParser.h"

#include "ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <typeinfo>

using namespace scripting;

namespace {

// A compact picture of a tree: operators as (left op right), calls as name(args).
std::string shape(const Expr& node)
{
    // Whole numbers print without decimals, so the literal 1 shows as 1.
    if (auto* number = dynamic_cast<const FloatExpr*>(&node))
        return fmt::format("{}", number->value());
    if (auto* text = dynamic_cast<const StringExpr*>(&node))
        return "'" + text->text() + "'";
    if (auto* variable = dynamic_cast<const VariableExpr*>(&node))
        return variable->name();
    // A negation of 3 prints just like a literal holding -3, so the expected shapes do not tell
    // the two apart.
    if (dynamic_cast<const NegativeExpr*>(&node))
        return "-" + shape(*node.operand(0));
    // The query's name is not shown: every call prints as f, with commas and no spaces between its
    // arguments.
    if (dynamic_cast<const FunctionExpr*>(&node)) {
        std::string args;
        for (size_t i = 0; i < node.operandCount(); ++i)
            args += (i ? "," : "") + shape(*node.operand(i));
        return "f(" + args + ")";
    }
    // The pairs hold references because std::type_info can't be copied. typeid compares the exact
    // dynamic type, so a class derived from one of these would end at the question mark.
    const std::pair<const std::type_info&, const char*> names[] = {
        {typeid(SumExpr), "+"}, {typeid(DifferenceExpr), "-"}, {typeid(ProductExpr), "*"},
        {typeid(QuotientExpr), "/"}, {typeid(RemainderExpr), "%"}, {typeid(EqualExpr), "=="},
        {typeid(NotEqualExpr), "!="}, {typeid(LessThanExpr), "<"}, {typeid(GreaterThanExpr), ">"},
        {typeid(LessThanOrEqualExpr), "<="}, {typeid(GreaterThanOrEqualExpr), ">="},
    };
    for (const auto& [type, name] : names) {
        if (typeid(node) == type)
            return "(" + shape(*node.operand(0)) + " " + name + " " + shape(*node.operand(1)) + ")";
    }
    return "?";
}

class ExpressionParserTest : public ::testing::Test {
protected:
    // A name followed by a parenthesis has to be registered here, or parsing fails as it does for
    // max below. The returned values don't matter, since the only evaluation in these tests is a
    // plain sum.
    ExpressionParserTest()
    {
        queries.addQuery("gameTurn", "", [] { return 1.0f; });
        queries.addQuery("lossesCount", "u", [](uint32_t) { return 1.0f; });
        queries.addQuery("score", "f", [](float) { return 1.0f; });
        queries.addQuery("pair", "uu", [](uint32_t, uint32_t) { return 1.0f; });
    }
    QueryManager queries;
};

} // namespace

// In a != b <= c % 2 the percent sign binds first, then <=, then !=. Equal precedence groups to
// the left, so 8 - 3 - 2 is (8 - 3) - 2. A stray closing parenthesis, as in 1 + 2), ends the
// expression without an error.
TEST_F(ExpressionParserTest, BuildsTreesByPrecedence)
{
    struct Case {
        const char* text;
        const char* shape;
    };
    const Case cases[] = {
        {"1 + 2 * 3", "(1 + (2 * 3))"},
        {"8 - 3 - 2", "((8 - 3) - 2)"},
        {"2 * -3", "(2 * -3)"},
        {"a - -b", "(a - -b)"},
        {"(-1)", "-1"},
        {"x * -y", "(x * -y)"},
        {"2 - 1", "(2 - 1)"},
        {"a == b + 1", "(a == (b + 1))"},
        {"a < b == c", "((a < b) == c)"},
        {"a != b <= c % 2", "(a != (b <= (c % 2)))"},
        {"(1 + 2) * 3", "((1 + 2) * 3)"},
        {"1 + 2)", "(1 + 2)"},
        {"gameTurn()", "f()"},
        {"lossesCount(side)", "f(side)"},
        {"score(1.5)", "f(1.5)"},
        {"pair(lossesCount(1), (2 + 3) * 4)", "f(f(1),((2 + 3) * 4))"},
        {"pair(1, pair(2, 3)) - gameTurn()", "(f(1,f(2,3)) - f())"},
        {"\"a\" + b", "('a' + b)"},
    };
    for (const auto& c : cases) {
        const auto parsed = parse(queries, c.text);
        ASSERT_EQ(parsed.error, "") << c.text;
        // Fatal on purpose of order: shape dereferences the tree on the next line.
        ASSERT_NE(parsed.expression, nullptr) << c.text;
        EXPECT_EQ(shape(*parsed.expression), c.shape) << c.text;
    }
}

// Failure gives a message and a null tree together. The capital in "Too few" marks an expression
// with no value at all, even an empty first argument, while the lower-case form comes from an
// operator or parenthesis left incomplete.
TEST_F(ExpressionParserTest, ReportsErrors)
{
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"max(1, 2)", "Can't parse expression: unrecognised identifier max"},
        {"a b", "Can't parse expression: Too many input values."},
        {"", "Can't parse expression: Too few input values."},
        {"1 +", "Can't parse expression: too few input values."},
        {"a && b", "Can't parse expression: unexpected operator &&"},
        {"a = 1", "Can't parse expression: unexpected operator ="},
        {"(1 + 2", "Can't parse expression: too few input values."},
        {"- - 1", "Can't parse expression: too few input values."},
        {"a ; b . c", "Can't parse expression: unexpected operator ."},
        {"pair(, 1)", "Can't parse expression: Too few input values."},
    };
    for (const auto& c : cases) {
        const auto parsed = parse(queries, c.text);
        EXPECT_EQ(parsed.error, c.error) << c.text;
        EXPECT_EQ(parsed.expression, nullptr) << c.text;
    }
}

TEST_F(ExpressionParserTest, StopsAtTopLevelComma)
{
    const auto parsed = parse(queries, "a, b");
    ASSERT_NE(parsed.expression, nullptr);
    EXPECT_EQ(shape(*parsed.expression), "a");
    // consumed counts tokens and includes the comma that ended the run: a and the comma make 2.
    EXPECT_EQ(parsed.consumed, 2u);
    // The comma inside the call does not stop parsing, so all eight tokens are used.
    EXPECT_EQ(parse(queries, "pair(1, 2) + 1").consumed, 8u);
}

TEST_F(ExpressionParserTest, TrailingEmptyArgumentIsNotParsed)
{
    // The argument run "1 ," ends at its comma and leaves nothing after it.
    const auto parsed = parse(queries, "pair(1, )");
    ASSERT_NE(parsed.expression, nullptr);
    EXPECT_EQ(shape(*parsed.expression), "f(1)");
}

TEST_F(ExpressionParserTest, UnclosedCallLeavesAVariable)
{
    // Without its closing parenthesis the name is not treated as a call, and the 1 does not appear
    // in the tree.
    const auto parsed = parse(queries, "gameTurn(1");
    ASSERT_NE(parsed.expression, nullptr);
    EXPECT_EQ(shape(*parsed.expression), "gameTurn");
}

TEST_F(ExpressionParserTest, LimitsNesting)
{
    std::string calls;
    for (int i = 0; i < kMaxCallNesting + 5; ++i)
        calls += "lossesCount(";
    calls += "1";
    // Closes each call, so that depth is the only thing wrong with the text.
    calls += std::string(kMaxCallNesting + 5, ')');
    EXPECT_EQ(parse(queries, calls).error, "Can't parse expression: query calls nested too deeply.");

    // Plus groups to the left, so each further term puts the tree one level deeper. A flat sum
    // therefore runs into the depth limit without any parentheses.
    std::string chain = "1";
    for (int i = 0; i < kMaxExpressionDepth + 5; ++i)
        chain += " + 1";
    EXPECT_EQ(parse(queries, chain).error, "Can't parse expression: expression nested too deeply.");

    // One leading 1 and 100 added ones make 101, at a depth that is still allowed.
    std::string fine = "1";
    for (int i = 0; i < 100; ++i)
        fine += " + 1";
    EXPECT_EQ(parse(queries, fine).expression->evaluateNumber(EvaluationContext()), 101.0);
}

// Higher numbers bind tighter, and the unary minus binds tightest at 5. 0 marks tokens that are
// not usable operators, which fits && being reported as unexpected by the parser.
TEST(OperatorPrecedenceTest, Table)
{
    EXPECT_EQ(operatorPrecedence(TokenType::DoubleEqual), 1);
    EXPECT_EQ(operatorPrecedence(TokenType::NotEqual), 1);
    EXPECT_EQ(operatorPrecedence(TokenType::GreaterOrEqual), 2);
    EXPECT_EQ(operatorPrecedence(TokenType::Minus), 3);
    EXPECT_EQ(operatorPrecedence(TokenType::Percent), 4);
    EXPECT_EQ(operatorPrecedence(TokenType::MinusUnary), 5);
    EXPECT_EQ(operatorPrecedence(TokenType::LParen), 0);
    EXPECT_EQ(operatorPrecedence(TokenType::DoubleAnd), 0);
}
