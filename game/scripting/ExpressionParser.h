// The expression parser: an operator-precedence (shunting-yard) parser over a run of tokens,
// extended with query calls, which it resolves against the query manager while parsing and whose
// arguments it parses by calling itself.
//
// Precedence: "==" "!=" 1; "<" ">" "<=" ">=" 2; "+" "-" 3; "*" "/" "%" 4; unary minus 5; all
// two-operand operators are left-associative. There is no logical operator inside an expression.
#pragma once

#include "scripting/Expr.h"
#include "scripting/Token.h"

#include <cstddef>
#include <string>

namespace scripting {

class QueryManager;

// Nesting limits that keep hostile input from exhausting the stack: query calls inside query
// call arguments, and the depth of the finished tree.
constexpr int kMaxCallNesting = 32;
constexpr int kMaxExpressionDepth = 256;

// The precedence of an operator token; 0 for every other type, "(" included.
int operatorPrecedence(TokenType type);

// Parses the tokens [first, end) into one tree. `consumed` receives the number of tokens of the
// run, or up to and including a top-level comma where the parse stopped. On failure `error`
// holds the message and the result is null; any message means failure.
ExprPtr parseExpression(const QueryManager& queries, const Token* first, const Token* end, std::string& error,
    size_t& consumed);

} // namespace scripting
