// The script scanner: turns script text into tokens for trigger files, command text and the
// expressions inside them.
//
// The scanner is a hand-written automaton with sixteen modes. In mode Initial it tokenizes
// command text and expressions; the other modes exist for trigger files, so that the fixed words
// and punctuation of a trigger header and body ('trigger(', ', EndTurn)', 'conditions = { return',
// 'actions = {' ...) are consumed here and the parsers only see the tokens that carry content.
// In each mode the longest text one of the mode's rules accepts wins; a character no rule accepts
// becomes an Invalid token and scanning goes on after it.
//
// Each Scanner is independent.
#pragma once

#include "scripting/Token.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace scripting {

class Scanner {
public:
    // The modes, numbered as the automaton's states.
    enum class Mode : uint8_t {
        Initial = 0,
        LineComment = 1,
        BlockComment = 2,
        TriggerOpen = 3,
        TriggerNameList = 4,
        EventName = 5,
        EventSeparator = 6,
        TriggerBodyOpen = 7,
        TriggerBody = 8,
        ConditionsAssign = 9,
        ConditionsOpen = 10,
        ConditionsReturn = 11,
        ConditionExpression = 12,
        ActionsAssign = 13,
        ActionsOpen = 14,
        ActionStatements = 15,
    };

    // Inputs above this size are refused (the scanner keeps the whole input in memory).
    static constexpr size_t kMaxInputSize = 16u * 1024u * 1024u;

    // Makes the rest of the open file the input (line 1, column 0, mode Initial). A read failure
    // or an input above kMaxInputSize leaves an empty input, sets error() and returns false.
    bool scanFile(FILE* file);
    // Makes a copy of `text`, up to its first NUL byte, the input (line 1, column 0, mode Initial).
    void scanString(std::string_view text);
    // Drops the current input.
    void endScan();

    // The type of the next token; End at the end of the input, and again on every later call.
    TokenType next();

    // The text matched by the last call of next() (valid until the next call).
    std::string_view text() const { return m_text; }
    // The last token as the parsers keep it: text, unescaped text or number by type.
    Token token(TokenType type) const;
    // Line (from 1) and column (of the last character consumed, from 1; 0 at a line start).
    int line() const { return m_line; }
    int column() const { return m_column; }
    Mode mode() const { return m_mode; }
    // Why the last input could not be taken; empty when it could.
    const std::string& error() const { return m_error; }

private:
    void reset();
    void advance(size_t count);
    bool startsWith(std::string_view word) const;
    size_t quotedStringLength() const;
    TokenType scanInitial(bool& produced);
    // Skips a blank or a comment, or what remains of one (scanning resumes in the mode that was
    // current when the comment began); false when the scan position holds neither.
    bool skipBlankOrComment();
    // The token the current mode reads at the scan position, whose character is `c`; empty when
    // the mode only moved on and the scan goes on.
    std::optional<TokenType> scanInMode(unsigned char c);
    TokenType emit(TokenType type, size_t length);
    void skip(size_t length) { advance(length); }

    std::string m_input;
    size_t m_pos = 0;
    std::string_view m_text;
    Mode m_mode = Mode::Initial;
    Mode m_commentReturn = Mode::Initial;
    int32_t m_braceDepth = 0;
    int m_line = 1;
    int m_column = 0;
    std::string m_error;
};

// Returns the content of a quoted-string or trigger-name token text: the quotes removed and the
// escapes \" \\ \a \b \f \n \r \t \v replaced; any other escape warns and leaves nothing.
std::string unescapeString(std::string_view tokenText);


} // namespace scripting
