// Script tokens: the types the scanner produces and the record the parsers keep per token.
#pragma once

#include <cstdint>
#include <string>

namespace scripting {

// Token types; the value order is fixed (parsers and error reports print them by number).
enum class TokenType : uint32_t {
    End = 0,             // end of input
    Invalid = 1,         // one character no rule accepts
    TriggerName = 2,     // quoted name in a trigger header
    EventIdentifier = 3, // event name in a trigger header
    Conditions = 4,      // the word conditions in a trigger body
    Actions = 5,         // the word actions in a trigger body
    Plus = 6,
    Minus = 7,
    Times = 8,
    Slash = 9,
    Percent = 10,
    LParen = 11,
    RParen = 12,
    Semicolon = 13,
    Comma = 14,
    Period = 15,
    Equal = 16,
    DoubleEqual = 17,
    NotEqual = 18,
    Less = 19,
    Greater = 20,
    LessOrEqual = 21,
    GreaterOrEqual = 22,
    Colon = 23,
    LBrace = 24,
    RBrace = 25,
    DoubleAnd = 26,
    Identifier = 27,
    QuotedString = 28,
    FloatNumber = 29,
    IntNumber = 30,
    Expression = 31, // never scanned: an already built expression inside the expression parser
    MinusUnary = 32, // never scanned: a "-" the expression parser read as a sign
};

// One token as the parsers keep it.
struct Token {
    TokenType type = TokenType::End;
    // Identifier and event name: the matched text; quoted string and trigger name: the unescaped
    // content; empty for every other type.
    std::string text;
    // Decimal and whole numbers: their value; 0 for every other type.
    double value = 0.0;
};

// The lower-case name of a token type ("identifier", "+"); "unrecognisedTokenType<n>" outside the table.
std::string tokenTypeName(TokenType type);

// The upper-case name error reports print ("IDENTIFIER"); "[Unknown DebugTokenType]" above 31.
const char* debugTokenTypeName(TokenType type);

} // namespace scripting
