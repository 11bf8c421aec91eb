// Reads trigger scripts into a TriggerRunner. Tokens come from the scanner, which consumes the
// fixed words and punctuation of trigger headers and block openers itself; this parser is a
// five-state machine over the rest (TopLevel, TriggerEvents, Conditions, AfterConditions,
// Actions). The first error ends the parse; messages begin "Line {}, col {}: " with the scanner's
// position after the rejected token.
#pragma once

#include "scripting/EventType.h"
#include "scripting/Expr.h"
#include "scripting/Statement.h"
#include "scripting/Token.h"

#include <cstdint>
#include <string>
#include <vector>


namespace scripting {

class ScriptWorld;

class CommandManager;
class QueryManager;
class Scanner;
class TriggerRunner;

class ScriptParser {
public:
    ScriptParser(TriggerRunner& runner, CommandManager& commands, const QueryManager& queries,
        ScriptWorld& entities);

    // Parses the scenario script, then the global script; each starts clean and must close every
    // trigger it opens. Returns false with error() set on the first error.
    bool parseFile(const std::string& scriptPath, const std::string& globalScriptPath);
    // Parses an in-memory script from a clean start; false on error. `finish` then checks its end.
    bool parseText(const std::string& text);
    // After the last input: an input that ended inside a trigger is an error. False on error.
    bool finish();

    const std::string& error() const { return m_error; }

private:
    enum class State {
        TopLevel,
        TriggerEvents,
        Conditions,
        AfterConditions,
        Actions,
    };

    // Forgets everything of an earlier input: state, error, the open trigger and its blocks.
    void startClean();
    bool parseOpenFile(FILE* file, const std::string& path);
    bool scan(Scanner& scanner);
    void onToken(TokenType type, Scanner& scanner);
    void fail(const Scanner& scanner, const std::string& message);
    ExprPtr parseTokens(const Token* first, const Token* end, const Scanner& scanner);
    void parseIfElse(const Scanner& scanner);
    void parseStatement(const Scanner& scanner);
    void parseAssignment();
    void closeBlock();
    void finishTrigger();
    std::string tokenReport() const;

    TriggerRunner& m_runner;
    CommandManager& m_commands;
    const QueryManager& m_queries;
    ScriptWorld& m_entities;
    std::string m_error;

    State m_state = State::TopLevel;
    // The trigger being read.
    std::string m_name;
    std::vector<EventTypeId> m_events;
    std::vector<ExprPtr> m_conditions;
    StatementList m_statements;
    std::vector<Token> m_tokens;
    int m_parenDepth = 0;
    int m_blockDepth = 0;
    // If/else bookkeeping; kept across the triggers of one input, as only flat chains are supported.
    ExprPtr m_pendingCondition;
    bool m_pendingElse = false;
    int64_t m_currentIf = -1;
    std::vector<int64_t> m_pendingJumps;
};

} // namespace scripting
