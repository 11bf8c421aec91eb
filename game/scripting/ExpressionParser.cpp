// Reading: tokens go to an output queue (finished nodes and operator tokens) and an operator
// stack, as in the shunting-yard algorithm. An identifier waits as "pending" until the next
// token shows whether it is a variable or a query call; a call's argument tokens are skipped
// while counting parentheses and parsed, argument by argument, when the call closes. Building:
// the output queue is evaluated front to back with a value stack into the tree.
#include "scripting/ExpressionParser.h"

#include "scripting/QueryManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

namespace scripting {

// Because "(" ranks 0 while every operator ranks at least 1, the popping loop in Parser::parse()
// stops at an open parenthesis without a special test. The ranking turns "a + b * c" into the
// output a b c * +, as the 4 of "*" keeps the 3 of "+" waiting on the stack.
int operatorPrecedence(TokenType type)
{
    switch (type) {
    case TokenType::DoubleEqual:
    case TokenType::NotEqual:
        return 1;
    case TokenType::Less:
    case TokenType::Greater:
    case TokenType::LessOrEqual:
    case TokenType::GreaterOrEqual:
        return 2;
    case TokenType::Plus:
    case TokenType::Minus:
        return 3;
    case TokenType::Times:
    case TokenType::Slash:
    case TokenType::Percent:
        return 4;
    case TokenType::MinusUnary:
        return 5;
    default:
        return 0;
    }
}

namespace {

// build() tests `node` first and reads `op` only when `node` is null.
struct OutputEntry {
    ExprPtr node;                           // a finished node, or
    TokenType op = TokenType::End;          // an operator (End when `node` is set)
};

// The depth travels with the node so that build() can check the limit at each operator without
// walking the subtree again.
struct Value {
    ExprPtr node;
    int depth;
};

bool isBinaryOperator(TokenType type)
{
    const int precedence = operatorPrecedence(type);
    return precedence >= 1 && precedence <= 4;
}

// A "-" is a sign at the start of the run or after anything but an operand or ")".
bool isUnaryMinus(const Token* first, const Token* token)
{
    if (token->type != TokenType::Minus)
        return false;
    // This test must come before the look-back below, since the first token of a run has no
    // predecessor in it. Each call argument is parsed as its own run, so a "-" that opens an
    // argument is a sign too.
    if (token == first)
        return true;
    switch ((token - 1)->type) {
    case TokenType::Identifier:
    case TokenType::QuotedString:
    case TokenType::FloatNumber:
    case TokenType::IntNumber:
    case TokenType::RParen:
        return false;
    default:
        return true;
    }
}

// Takes ownership of both operands. Null comes back only for a type that is not a two-operand
// operator, and build() handles "(" and unary minus before it gets here.
ExprPtr makeBinary(TokenType op, ExprPtr left, ExprPtr right)
{
    switch (op) {
    case TokenType::Plus: return std::make_unique<SumExpr>(std::move(left), std::move(right));
    case TokenType::Minus: return std::make_unique<DifferenceExpr>(std::move(left), std::move(right));
    case TokenType::Times: return std::make_unique<ProductExpr>(std::move(left), std::move(right));
    case TokenType::Slash: return std::make_unique<QuotientExpr>(std::move(left), std::move(right));
    case TokenType::Percent: return std::make_unique<RemainderExpr>(std::move(left), std::move(right));
    case TokenType::DoubleEqual: return std::make_unique<EqualExpr>(std::move(left), std::move(right));
    case TokenType::NotEqual: return std::make_unique<NotEqualExpr>(std::move(left), std::move(right));
    case TokenType::Less: return std::make_unique<LessThanExpr>(std::move(left), std::move(right));
    case TokenType::Greater: return std::make_unique<GreaterThanExpr>(std::move(left), std::move(right));
    case TokenType::LessOrEqual: return std::make_unique<LessThanOrEqualExpr>(std::move(left), std::move(right));
    case TokenType::GreaterOrEqual:
        return std::make_unique<GreaterThanOrEqualExpr>(std::move(left), std::move(right));
    default: return nullptr;
    }
}

int depthOf(const Expr& node);

// One Parser reads one run: parse() fills the queues and build() moves the nodes out of them, so
// every argument gets a fresh instance. The error string is shared by reference through all
// nesting levels, which is how a failure inside an argument reaches the outermost parse.
class Parser {
public:
    Parser(const QueryManager& queries, std::string& error, int nesting)
        : m_queries(queries)
        , m_error(error)
        , m_nesting(nesting)
    {
    }

    ExprPtr parse(const Token* first, const Token* end, size_t& consumed);

private:
    // Setting the message does not stop the scan. build() refuses to work once the string is
    // non-empty, and a later failure replaces an earlier message.
    void fail(std::string message) { m_error = std::move(message); }
    void emitNode(ExprPtr node, int depth);
    void finishCall(const Token* argumentsBegin, const Token* close);
    ExprPtr build();

    const QueryManager& m_queries;
    std::string& m_error;
    int m_nesting;
    std::vector<OutputEntry> m_output;
    // Indexed in parallel with m_output, so every push to one needs a push to the other, even for
    // operators.
    std::vector<int> m_outputDepths; // depth of each node entry of m_output (operators: 0)
    std::vector<TokenType> m_operators;
    // Points into the caller's tokens. It stays set while a call's arguments are skipped, because
    // finishCall() still needs the name.
    const Token* m_pending = nullptr;
};

void Parser::emitNode(ExprPtr node, int depth)
{
    m_output.push_back(OutputEntry{std::move(node), TokenType::End});
    m_outputDepths.push_back(depth);
}

// Expects m_pending to hold the query's name and the range to exclude both parentheses. The query
// is resolved here, so an unknown name fails at parse time rather than at evaluation.
void Parser::finishCall(const Token* argumentsBegin, const Token* close)
{
    const Token* identifier = m_pending;
    m_pending = nullptr;
    const QueryRecord* query = m_queries.find(identifier->text);
    if (!query) {
        fail(fmt::format("Can't parse expression: unrecognised identifier {}", identifier->text));
        return;
    }
    std::vector<ExprPtr> arguments;
    int depth = 1;
    // Empty parentheses skip the loop, since parsing an empty run would be reported as too few
    // values. Such a call has depth 1 and does not count against the nesting limit.
    if (argumentsBegin != close) {
        if (m_nesting + 1 > kMaxCallNesting) {
            fail("Can't parse expression: query calls nested too deeply.");
            return;
        }
        for (const Token* at = argumentsBegin; at < close;) {
            size_t consumed = 0;
            Parser inner(m_queries, m_error, m_nesting + 1);
            ExprPtr argument = inner.parse(at, close, consumed);
            if (argument) {
                depth = std::max(depth, depthOf(*argument) + 1);
                arguments.push_back(std::move(argument));
            }
            // The consumed count includes the comma, so the next round starts at the following
            // argument. The minimum of 1 guarantees that the loop advances.
            at += std::max<size_t>(consumed, 1);
        }
    }
    emitNode(std::make_unique<FunctionExpr>(*query, std::move(arguments)), depth);
}

ExprPtr Parser::parse(const Token* first, const Token* end, size_t& consumed)
{
    // Assumes the whole run is used; only a comma outside a call's parentheses lowers this.
    consumed = static_cast<size_t>(end - first);
    int callDepth = 0;
    const Token* argumentsBegin = nullptr;
    for (const Token* token = first; token < end; ++token) {
        const TokenType type = isUnaryMinus(first, token) ? TokenType::MinusUnary : token->type;
        // Inside a call only parentheses matter, and commas are left to finishCall(). For "f(g(1),
        // 2)" the count goes 1, 2, 1, 0, and the call is finished at the last ")".
        if (callDepth > 0) {
            if (type == TokenType::LParen) {
                ++callDepth;
            } else if (type == TokenType::RParen && --callDepth == 0) {
                finishCall(argumentsBegin, token);
            }
            continue;
        }
        if (m_pending) {
            if (type == TokenType::LParen) {
                callDepth = 1;
                argumentsBegin = token + 1;
                continue;
            }
            // The identifier was not followed by "(", so it is a variable. It has to be emitted
            // before the current token is handled, or an operator popped by that token would reach
            // the output ahead of its operand.
            emitNode(std::make_unique<VariableExpr>(m_pending->text), 1);
            m_pending = nullptr;
        }
        if (isBinaryOperator(type) || type == TokenType::MinusUnary) {
            const int precedence = operatorPrecedence(type);
            // Popping on equal precedence makes operators left-associative: in "a - b - c" the
            // second "-" first moves the earlier one out, giving (a - b) - c.
            while (!m_operators.empty() && operatorPrecedence(m_operators.back()) >= precedence) {
                m_output.push_back(OutputEntry{nullptr, m_operators.back()});
                m_outputDepths.push_back(0);
                m_operators.pop_back();
            }
            m_operators.push_back(type);
            continue;
        }
        switch (type) {
        case TokenType::LParen:
            m_operators.push_back(type);
            break;
        case TokenType::RParen:
            // An unmatched ")" empties the stack and is otherwise ignored.
            while (!m_operators.empty() && m_operators.back() != TokenType::LParen) {
                m_output.push_back(OutputEntry{nullptr, m_operators.back()});
                m_outputDepths.push_back(0);
                m_operators.pop_back();
            }
            if (!m_operators.empty())
                m_operators.pop_back();
            break;
        case TokenType::Comma:
            // Counts the comma itself, so the caller can resume right behind it. Moving `end` back
            // ends the loop, which the break alone would not do, as it only leaves the switch.
            consumed = static_cast<size_t>(token - first) + 1;
            end = token; // stop reading
            break;
        case TokenType::Identifier:
            m_pending = token;
            break;
        case TokenType::QuotedString:
            emitNode(std::make_unique<StringExpr>(token->text), 1);
            break;
        case TokenType::FloatNumber:
        case TokenType::IntNumber:
            emitNode(std::make_unique<FloatExpr>(token->value), 1);
            break;
        default:
            fail(fmt::format("Can't parse expression: unexpected operator {}", tokenTypeName(type)));
            break;
        }
    }
    // A run that ends in an identifier has no next token to settle it, so it becomes a variable
    // here, before the remaining operators follow it out.
    if (m_pending) {
        emitNode(std::make_unique<VariableExpr>(m_pending->text), 1);
        m_pending = nullptr;
    }
    while (!m_operators.empty()) {
        m_output.push_back(OutputEntry{nullptr, m_operators.back()});
        m_outputDepths.push_back(0);
        m_operators.pop_back();
    }
    return build();
}

ExprPtr Parser::build()
{
    // Covers failures from this scan and from any nested argument parser, so no tree is built from
    // a partly read run.
    if (!m_error.empty())
        return nullptr;
    std::vector<Value> values;
    values.reserve(m_output.size());
    for (size_t i = 0; i < m_output.size(); ++i) {
        OutputEntry& entry = m_output[i];
        if (entry.node) {
            values.push_back(Value{std::move(entry.node), m_outputDepths[i]});
            continue;
        }
        if (entry.op == TokenType::MinusUnary) {
            if (values.empty()) {
                fail("Can't parse expression: too few input values.");
                return nullptr;
            }
            // Unary minus replaces the top value in place: "-2 * 3" arrives as 2, minus, 3, * and
            // becomes (-2) * 3.
            Value& operand = values.back();
            operand.node = std::make_unique<NegativeExpr>(std::move(operand.node));
            ++operand.depth;
        } else {
            // Two-operand operators; a leftover "(" takes two values and builds nothing.
            if (values.size() < 2) {
                fail("Can't parse expression: too few input values.");
                return nullptr;
            }
            // The right operand was pushed last and so comes off first; swapping the two would
            // reverse differences, quotients and comparisons.
            Value right = std::move(values.back());
            values.pop_back();
            Value left = std::move(values.back());
            values.pop_back();
            if (entry.op == TokenType::LParen)
                continue;
            const int depth = std::max(left.depth, right.depth) + 1;
            values.push_back(Value{makeBinary(entry.op, std::move(left.node), std::move(right.node)), depth});
        }
        // A left-associative chain grows by one level per operator, so a sum of 256 literals just
        // fits and one of 257 fails.
        if (values.back().depth > kMaxExpressionDepth) {
            fail("Can't parse expression: expression nested too deeply.");
            return nullptr;
        }
    }
    if (values.empty()) {
        fail("Can't parse expression: Too few input values.");
        return nullptr;
    }
    // Values left over mean operands with no operator between them, as in "1 2".
    if (values.size() > 1) {
        fail("Can't parse expression: Too many input values.");
        return nullptr;
    }
    return std::move(values.front().node);
}

// The depth of a finished tree; only argument trees are measured, which the limit keeps shallow.
int depthOf(const Expr& node)
{
    int depth = 0;
    for (size_t i = 0; i < node.operandCount(); ++i)
        depth = std::max(depth, depthOf(*node.operand(i)));
    return depth + 1;
}

} // namespace

ExprPtr parseExpression(const QueryManager& queries, const Token* first, const Token* end, std::string& error,
    size_t& consumed)
{
    // Needed before parsing, because build() takes any text already in the string as a failure.
    error.clear();
    Parser parser(queries, error, 0);
    return parser.parse(first, end, consumed);
}

} // namespace scripting
