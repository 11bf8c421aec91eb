// The scanner works on the whole input in memory, which the quoted-string rule needs anyway: its
// longest match may reach any later double quote. Every call of next() skips blanks, newlines and
// comments, then applies the rules of the current mode at the current byte. Positions advance
// byte by byte over everything consumed, so after a token the line and column are those of its
// last character.
#include "scripting/Scanner.h"

#include "utils/Log.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <optional>

namespace scripting {

namespace {

// Tests ASCII letters only, whatever the locale. A byte of 0x80 or more is no letter, so outside
// strings and comments it ends up in an Invalid token.
bool isLetter(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

bool isBlankOrNewline(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

struct Operator {
    std::string_view text;
    TokenType type;
};

// Two-character operators come first so that they win over their one-character prefixes.
constexpr Operator kOperators[] = {
    {"==", TokenType::DoubleEqual},
    {"!=", TokenType::NotEqual},
    {"<=", TokenType::LessOrEqual},
    {">=", TokenType::GreaterOrEqual},
    {"&&", TokenType::DoubleAnd},
    {"+", TokenType::Plus},
    {"-", TokenType::Minus},
    {"*", TokenType::Times},
    {"/", TokenType::Slash},
    {"%", TokenType::Percent},
    {"(", TokenType::LParen},
    {")", TokenType::RParen},
    {";", TokenType::Semicolon},
    {",", TokenType::Comma},
    {".", TokenType::Period},
    {"=", TokenType::Equal},
    {"<", TokenType::Less},
    {">", TokenType::Greater},
    {":", TokenType::Colon},
    {"{", TokenType::LBrace},
    {"}", TokenType::RBrace},
};

} // namespace

// Leaves m_input alone, so callers change it themselves around this call. m_text has to be emptied
// here because it points into m_input and would otherwise refer to text that is gone.
void Scanner::reset()
{
    m_pos = 0;
    m_text = {};
    m_mode = Mode::Initial;
    m_commentReturn = Mode::Initial;
    m_braceDepth = 0;
    m_line = 1;
    m_column = 0;
    m_error.clear();
}

// Reads blocks of 8192 bytes until a short one, which fread gives only at the end of the file or
// on an error. A file of exactly 16384 bytes therefore takes a third read that yields nothing. The
// file stays open, and closing it is up to the caller.
bool Scanner::scanFile(FILE* file)
{
    m_input.clear();
    reset();
    if (!file) {
        m_error = "Scanner: no file to read";
        return false;
    }
    char buffer[8192];
    for (;;) {
        const size_t got = std::fread(buffer, 1, sizeof buffer, file);
        if (got > 0) {
            // Checked before appending, so this loop never stores more than the limit; a file of
            // exactly kMaxInputSize bytes is still taken.
            if (m_input.size() + got > kMaxInputSize) {
                m_input.clear();
                m_error = "Scanner: input is larger than " + std::to_string(kMaxInputSize) + " bytes";
                return false;
            }
            m_input.append(buffer, got);
        }
        if (got < sizeof buffer) {
            if (std::ferror(file)) {
                m_input.clear();
                m_error = std::string("Scanner: read failed: ") + std::strerror(errno);
                return false;
            }
            return true;
        }
    }
}

void Scanner::scanString(std::string_view text)
{
    // Without a NUL, find gives npos and substr(0, npos) is the whole text.
    const size_t nul = text.find('\0');
    m_input.assign(text.substr(0, nul));
    reset();
}

void Scanner::endScan()
{
    m_input.clear();
    // clear() alone would keep the capacity, which can be large after a big file.
    m_input.shrink_to_fit();
    reset();
}

void Scanner::advance(size_t count)
{
    const size_t end = m_pos + count;
    for (size_t i = m_pos; i < end; ++i) {
        if (m_input[i] == '\n') {
            ++m_line;
            m_column = 0;
        } else {
            ++m_column;
        }
    }
    m_pos = end;
}

// When fewer bytes are left than `word` has, substr gives a shorter view and the comparison is
// false, so callers need no length check.
bool Scanner::startsWith(std::string_view word) const
{
    return std::string_view(m_input).substr(m_pos, word.size()) == word;
}

// A quoted string is '"', elements, '"', where an element is a backslash with any character but a
// newline, or any one character but '"'. Since a lone backslash is an element too, a '"' can lie
// inside the string exactly when a backslash precedes it; the longest match therefore ends at the
// last quote before the first quote that has no backslash in front (that one included). Returns
// the match length, or 0 when no closing quote exists.
size_t Scanner::quotedStringLength() const
{
    // 0 can stand for "no quote found" because a closing quote lies at m_pos + 1 or later.
    size_t last = 0;
    size_t from = m_pos + 1;
    for (;;) {
        const size_t quote = m_input.find('"', from);
        if (quote == std::string::npos)
            break;
        last = quote;
        // In "a\"b" with the opening quote at 0, the quote at 3 follows a backslash, so it is only
        // a candidate and the search goes on; the one at 5 follows b and ends it with length 6.
        // Had no further quote come, the candidate at 3 would count, with length 4. The test
        // against m_pos covers the empty string, whose closing quote directly follows the opening
        // one.
        if (quote - 1 <= m_pos || m_input[quote - 1] != '\\')
            break;
        from = quote + 1;
    }
    return last ? last - m_pos + 1 : 0;
}

TokenType Scanner::emit(TokenType type, size_t length)
{
    // Taken before advance() moves m_pos. It is a view into m_input, not a copy.
    m_text = std::string_view(m_input).substr(m_pos, length);
    advance(length);
    return type;
}

// The rules of mode Initial, shared by ConditionExpression and ActionStatements. `produced` is
// false when the rule consumed text without giving a token (the word trigger).
TokenType Scanner::scanInitial(bool& produced)
{
    produced = true;
    const auto c = static_cast<unsigned char>(m_input[m_pos]);
    if (isLetter(c)) {
        size_t end = m_pos + 1;
        while (end < m_input.size() && (isLetter(m_input[end]) || isDigit(m_input[end])))
            ++end;
        // The whole word is compared, so "triggers" stays an Identifier. The switch to the trigger
        // modes happens from whichever mode called this rule.
        if (std::string_view(m_input).substr(m_pos, end - m_pos) == "trigger") {
            skip(end - m_pos);
            m_mode = Mode::TriggerOpen;
            produced = false;
            // Only a filler: with `produced` false the caller drops the type and next() scans on.
            return TokenType::End;
        }
        return emit(TokenType::Identifier, end - m_pos);
    }
    if (isDigit(c)) {
        size_t end = m_pos + 1;
        while (end < m_input.size() && isDigit(m_input[end]))
            ++end;
        // A dot belongs to the number only when a digit follows it: "1.5" is one FloatNumber,
        // while "1." gives IntNumber and then Period. Signs are never part of a number, so "-3" is
        // Minus and IntNumber.
        if (end + 1 < m_input.size() && m_input[end] == '.' && isDigit(m_input[end + 1])) {
            end += 2;
            while (end < m_input.size() && isDigit(m_input[end]))
                ++end;
            return emit(TokenType::FloatNumber, end - m_pos);
        }
        return emit(TokenType::IntNumber, end - m_pos);
    }
    if (c == '"') {
        const size_t length = quotedStringLength();
        // A quote that is never closed becomes an Invalid token of one byte, and scanning goes on
        // with the text right after it.
        return length ? emit(TokenType::QuotedString, length) : emit(TokenType::Invalid, 1);
    }
    // A lone '!' or '&' matches no entry and becomes Invalid below.
    for (const auto& op : kOperators) {
        if (startsWith(op.text))
            return emit(op.type, op.text.size());
    }
    return emit(TokenType::Invalid, 1);
}

// Each round without a token still consumes at least one byte, so the loop ends with the input at
// the latest. Comments are tried before the rules of the mode, which is why the start of a comment
// never comes out as Slash.
TokenType Scanner::next()
{
    for (;;) {
        m_text = {};
        if (m_pos >= m_input.size())
            return TokenType::End;
        if (skipBlankOrComment())
            continue;
        if (const std::optional<TokenType> type = scanInMode(static_cast<unsigned char>(m_input[m_pos])))
            return *type;
    }
}

bool Scanner::skipBlankOrComment()
{
    // Comments: line comments end after their newline, block comments after "*/"; either way
    // scanning resumes in the mode that was current when the comment began.
    if (m_mode == Mode::LineComment) {
        const size_t newline = m_input.find('\n', m_pos);
        if (newline == std::string::npos) {
            skip(m_input.size() - m_pos);
            return true;
        }
        skip(newline + 1 - m_pos);
        m_mode = m_commentReturn;
        return true;
    }
    if (m_mode == Mode::BlockComment) {
        const size_t close = m_input.find("*/", m_pos);
        if (close == std::string::npos) {
            // An unclosed block comment takes the rest of the input, and next() then reports End,
            // not Invalid.
            skip(m_input.size() - m_pos);
            return true;
        }
        skip(close + 2 - m_pos);
        m_mode = m_commentReturn;
        return true;
    }

    const auto c = static_cast<unsigned char>(m_input[m_pos]);
    if (isBlankOrNewline(c)) {
        skip(1);
        return true;
    }
    if (c == '/' && m_pos + 1 < m_input.size() && (m_input[m_pos + 1] == '/' || m_input[m_pos + 1] == '*')) {
        // Saved before m_mode is overwritten. Skipping both opening characters below keeps the
        // star of a block comment's opening from also serving as part of its end.
        m_commentReturn = m_mode;
        m_mode = m_input[m_pos + 1] == '/' ? Mode::LineComment : Mode::BlockComment;
        skip(2);
        return true;
    }
    return false;
}

// For trigger("t", EndTurn) { conditions = { return a(); } actions = { b(); } } the tokens that
// come out are TriggerName, EventIdentifier, Conditions, the four of a();, Actions, the four of
// b(); and one RBrace. Everything else only moves the mode on.
std::optional<TokenType> Scanner::scanInMode(unsigned char c)
{
    switch (m_mode) {
    case Mode::ConditionExpression:
        // This brace closes the conditions block and is swallowed; without this test the shared
        // rules would hand it out as RBrace.
        if (c == '}') {
            skip(1);
            m_mode = Mode::TriggerBody;
            return std::nullopt;
        }
        [[fallthrough]];
    case Mode::Initial: {
        bool produced = true;
        const TokenType type = scanInitial(produced);
        if (produced)
            return type;
        return std::nullopt;
    }
    case Mode::ActionStatements: {
        if (c == '{') {
            ++m_braceDepth;
            return emit(TokenType::LBrace, 1);
        }
        if (c == '}') {
            // Only braces opened inside the actions block are passed on. In "actions = { if (a) {
            // b(); } }" the inner pair takes the depth to 1 and back to 0, so the last brace
            // closes the block and gives no token. ScriptParser relies on this: at its block depth
            // 0 it takes an RBrace as the end of the trigger.
            if (m_braceDepth > 0) {
                --m_braceDepth;
                return emit(TokenType::RBrace, 1);
            }
            skip(1);
            m_mode = Mode::TriggerBody;
            return std::nullopt;
        }
        bool produced = true;
        const TokenType type = scanInitial(produced);
        if (produced)
            return type;
        return std::nullopt;
    }
    case Mode::TriggerOpen:
        if (c == '(') {
            skip(1);
            m_mode = Mode::TriggerNameList;
            return std::nullopt;
        }
        break;
    case Mode::TriggerNameList:
        if (c == '"') {
            const size_t length = quotedStringLength();
            if (length)
                return emit(TokenType::TriggerName, length);
        } else if (c == ',') {
            skip(1);
            m_mode = Mode::EventName;
            return std::nullopt;
        }
        break;
    case Mode::EventName:
        if (isLetter(c)) {
            size_t end = m_pos + 1;
            while (end < m_input.size() && (isLetter(m_input[end]) || isDigit(m_input[end])))
                ++end;
            m_mode = Mode::EventSeparator;
            return emit(TokenType::EventIdentifier, end - m_pos);
        }
        break;
    case Mode::EventSeparator:
        if (c == ',' || c == ')') {
            skip(1);
            // `c` is a copy, so it still holds the separator after skip() has moved on.
            m_mode = c == ',' ? Mode::EventName : Mode::TriggerBodyOpen;
            return std::nullopt;
        }
        break;
    case Mode::TriggerBodyOpen:
        if (c == '{') {
            skip(1);
            m_mode = Mode::TriggerBody;
            return std::nullopt;
        }
        break;
    case Mode::TriggerBody:
        // The two blocks are accepted here in any order and number; ScriptParser decides which
        // sequence is valid.
        if (startsWith("conditions")) {
            m_mode = Mode::ConditionsAssign;
            return emit(TokenType::Conditions, 10);
        }
        if (startsWith("actions")) {
            m_mode = Mode::ActionsAssign;
            return emit(TokenType::Actions, 7);
        }
        if (c == '}') {
            m_mode = Mode::Initial;
            return emit(TokenType::RBrace, 1);
        }
        break;
    case Mode::ConditionsAssign:
    case Mode::ActionsAssign:
        if (c == '=') {
            skip(1);
            m_mode = m_mode == Mode::ConditionsAssign ? Mode::ConditionsOpen : Mode::ActionsOpen;
            return std::nullopt;
        }
        break;
    case Mode::ConditionsOpen:
        if (c == '{') {
            skip(1);
            m_mode = Mode::ConditionsReturn;
            return std::nullopt;
        }
        break;
    case Mode::ConditionsReturn:
        if (startsWith("return")) {
            skip(6);
            m_mode = Mode::ConditionExpression;
            return std::nullopt;
        }
        break;
    case Mode::ActionsOpen:
        if (c == '{') {
            skip(1);
            // The word trigger can cut an actions block short with the depth above 0, so the count
            // starts afresh for each block.
            m_braceDepth = 0;
            m_mode = Mode::ActionStatements;
            return std::nullopt;
        }
        break;
    case Mode::LineComment:
    case Mode::BlockComment:
        break;
    }
    // The mode is unchanged, so the same rules are tried again at the next byte.
    return emit(TokenType::Invalid, 1);
}

// Call this right after next(), with the type it returned, since the result is built from m_text.
// For punctuation and the fixed words only the type is filled in.
Token Scanner::token(TokenType type) const
{
    Token token;
    token.type = type;
    switch (type) {
    case TokenType::Identifier:
    case TokenType::EventIdentifier:
    case TokenType::Invalid:
        token.text.assign(m_text);
        break;
    case TokenType::QuotedString:
    case TokenType::TriggerName:
        token.text = unescapeString(m_text);
        break;
    case TokenType::FloatNumber: {
        double value = 0.0;
        std::from_chars(m_text.data(), m_text.data() + m_text.size(), value);
        token.value = value;
        break;
    }
    case TokenType::IntNumber: {
        long long value = 0;
        // On overflow from_chars leaves `value` at 0, so the result code has to be checked. Token
        // values are doubles, exact for integers up to 2^53: 9007199254740993 becomes
        // 9007199254740992.
        const auto result = std::from_chars(m_text.data(), m_text.data() + m_text.size(), value);
        // Out of range saturates, as the C conversion does.
        token.value = result.ec == std::errc::result_out_of_range ? static_cast<double>(LLONG_MAX)
                                                                   : static_cast<double>(value);
        break;
    }
    default:
        break;
    }
    return token;
}

std::string unescapeString(std::string_view tokenText)
{
    std::string result;
    // Covers the empty string, and keeps size() - 2 below from wrapping around on a shorter text.
    if (tokenText.size() <= 2)
        return result;
    const std::string_view content = tokenText.substr(1, tokenText.size() - 2);
    result.reserve(content.size());
    for (size_t i = 0; i < content.size(); ++i) {
        const char c = content[i];
        if (c != '\\') {
            result.push_back(c);
            continue;
        }
        // Steps onto the escaped character so that it is not read again as the start of an escape:
        // two backslashes followed by n give one backslash and the letter n, not a newline.
        if (++i >= content.size())
            break; // a backslash just before the closing quote is dropped
        switch (content[i]) {
        case '"': result.push_back('"'); break;
        case '\\': result.push_back('\\'); break;
        case 'a': result.push_back('\a'); break;
        case 'b': result.push_back('\b'); break;
        case 'f': result.push_back('\f'); break;
        case 'n': result.push_back('\n'); break;
        case 'r': result.push_back('\r'); break;
        case 't': result.push_back('\t'); break;
        case 'v': result.push_back('\v'); break;
        default:
            logger_log(LOGGER_WARNING, "Unrecognised escape character %c", content[i]);
            break;
        }
    }
    return result;
}

} // namespace scripting
