// A call is read by a four-state machine: 0 expects the name, 1 the "(", 2 collects arguments
// (a nesting depth counts inner parentheses, a top-level "," or ")" ends an argument), 3 accepts
// nothing more. Every recorded error replaces the previous one.
#include "scripting/ScriptMethod.h"

#include "scripting/ExpressionParser.h"

#include <fmt/format.h>

namespace scripting {

ScriptMethod::ScriptMethod(std::string name)
    : m_name(std::move(name))
{
}

// Parses the tokens from `first` up to, but not including, `end`. The argument is stored only when
// an expression came out without an error, so after a failure the later arguments sit at lower
// indexes than in the text.
void ScriptMethod::addArgument(const Token* first, const Token* end, const QueryManager& queries, std::string& error)
{
    std::string parseError;
    size_t consumed = 0;
    ExprPtr argument = parseExpression(queries, first, end, parseError, consumed);
    if (!parseError.empty()) {
        error = "While parsing Command: " + parseError;
        return;
    }
    if (!argument) {
        error = "Command: could not parse one of the parameters.";
        return;
    }
    m_arguments.push_back(std::move(argument));
}

ScriptMethod::ScriptMethod(const std::vector<Token>& tokens, const QueryManager& queries, std::string& error)
{
    if (tokens.empty()) {
        error = "Command: zero tokens.";
        return;
    }
    m_name = tokens.front().text;
    bool failed = false;
    // The flag is needed because `error` belongs to the caller and may already hold text, so it
    // can't tell whether this call failed.
    auto record = [&](std::string message) {
        error = std::move(message);
        failed = true;
    };
    int state = 0;
    int depth = 0;
    const Token* argumentBegin = nullptr;
    const Token* const begin = tokens.data();
    const Token* const end = begin + tokens.size();
    for (const Token* token = begin; token < end; ++token) {
        switch (state) {
        case 0:
            if (token->type == TokenType::Identifier)
                state = 1;
            else
                record(fmt::format("Command: first token was {}, not an identifier.", debugTokenTypeName(token->type)));
            break;
        case 1:
            if (token->type == TokenType::LParen) {
                state = 2;
                argumentBegin = token + 1;
            } else {
                record("Command: Expected ( after identifier");
            }
            break;
        case 2:
            // In f(a, g(b, c)) the first comma is at depth 0 and ends the argument a. The "("
            // after g raises the depth to 1, so the comma between b and c splits nothing, and the
            // next ")" only lowers the depth. The last ")" ends the argument g(b, c).
            if (token->type == TokenType::RParen && depth > 0) {
                --depth;
            } else if (token->type == TokenType::RParen) {
                // An empty place before ")" adds no argument: f() has none and f(a,) has one.
                if (token != argumentBegin) {
                    std::string argumentError;
                    addArgument(argumentBegin, token, queries, argumentError);
                    if (!argumentError.empty())
                        record(std::move(argumentError));
                }
                state = 3;
            } else if (token->type == TokenType::Comma && depth == 0) {
                if (token == argumentBegin) {
                    // An empty place before a comma becomes an empty text, so the arguments after
                    // it keep their positions: f(,a) has two.
                    m_arguments.push_back(std::make_unique<StringExpr>(std::string()));
                } else {
                    std::string argumentError;
                    addArgument(argumentBegin, token, queries, argumentError);
                    if (!argumentError.empty())
                        record(std::move(argumentError));
                }
                argumentBegin = token + 1;
            } else if (token->type == TokenType::LParen) {
                ++depth;
            }
            break;
        default:
            record(fmt::format("Command: had token {} after the end.", debugTokenTypeName(token->type)));
            break;
        }
    }
    // State 1 is left out because a bare name is a complete call. An error recorded earlier is
    // kept, as it tells more than the missing parenthesis.
    if ((state == 0 || state == 2) && !failed)
        record("Command: not enough closing parentheses.");
    // Fills in a third argument of 0.0, so argument(2) is not null for the two-argument form.
    if (m_name == "spawn" && m_arguments.size() == 2)
        m_arguments.push_back(std::make_unique<FloatExpr>(0.0));
}

} // namespace scripting
