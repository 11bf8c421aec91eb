/*
 * Checks how Scanner splits text into tokens and how its modes change the result. Most tests run a
 * whole input through the scan helper and compare the collected type and text pairs with a table.
 * The others drive one Scanner by hand to look at positions, converted values, reuse with new
 * input and reading from a stream. What a word or brace becomes depends on the mode, which earlier
 * tokens of the same input have set.
 */
#include "scripting/Scanner.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using vdl::test::LogCapture;

using scripting::Scanner;
using scripting::TokenType;

namespace {

struct Scanned {
    TokenType type;
    std::string text;
    // Compares type and text, which lets whole token vectors be compared with ==.
    bool operator==(const Scanned&) const = default;
};

// Lets GoogleTest print readable tokens when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Scanned& token)
{
    return out << scripting::tokenTypeName(token.type) << " '" << token.text << "'";
}

std::vector<Scanned> scan(const std::string& text)
{
    Scanner scanner;
    scanner.scanString(text);
    std::vector<Scanned> tokens;
    // End stops the loop and is not stored, so the expected lists leave it out. The text is copied
    // for each token before the scanner moves on.
    for (TokenType type; (type = scanner.next()) != TokenType::End;)
        tokens.push_back({type, std::string(scanner.text())});
    return tokens;
}

constexpr auto Id = TokenType::Identifier;
constexpr auto Int = TokenType::IntNumber;
constexpr auto Float = TokenType::FloatNumber;
constexpr auto Str = TokenType::QuotedString;
// In the tables below an invalid token holds a single character, and scanning goes on right after
// it.
constexpr auto Bad = TokenType::Invalid;

} // namespace

// A float needs digits on both sides of the period and has no exponent: 1. splits into 1 and a
// period, and 3.25e4 into 3.25 and e4. A minus is a token of its own, not part of the number.
// Comments yield nothing, and an unclosed block comment swallows the rest. In the first string
// case the match runs on past the quote after the two backslashes to the next one, which leaves a
// lone quote as invalid.
TEST(ScannerTest, InitialModeTokens)
{
    struct Case {
        const char* text;
        std::vector<Scanned> expected;
    };
    const std::vector<Case> cases = {
        {"a_b", {{Id, "a"}, {Bad, "_"}, {Id, "b"}}},
        {"x==-1", {{Id, "x"}, {TokenType::DoubleEqual, "=="}, {TokenType::Minus, "-"}, {Int, "1"}}},
        {"!x", {{Bad, "!"}, {Id, "x"}}},
        {"a&b", {{Id, "a"}, {Bad, "&"}, {Id, "b"}}},
        {"a&&b != c", {{Id, "a"}, {TokenType::DoubleAnd, "&&"}, {Id, "b"}, {TokenType::NotEqual, "!="}, {Id, "c"}}},
        {"1.", {{Int, "1"}, {TokenType::Period, "."}}},
        {".5", {{TokenType::Period, "."}, {Int, "5"}}},
        {"3.25e4", {{Float, "3.25"}, {Id, "e4"}}},
        {"1.2.3", {{Float, "1.2"}, {TokenType::Period, "."}, {Int, "3"}}},
        {"trigger1 x", {{Id, "trigger1"}, {Id, "x"}}},
        {"<= >= < > = : { } % * / + ; , ( )",
            {{TokenType::LessOrEqual, "<="}, {TokenType::GreaterOrEqual, ">="}, {TokenType::Less, "<"},
                {TokenType::Greater, ">"}, {TokenType::Equal, "="}, {TokenType::Colon, ":"},
                {TokenType::LBrace, "{"}, {TokenType::RBrace, "}"}, {TokenType::Percent, "%"},
                {TokenType::Times, "*"}, {TokenType::Slash, "/"}, {TokenType::Plus, "+"},
                {TokenType::Semicolon, ";"}, {TokenType::Comma, ","}, {TokenType::LParen, "("},
                {TokenType::RParen, ")"}}},
        {"\xC3\xA9\x01", {{Bad, "\xC3"}, {Bad, "\xA9"}, {Bad, "\x01"}}},
        {"// a /* b\nc", {{Id, "c"}}},
        {"a /* x\n // y */ b", {{Id, "a"}, {Id, "b"}}},
        {"a /* never closed", {{Id, "a"}}},
        // Strings: longest match, escapes kept in the token text.
        {"\"x\\\\\" \"\"", {{Str, "\"x\\\\\" \""}, {Bad, "\""}}},
        {"\"a\\\"", {{Str, "\"a\\\""}}},
        {"\"open", {{Bad, "\""}, {Id, "open"}}},
        {"\"a\" \"b\"", {{Str, "\"a\""}, {Str, "\"b\""}}},
        {"\"a\\\"b\" c", {{Str, "\"a\\\"b\""}, {Id, "c"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(scan(c.text), c.expected) << "text: " << c.text;
}

// The word trigger, the header's punctuation, the equals signs and return yield no tokens, so a
// parser sees the conditions start directly at gameTurn. Braces in an actions block do yield
// tokens: of the three closing ones at the end, two come out. if and else are plain identifiers.
TEST(ScannerTest, TriggerFileModes)
{
    const std::string text =
        "trigger(\"T1\", StartTurn, EndTurn) { conditions = { return gameTurn() == 3 && x; } actions = { "
        "say(\"hi\"); if (a > 1) { b(); } else { c(); } } }";
    const std::vector<Scanned> expected = {
        {TokenType::TriggerName, "\"T1\""}, {TokenType::EventIdentifier, "StartTurn"},
        {TokenType::EventIdentifier, "EndTurn"}, {TokenType::Conditions, "conditions"}, {Id, "gameTurn"},
        {TokenType::LParen, "("}, {TokenType::RParen, ")"}, {TokenType::DoubleEqual, "=="}, {Int, "3"},
        {TokenType::DoubleAnd, "&&"}, {Id, "x"}, {TokenType::Semicolon, ";"}, {TokenType::Actions, "actions"},
        {Id, "say"}, {TokenType::LParen, "("}, {Str, "\"hi\""}, {TokenType::RParen, ")"},
        {TokenType::Semicolon, ";"}, {Id, "if"}, {TokenType::LParen, "("}, {Id, "a"}, {TokenType::Greater, ">"},
        {Int, "1"}, {TokenType::RParen, ")"}, {TokenType::LBrace, "{"}, {Id, "b"}, {TokenType::LParen, "("},
        {TokenType::RParen, ")"}, {TokenType::Semicolon, ";"}, {TokenType::RBrace, "}"}, {Id, "else"},
        {TokenType::LBrace, "{"}, {Id, "c"}, {TokenType::LParen, "("}, {TokenType::RParen, ")"},
        {TokenType::Semicolon, ";"}, {TokenType::RBrace, "}"}, {TokenType::RBrace, "}"},
    };
    EXPECT_EQ(scan(text), expected);
}

TEST(ScannerTest, HeaderAndBodyQuirks)
{
    // A header needs an event; partial keywords give one invalid token per character.
    EXPECT_EQ(scan("trigger(\"A\")"), (std::vector<Scanned>{{TokenType::TriggerName, "\"A\""}, {Bad, ")"}}));
    EXPECT_EQ(scan("trigger(\"A\", X) { cond"),
        (std::vector<Scanned>{{TokenType::TriggerName, "\"A\""}, {TokenType::EventIdentifier, "X"}, {Bad, "c"},
            {Bad, "o"}, {Bad, "n"}, {Bad, "d"}}));
    // 'returnx' is the word return, then the identifier x.
    EXPECT_EQ(scan("trigger(\"A\", X) { conditions = { returnx; }"),
        (std::vector<Scanned>{{TokenType::TriggerName, "\"A\""}, {TokenType::EventIdentifier, "X"},
            {TokenType::Conditions, "conditions"}, {Id, "x"}, {TokenType::Semicolon, ";"}}));
    // The word trigger inside an actions block starts a new header.
    EXPECT_EQ(scan("trigger(\"A\", X) { actions = { trigger(\"B\", Y"),
        (std::vector<Scanned>{{TokenType::TriggerName, "\"A\""}, {TokenType::EventIdentifier, "X"},
            {TokenType::Actions, "actions"}, {TokenType::TriggerName, "\"B\""}, {TokenType::EventIdentifier, "Y"}}));
}

TEST(ScannerTest, PositionsAfterTokens)
{
    Scanner scanner;
    scanner.scanString("abc");
    ASSERT_EQ(scanner.next(), Id);
    EXPECT_EQ(scanner.line(), 1);
    // The column is that of the token's last character, counted from 1, so abc ends at 3.
    EXPECT_EQ(scanner.column(), 3);

    scanner.scanString("a\nb");
    scanner.next();
    ASSERT_EQ(scanner.next(), Id);
    EXPECT_EQ(scanner.line(), 2);
    EXPECT_EQ(scanner.column(), 1);

    // A string spanning lines is one token and its newline counts.
    scanner.scanString("\"x\ny\" z");
    ASSERT_EQ(scanner.next(), Str);
    EXPECT_EQ(scanner.line(), 2);
    ASSERT_EQ(scanner.next(), Id);
    EXPECT_EQ(scanner.line(), 2);
    // The second line is y, quote, space, z, which puts z in column 4.
    EXPECT_EQ(scanner.column(), 4);
    EXPECT_EQ(scanner.next(), TokenType::End);
    // Asking again after the end keeps giving End.
    EXPECT_EQ(scanner.next(), TokenType::End);
}

TEST(ScannerTest, NewInputStartsInInitialMode)
{
    Scanner scanner;
    scanner.scanString("trigger(\"A\", StartTurn) { actions = {");
    // Runs to the end inside an open actions block, so the scanner is left in a mode other than
    // Initial.
    while (scanner.next() != TokenType::End) {
    }
    EXPECT_EQ(scanner.mode(), Scanner::Mode::ActionStatements);
    scanner.scanString("trigger1");
    EXPECT_EQ(scanner.mode(), Scanner::Mode::Initial);
    // trigger1 is one identifier: the longer match wins over the keyword trigger.
    EXPECT_EQ(scanner.next(), Id);
}

TEST(ScannerTest, TokenValues)
{
    Scanner scanner;
    scanner.scanString("42 2.5 99999999999999999999 \"a\\tb\" name");
    EXPECT_EQ(scanner.token(scanner.next()).value, 42.0);
    EXPECT_EQ(scanner.token(scanner.next()).value, 2.5);
    // Twenty nines do not fit a signed 64-bit integer, so the value stops at that type's maximum.
    EXPECT_EQ(scanner.token(scanner.next()).value, 9223372036854775807.0);
    // token gives the string without quotes and with its escapes resolved, while text keeps both.
    EXPECT_EQ(scanner.token(scanner.next()).text, "a\tb");
    EXPECT_EQ(scanner.token(scanner.next()).text, "name");
}

TEST(ScannerTest, UnescapeString)
{
    LogCapture log;
    EXPECT_EQ(scripting::unescapeString("\"\""), "");
    // A lone quote gives an empty text, just like an empty pair of quotes.
    EXPECT_EQ(scripting::unescapeString("\""), "");
    EXPECT_EQ(scripting::unescapeString("\"\\\"\\\\\\a\\b\\f\\n\\r\\t\\v\""), "\"\\\a\b\f\n\r\t\v");
    // The backslash before the closing quote has nothing left to escape and is dropped without a
    // warning.
    EXPECT_EQ(scripting::unescapeString("\"a\\\""), "a");
    EXPECT_EQ(log.warnings(), 0);
    // An unknown escape loses both its backslash and its letter: x, \q, y becomes xy. This comes
    // after the check for zero warnings because it logs one.
    EXPECT_EQ(scripting::unescapeString("\"x\\qy\""), "xy");
    EXPECT_TRUE(log.has("warning: Unrecognised escape character q"));
}

TEST(ScannerTest, FileInputAndFailure)
{
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::fputs("say(1);", file);
    // Writing left the stream at its end, so it has to go back to the start before it can be read.
    std::rewind(file);
    Scanner scanner;
    ASSERT_TRUE(scanner.scanFile(file));
    EXPECT_EQ(scanner.next(), Id);
    std::fclose(file);

    // A stream that can't be read is refused with a reason instead of ending the process.
    FILE* writeOnly = std::fopen("/dev/null", "w");
    ASSERT_NE(writeOnly, nullptr);
    EXPECT_FALSE(scanner.scanFile(writeOnly));
    EXPECT_FALSE(scanner.error().empty());
    // The refused stream leaves no input behind, not even the unread rest of the first file.
    EXPECT_EQ(scanner.next(), TokenType::End);
    std::fclose(writeOnly);
}

TEST(ScannerTest, TokenTypeNames)
{
    EXPECT_EQ(scripting::tokenTypeName(TokenType::DoubleAnd), "&&");
    EXPECT_EQ(scripting::tokenTypeName(TokenType::MinusUnary), "minusUnary");
    // A value without a name is reported by its number.
    EXPECT_EQ(scripting::tokenTypeName(static_cast<TokenType>(40)), "unrecognisedTokenType40");
    EXPECT_STREQ(scripting::debugTokenTypeName(TokenType::Semicolon), "SEMICOLON");
    EXPECT_STREQ(scripting::debugTokenTypeName(TokenType::Expression), "EXPRESSION");
    // The debug names do not cover the unary minus, although tokenTypeName does.
    EXPECT_STREQ(scripting::debugTokenTypeName(TokenType::MinusUnary), "[Unknown DebugTokenType]");
}
