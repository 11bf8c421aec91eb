// ax::FxScriptTokenizer: turns the text of one particle or material script into a flat list of
// tokens (words, quoted strings, variables, braces, colons, line ends). Accepts any bytes; its only
// complaint, an unterminated quoted string, goes to standard output as the parser's do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ax {

enum class FxTokenKind : int32_t { LeftBrace = 0, RightBrace, Colon, Variable, Word, Quote, Newline };

struct FxScriptLexToken {
    std::string text;  // quotes kept for a quoted string, the dollar sign for a variable
    std::string file;
    FxTokenKind kind = FxTokenKind::Word;
    int32_t line = 0;  // the line on which the lexeme ended, from 1
};

// The list owns its tokens.
using FxScriptTokenList = std::vector<FxScriptLexToken*>;

class FxScriptTokenizer {
public:
    // Appends the tokens of the text; nothing is kept between calls.
    void tokenize(const char* text, size_t length, const std::string& file, FxScriptTokenList& tokens);
    // Classifies the lexeme and appends its token; a line end right after another is dropped.
    void emitToken(const std::string& lexeme, int32_t line, const std::string& file, FxScriptTokenList& tokens);
};

// Deletes every token and empties the list.
void deleteTokens(FxScriptTokenList& tokens);

}  // namespace ax
