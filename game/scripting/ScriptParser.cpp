// If/else chains become flat statement lists: the head statement of each block carries the
// block's condition and the index to continue at when it is false; after each block of a chain a
// jump entry (no condition, no command) skips the rest of the chain. The bookkeeping (pending
// condition, pending else, current if entry, pending jumps) is resolved as statements are
// appended and blocks close.
#include "scripting/ScriptParser.h"

#include "scripting/CommandManager.h"
#include "scripting/ExpressionParser.h"
#include "scripting/Scanner.h"
#include "scripting/ScriptMethod.h"
#include "scripting/TriggerRunner.h"
#include "utils/Files.h"
#include "utils/Log.h"
#include "utils/TextLayout.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <unistd.h>

namespace scripting {

namespace {

// A script of the data read as a stream; null when it is missing or no plain file (a FIFO in a mod
// would hold the open for ever).
FILE* openScript(const std::string& path)
{
    const int fd = vdl::utils::openPlainFile(path);
    if (fd < 0)
        return nullptr;
    // On success the stream owns the descriptor and fclose() closes both; on failure the
    // descriptor is still open and has to be closed here.
    FILE* file = ::fdopen(fd, "rb");
    if (file == nullptr)
        ::close(fd);
    return file;
}

} // namespace

ScriptParser::ScriptParser(TriggerRunner& runner, CommandManager& commands, const QueryManager& queries,
    ScriptWorld& entities)
    : m_runner(runner)
    , m_commands(commands)
    , m_queries(queries)
    , m_entities(entities)
{
}

// The scenario script must open and parse, while a global script that is missing or can't be
// opened only logs a warning. One that opens but does not parse still makes the result false.
// Triggers go to the runner as each one closes, so some may already have been added when this
// returns false.
bool ScriptParser::parseFile(const std::string& scriptPath, const std::string& globalScriptPath)
{
    FILE* file = openScript(scriptPath);
    if (!file) {
        m_error = fmt::format("Can't open file: {}", scriptPath);
        return false;
    }
    startClean();
    const bool parsed = parseOpenFile(file, scriptPath) && finish();
    std::fclose(file);
    if (!parsed)
        return false;
    // Has to run between the two files, while the global script's triggers have not been added
    // yet.
    m_runner.markScenarioTriggers();

    if (!vdl::utils::fileExists(globalScriptPath)) {
        logger_log(LOGGER_WARNING, "Missing file: %s", globalScriptPath.c_str());
        return finish();
    }
    FILE* global = openScript(globalScriptPath);
    if (!global) {
        logger_log(LOGGER_WARNING, "Can't open: %s", globalScriptPath.c_str());
        return finish();
    }
    startClean();
    const bool globalParsed = parseOpenFile(global, globalScriptPath);
    std::fclose(global);
    return globalParsed && finish();
}

// A parse that stopped on an error can leave a half-read trigger, tokens and a set m_error behind.
// scan() reads nothing while m_error is set, so each input has to start from here.
void ScriptParser::startClean()
{
    m_error.clear();
    m_state = State::TopLevel;
    m_name.clear();
    m_events.clear();
    m_conditions.clear();
    m_statements.clear();
    m_tokens.clear();
    m_parenDepth = 0;
    m_blockDepth = 0;
    m_pendingCondition.reset();
    m_pendingElse = false;
    m_currentIf = -1;
    m_pendingJumps.clear();
}

bool ScriptParser::parseOpenFile(FILE* file, const std::string& path)
{
    Scanner scanner;
    if (!scanner.scanFile(file)) {
        // A script the scanner can't take is rejected like one that does not parse.
        m_error = fmt::format("Can't read file {}: {}", path, scanner.error());
        return false;
    }
    return scan(scanner);
}

// Does not check that the last trigger was closed; a true result only means that no token was
// refused. finish() makes that check.
bool ScriptParser::parseText(const std::string& text)
{
    startClean();
    Scanner scanner;
    scanner.scanString(text);
    return scan(scanner);
}

bool ScriptParser::scan(Scanner& scanner)
{
    while (m_error.empty()) {
        const TokenType type = scanner.next();
        if (type == TokenType::End)
            break;
        onToken(type, scanner);
    }
    return m_error.empty();
}

// Between triggers the state is TopLevel, so any other state at the end means the input stopped
// inside one. An earlier error is kept.
bool ScriptParser::finish()
{
    if (m_error.empty() && m_state != State::TopLevel)
        m_error = "Error: Premature end of file.";
    return m_error.empty();
}

// The first error wins, unlike in ScriptMethod, where the last one does. The position is that of
// the last token scanned, so for a faulty call it is the closing semicolon, not the argument at
// fault.
void ScriptParser::fail(const Scanner& scanner, const std::string& message)
{
    if (m_error.empty())
        m_error = fmt::format("Line {}, col {}: {}", scanner.line(), scanner.column(), message);
}

ExprPtr ScriptParser::parseTokens(const Token* first, const Token* end, const Scanner& scanner)
{
    std::string error;
    size_t consumed = 0;
    ExprPtr expression = parseExpression(m_queries, first, end, error, consumed);
    if (!error.empty()) {
        fail(scanner, error);
        return nullptr;
    }
    return expression;
}

// Covers only the tokens gathered since m_tokens was last cleared, which is roughly the current
// statement or condition. Punctuation gets an empty value column, as its type name says enough.
std::string ScriptParser::tokenReport() const
{
    std::vector<vdl::utils::TableRow> rows;
    rows.push_back({"TokenType", "Value"});
    for (const Token& token : m_tokens) {
        std::string value;
        switch (token.type) {
        case TokenType::Identifier:
        case TokenType::QuotedString:
            value = token.text;
            break;
        case TokenType::FloatNumber:
            value = fmt::format("{:.6f}", token.value);
            break;
        case TokenType::IntNumber:
            // The number is shown at float precision, so 16777217 appears as 16777216; the token
            // itself is not changed.
            value = fmt::format("{:.0f}", std::nearbyint(static_cast<double>(static_cast<float>(token.value))) + 0.0);
            break;
        default:
            break;
        }
        rows.push_back({debugTokenTypeName(token.type), std::move(value)});
    }
    return vdl::utils::formatTable(rows, {true, false});
}

// For trigger("t", EndTurn) { conditions = { return a() && b(); } actions = { c(); } } the
// TriggerName leads to TriggerEvents, Conditions to Conditions, the semicolon to AfterConditions,
// Actions to Actions, and the final RBrace back to TopLevel. That stores one event, two conditions
// and one statement.
void ScriptParser::onToken(TokenType type, Scanner& scanner)
{
    if (type == TokenType::Invalid) {
        fail(scanner, fmt::format("Did not expect '{}'\n\nThis is how the script parser understood recent tokens:\n{}\n",
                          scanner.text(), tokenReport()));
        return;
    }
    switch (m_state) {
    case State::TopLevel:
        if (type != TokenType::TriggerName) {
            fail(scanner, fmt::format("State TopLevel, did not expect token {}", debugTokenTypeName(type)));
            return;
        }
        m_name = scanner.token(type).text;
        m_events.clear();
        m_conditions.clear();
        m_statements.clear();
        m_state = State::TriggerEvents;
        return;
    case State::TriggerEvents:
        if (type == TokenType::EventIdentifier) {
            EventTypeId event;
            if (!findEventTypeId(scanner.text(), event)) {
                fail(scanner, fmt::format("Unrecognised event '{}'", scanner.text()));
                return;
            }
            m_events.push_back(event);
        } else if (type == TokenType::Conditions) {
            m_state = State::Conditions;
        } else if (type == TokenType::Actions) {
            m_parenDepth = 0;
            m_state = State::Actions;
        } else {
            // This also catches a trigger with an empty body, whose RBrace arrives here.
            fail(scanner, fmt::format("State TriggerEvents, did not expect token {}", debugTokenTypeName(type)));
        }
        return;
    case State::Conditions:
        // Each part between "&&" is parsed by itself and becomes its own entry in m_conditions;
        // the semicolon ends the last part and the list.
        if (type == TokenType::DoubleAnd || type == TokenType::Semicolon) {
            ExprPtr condition = parseTokens(m_tokens.data(), m_tokens.data() + m_tokens.size(), scanner);
            if (!condition)
                return;
            m_conditions.push_back(std::move(condition));
            m_tokens.clear();
            if (type == TokenType::Semicolon)
                m_state = State::AfterConditions;
        } else {
            m_tokens.push_back(scanner.token(type));
        }
        return;
    case State::AfterConditions:
        if (type == TokenType::Actions) {
            m_parenDepth = 0;
            m_state = State::Actions;
        } else {
            m_state = State::TopLevel; // a trigger without actions does nothing: dropped
        }
        return;
    case State::Actions:
        switch (type) {
        case TokenType::LParen:
            ++m_parenDepth;
            m_tokens.push_back(scanner.token(type));
            return;
        case TokenType::RParen:
            --m_parenDepth;
            m_tokens.push_back(scanner.token(type));
            return;
        case TokenType::LBrace:
            // Inside parentheses a brace starts no block and is kept as an ordinary token.
            if (m_parenDepth != 0)
                break;
            // Reads the head of the block from the gathered tokens, which are then dropped so that
            // the first statement inside starts with an empty list.
            parseIfElse(scanner);
            m_tokens.clear();
            m_parenDepth = 0;
            return;
        case TokenType::Semicolon:
            parseStatement(scanner);
            return;
        case TokenType::RBrace:
            // The scanner swallows the brace that closes the actions block, so an RBrace outside
            // all if/else blocks is the one that closes the trigger.
            if (m_blockDepth == 0) {
                finishTrigger();
                m_state = State::TopLevel;
            } else {
                closeBlock();
            }
            return;
        default:
            break;
        }
        m_tokens.push_back(scanner.token(type));
        return;
    }
}

// Only checks the head and records it in m_pendingCondition and m_pendingElse; the entries and
// jump targets are made by parseStatement() and closeBlock(). A head that fails leaves the block
// depth unchanged.
void ScriptParser::parseIfElse(const Scanner& scanner)
{
    const auto isWord = [](const Token& token, const char* word) {
        return token.type == TokenType::Identifier && token.text == word;
    };
    const size_t count = m_tokens.size();
    const Token* tokens = m_tokens.data();
    ExprPtr condition;
    bool isElse = false;
    if (count == 1 && isWord(tokens[0], "else")) {
        isElse = true;
    } else if (count >= 5 && isWord(tokens[0], "else") && isWord(tokens[1], "if") && tokens[2].type == TokenType::LParen
        && tokens[count - 1].type == TokenType::RParen) {
        isElse = true;
        // Leaves out "else", "if", "(" and the last ")". For "else if (x > 1)" there are 7 tokens,
        // and 3 to 5 hold the condition.
        condition = parseTokens(tokens + 3, tokens + count - 1, scanner);
        if (!condition)
            return;
    } else {
        if (count == 0 || !isWord(tokens[0], "if")) {
            fail(scanner, "Expected if");
            return;
        }
        // The shortest valid head is "if", "(", one token and ")", so an empty condition is
        // refused here.
        if (count <= 3) {
            fail(scanner, "Not enough tokens for if");
            return;
        }
        if (tokens[1].type != TokenType::LParen || tokens[count - 1].type != TokenType::RParen) {
            fail(scanner, "Expected if ( ... )");
            return;
        }
        condition = parseTokens(tokens + 2, tokens + count - 1, scanner);
        if (!condition)
            return;
    }
    if (condition)
        m_pendingCondition = std::move(condition);
    if (isElse)
        m_pendingElse = true;
    ++m_blockDepth;
}

// Turns setVar("x", 1) into setTriggerVar("t", "x", 1) inside a trigger named t, by putting the
// trigger's name in front of the other arguments. The six tokens of that call are the fewest it
// rewrites; shorter ones are left as they are.
void ScriptParser::parseAssignment()
{
    if (m_tokens.size() <= 5 || m_tokens[0].text != "setVar")
        return;
    m_tokens[0].text = "setTriggerVar";
    const auto open = std::find_if(m_tokens.begin(), m_tokens.end(),
        [](const Token& token) { return token.type == TokenType::LParen; });
    if (open == m_tokens.end())
        return;
    Token name{TokenType::QuotedString, m_name, 0.0};
    Token comma{TokenType::Comma, {}, 0.0};
    // insert() may move the tokens and make `open` invalid, so the comma is placed by the iterator
    // it returns.
    const auto at = m_tokens.insert(open + 1, std::move(name));
    m_tokens.insert(at + 1, std::move(comma));
}

// For "if (a) { x(); } else { y(); }" the list becomes: 0 is x() with condition a and target 2, 1
// is a jump entry with target 3, and 2 is y(). When a is false, entry 0 leads past the jump to
// y(); when it is true, the jump after x() skips y().
void ScriptParser::parseStatement(const Scanner& scanner)
{
    parseAssignment();
    std::string callError;
    auto call = std::make_unique<ScriptMethod>(m_tokens, m_queries, callError);
    if (!callError.empty()) {
        fail(scanner, callError);
        return;
    }
    const auto length = static_cast<int64_t>(m_statements.size());
    const bool isElse = m_pendingElse;
    if (isElse) {
        // First statement of an else branch: the if entry now fails over past the jump entry added here.
        if (m_currentIf >= 0 && m_currentIf < length && m_statements[static_cast<size_t>(m_currentIf)].condition)
            m_statements[static_cast<size_t>(m_currentIf)].jumpTarget = length + 1;
        // Where the chain ends is not known yet, so the index is remembered and closeBlock() fills
        // in the target.
        m_pendingJumps.push_back(length);
        m_currentIf = length;
        m_statements.push_back(Statement{nullptr, -1, nullptr});
        m_pendingElse = false;
    }
    // An if without else starts a new chain. The jumps of the previous chain have their final
    // targets, and keeping them would let the next closeBlock() move them.
    if (m_pendingCondition && !isElse)
        m_pendingJumps.clear();
    // The size is read again because an else branch has just added its jump entry; `length` would
    // point at that entry instead of the statement carrying the condition.
    if (m_pendingCondition)
        m_currentIf = static_cast<int64_t>(m_statements.size());
    m_statements.push_back(Statement{std::move(m_pendingCondition), -1, std::move(call)});
    m_pendingCondition.reset();
    m_tokens.clear();
}

// Sends a false condition to the entry after the block. If an else follows, parseStatement() moves
// that target one further, past the jump entry it adds.
void ScriptParser::closeBlock()
{
    const auto length = static_cast<int64_t>(m_statements.size());
    if (m_currentIf >= 0 && m_currentIf < length && m_statements[static_cast<size_t>(m_currentIf)].condition)
        m_statements[static_cast<size_t>(m_currentIf)].jumpTarget = length;
    // Every jump of the chain is set again at each closing brace, so the last block decides. In
    // "if (a) { x(); } else if (b) { y(); } else { z(); }" the jump at 1 first gets target 3, then
    // 5 once z() is in, like the jump at 3.
    for (const int64_t jump : m_pendingJumps) {
        if (jump >= 0 && jump < length)
            m_statements[static_cast<size_t>(jump)].jumpTarget = length;
    }
    --m_blockDepth;
}

// Runs also for an empty actions block, which adds a trigger without statements.
void ScriptParser::finishTrigger()
{
    auto trigger = std::make_unique<Trigger>(std::move(m_name), std::move(m_conditions), std::move(m_statements),
        m_commands, m_entities);
    m_runner.addTrigger(std::move(trigger), m_events);
    // The members moved from above have no guaranteed content, so they are cleared explicitly
    // before the next trigger uses them.
    m_name.clear();
    m_conditions.clear();
    m_statements.clear();
    m_events.clear();
    m_tokens.clear();
    m_blockDepth = 0;
}

} // namespace scripting
