// Small helpers shared by the scripting tests: tokenizing text and parsing expressions from it.
#pragma once

#include "scripting/EvaluationContext.h"
#include "scripting/ExpressionParser.h"
#include "scripting/QueryManager.h"
#include "scripting/Scanner.h"

#include <cstdlib>
#include <string>
#include <vector>

inline std::vector<scripting::Token> tokenize(const std::string& text)
{
    scripting::Scanner scanner;
    scanner.scanString(text);
    std::vector<scripting::Token> tokens;
    for (scripting::TokenType type; (type = scanner.next()) != scripting::TokenType::End;)
        tokens.push_back(scanner.token(type));
    return tokens;
}

struct ParsedExpression {
    scripting::ExprPtr expression;
    std::string error;
    size_t consumed = 0;
};

inline ParsedExpression parse(const scripting::QueryManager& queries, const std::string& text)
{
    ParsedExpression result;
    const auto tokens = tokenize(text);
    result.expression = scripting::parseExpression(queries, tokens.data(), tokens.data() + tokens.size(),
        result.error, result.consumed);
    return result;
}

// A new empty folder of this test's own (test cases run in parallel), ending with '/'.
inline std::string freshFolder()
{
    char name[] = "/tmp/vandrel-scripting-XXXXXX";
    const char* made = ::mkdtemp(name);
    return made ? std::string(made) + "/" : std::string("/tmp/");
}
