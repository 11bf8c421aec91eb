/*
 * Splits script text into tokens with a state machine that looks at one byte at a time and
 * remembers the byte before it. Each state decides whether the byte extends the current lexeme,
 * ends it or is skipped. Finished lexemes go to emitToken, which derives the token's kind from the
 * text alone, so the lexer passes no state along.
 */
#include "particle3d/FxScriptTokenizer.h"

#include <cstdio>

namespace ax {

namespace {

enum class LexState { Ready, LineComment, BlockComment, Word, Quote, Variable, PossibleComment };

bool isLineEnd(char c) { return c == '\n' || c == '\r'; }
bool isBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

void FxScriptTokenizer::tokenize(const char* text, size_t length, const std::string& file, FxScriptTokenList& tokens) {
    LexState state = LexState::Ready;
    std::string lexeme;
    char previous = 0;
    int32_t line = 1;
    for (size_t i = 0; i < length; ++i) {
        const char c = text[i];
        const char p = previous;
        // Word and Variable share their rules; PossibleComment falls back to them.
        auto wordByte = [&] {
            // A blank only ends the word, while a colon, brace or line end also becomes a token
            // itself: "a:b" gives "a", ":" and "b".
            if (isBlank(c)) {
                emitToken(lexeme, line, file, tokens);
                state = LexState::Ready;
            } else if (isLineEnd(c) || c == ':' || c == '{' || c == '}') {
                emitToken(lexeme, line, file, tokens);
                emitToken(std::string(1, c), line, file, tokens);
                state = LexState::Ready;
            } else {
                lexeme += c;
            }
        };
        switch (state) {
        case LexState::Ready:
            if (p == '/' && c == '/') {
                lexeme.clear();
                state = LexState::LineComment;
            } else if (p == '/' && c == '*') {
                lexeme.clear();
                state = LexState::BlockComment;
            } else if (c == '"') {
                lexeme.assign(1, c);
                state = LexState::Quote;
            } else if (c == '$') {
                lexeme.assign(1, c);
                state = LexState::Variable;
            } else if (isBlank(c)) {
            } else if (isLineEnd(c) || c == ':' || c == '{' || c == '}') {
                // A brace or colon is a token of its own wherever it stands, as it is inside a word.
                emitToken(std::string(1, c), line, file, tokens);
            } else {
                lexeme.assign(1, c);
                // A slash may open a comment or a word, so the next byte decides. Only a slash at
                // the start of a lexeme is tested this way; "a//b" stays one word.
                state = c == '/' ? LexState::PossibleComment : LexState::Word;
            }
            break;
        case LexState::LineComment:
            // The line end closes the comment and still ends the line: a property line with a
            // trailing comment must not run into the next line.
            if (isLineEnd(c)) {
                emitToken(std::string(1, c), line, file, tokens);
                state = LexState::Ready;
            }
            break;
        case LexState::BlockComment:
            // Line ends inside a block comment are counted but give no token, so a property can
            // continue after the comment.
            if (c == '/' && p == '*') state = LexState::Ready;
            break;
        case LexState::PossibleComment:
            if (p == '/' && c == '/') {
                lexeme.clear();
                state = LexState::LineComment;
            } else if (p == '/' && c == '*') {
                lexeme.clear();
                state = LexState::BlockComment;
            } else {
                // The state has to be set before the call, because wordByte may move it on to
                // Ready when this byte ends the word.
                state = LexState::Word;
                wordByte();
            }
            break;
        case LexState::Word:
        case LexState::Variable:
            wordByte();
            break;
        case LexState::Quote:
            // A backslash is held back until the next byte is known. Before a quote mark it is
            // dropped and the mark kept, so \" does not end the string; before another byte both
            // are kept, so \n stays two characters.
            if (c == '\\') {
            } else if (c == '"' && p == '\\') {
                lexeme += c;
            } else if (c == '"') {
                lexeme += c;
                emitToken(lexeme, line, file, tokens);
                state = LexState::Ready;
            } else if (p == '\\') {
                lexeme += '\\';
                lexeme += c;
            } else {
                lexeme += c;
            }
            break;
        }
        // The pair "\r\n" counts once, at the '\r'. Counting comes after the switch, so a line-end
        // token carries the number of the line it ends.
        if (c == '\r' || (c == '\n' && p != '\r')) ++line;
        previous = c;
    }
    if ((state == LexState::Word || state == LexState::Variable) && !lexeme.empty()) {
        emitToken(lexeme, line, file, tokens);
    } else if (state == LexState::Quote) {
        std::fputs("Exception\n", stdout);
    }
}

void FxScriptTokenizer::emitToken(const std::string& lexeme, int32_t line, const std::string& file, FxScriptTokenList& tokens) {
    FxTokenKind kind = FxTokenKind::Word;
    if (lexeme.size() == 1) {
        switch (lexeme[0]) {
        case '\n':
        case '\r': kind = FxTokenKind::Newline; break;
        case '$': kind = FxTokenKind::Variable; break;
        case ':': kind = FxTokenKind::Colon; break;
        case '{': kind = FxTokenKind::LeftBrace; break;
        case '}': kind = FxTokenKind::RightBrace; break;
        default: break;
        }
    } else if (!lexeme.empty() && lexeme.front() == '$') {
        kind = FxTokenKind::Variable;
    } else if (lexeme.size() > 1 && lexeme.front() == '"' && lexeme.back() == '"') {
        // The length test keeps a single quote mark from counting as both the opening and the
        // closing one.
        kind = FxTokenKind::Quote;
    }
    // Blanks and comments leave no token, so a run of empty or commented lines collapses into its
    // first line end. This also merges the two tokens of "\r\n".
    if (kind == FxTokenKind::Newline && !tokens.empty() && tokens.back()->kind == FxTokenKind::Newline) return;
    tokens.push_back(new FxScriptLexToken{lexeme, file, kind, line});
}

void deleteTokens(FxScriptTokenList& tokens) {
    for (FxScriptLexToken* token : tokens) delete token;
    tokens.clear();
}

}  // namespace ax
