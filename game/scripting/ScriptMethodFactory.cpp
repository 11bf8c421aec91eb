/*
 * Gathers the scanner's tokens up to each semicolon and builds one ScriptMethod from them, so a
 * call that fails to build costs only itself and the calls after it are still read.
 */
#include "scripting/ScriptMethodFactory.h"

#include "scripting/Scanner.h"

#include <fmt/format.h>

namespace scripting {

StatementList ScriptMethodFactory::parse(const std::string& text, std::string& error) const
{
    error.clear();
    StatementList statements;
    Scanner scanner;
    scanner.scanString(text);
    std::vector<Token> tokens;
    // No tokens means no call, so "a();;" gives one statement. An error's position is where the
    // scan stands, at the semicolon or the end of the text.
    auto finishCall = [&]() {
        if (tokens.empty())
            return;
        std::string callError;
        auto call = std::make_unique<ScriptMethod>(tokens, m_queries, callError);
        if (callError.empty())
            statements.push_back(Statement{nullptr, -1, std::move(call)});
        else
            error = fmt::format("Line {}, col {}: {}", scanner.line(), scanner.column(), callError);
        tokens.clear();
    };
    for (;;) {
        const TokenType type = scanner.next();
        if (type == TokenType::End)
            break;
        if (type == TokenType::Semicolon)
            finishCall();
        else
            tokens.push_back(scanner.token(type));
    }
    finishCall();
    return statements;
}

} // namespace scripting
