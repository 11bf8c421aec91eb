/*
 * Turns token types into text through one table indexed by the enum's numeric value. Entries must
 * therefore stay in enum order, and a new type needs its row at the matching position. Both
 * lookups convert to unsigned and check the bound before reading, so an unlisted value yields a
 * fallback text.
 */
#include "scripting/Token.h"

#include <array>

namespace scripting {

namespace {

struct TokenTypeNames {
    const char* name;
    const char* debugName;
};

// Indexed by token type value; the debug names end at Expression (31).
constexpr std::array<TokenTypeNames, 33> kNames{{
    {"end", "END"},
    {"invalid", "INVALID"},
    {"triggerName", "TRIGGERNAME"},
    {"eventIdentifier", "EVENTIDENTIFIER"},
    {"conditions", "CONDITIONS"},
    {"actions", "ACTIONS"},
    {"+", "PLUS"},
    {"-", "MINUS"},
    {"*", "TIMES"},
    {"/", "SLASH"},
    {"%", "PERCENT"},
    {"(", "LPAREN"},
    {")", "RPAREN"},
    {";", "SEMICOLON"},
    {",", "COMMA"},
    {".", "PERIOD"},
    {"=", "EQUAL"},
    {"==", "DOUBLEEQUAL"},
    {"!=", "NEQUAL"},
    {"<", "LESS"},
    {">", "GREATER"},
    {"<=", "LEQ"},
    {">=", "GEQ"},
    {":", "COLON"},
    {"{", "LCPAREN"},
    {"}", "RCPAREN"},
    {"&&", "DOUBLEAND"},
    {"identifier", "IDENTIFIER"},
    {"quotedString", "QUOTEDSTRING"},
    {"floatNumber", "FLOATNUMBER"},
    {"intNumber", "INTNUMBER"},
    {"expression", "EXPRESSION"},
    {"minusUnary", nullptr},
}};

} // namespace

std::string tokenTypeName(TokenType type)
{
    const auto index = static_cast<uint32_t>(type);
    if (index < kNames.size())
        return kNames[index].name;
    // The number stays in the text: a type value of 40 gives "unrecognisedTokenType40".
    return "unrecognisedTokenType" + std::to_string(index);
}

const char* debugTokenTypeName(TokenType type)
{
    const auto index = static_cast<uint32_t>(type);
    // MinusUnary (32) lies inside the table but has a null debug name, so it takes the fallback
    // too.
    if (index < kNames.size() && kNames[index].debugName)
        return kNames[index].debugName;
    return "[Unknown DebugTokenType]";
}

} // namespace scripting
