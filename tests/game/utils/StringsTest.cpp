/*
 * Pins down the edge cases of the small text helpers: splitting and joining, prefixes, camel case,
 * replacing, ASCII case, URL encoding and one-line display. Each helper is called alone and shares
 * no state with the others.
 */
#include "utils/Strings.h"

#include <gtest/gtest.h>

namespace {

using namespace vdl::utils;
using Pieces = std::vector<std::string>;

TEST(StringsTest, SplitKeepsEveryPiece)
{
    // Two separators always give three pieces, so a trailing one leaves an empty piece and empty
    // text gives one empty piece, not none.
    EXPECT_EQ(splitString("a,b,", ','), (Pieces{"a", "b", ""}));
    EXPECT_EQ(splitString("", ','), (Pieces{""}));
    EXPECT_EQ(splitString("a..b", '.'), (Pieces{"a", "", "b"}));
    EXPECT_EQ(splitString("abc", '.'), (Pieces{"abc"}));
}

TEST(StringsTest, JoinTakesAHalfOpenRange)
{
    Pieces list{"a", "b", "c"};
    EXPECT_EQ(joinStrings(list, ", ", 0, 3), "a, b, c");
    EXPECT_EQ(joinStrings(list, "/", 1, 3), "b/c");
    EXPECT_EQ(joinStrings(list, "/", 1, 1), "");
    // A range that starts past its end joins nothing, and an end past the list stops at the last
    // item.
    EXPECT_EQ(joinStrings(list, "/", 2, 1), "");
    EXPECT_EQ(joinStrings(list, "/", 0, 10), "a/b/c");
}

TEST(StringsTest, PrefixAndSuffix)
{
    EXPECT_TRUE(startsWith("bind-ingame End", "bind-ingame "));
    EXPECT_FALSE(startsWith("ab", "abc"));
    EXPECT_TRUE(endsWith("file.txt", ".txt"));
    EXPECT_TRUE(endsWith("x", ""));
    EXPECT_FALSE(endsWith("t", ".txt"));
}

TEST(StringsTest, CamelCaseConversions)
{
    struct Case {
        const char* in;
        const char* kebab;
        const char* lowerWords;
        const char* words;
    };
    // Each capital starts a new word except at the very start of the text, so a run such as "ABC"
    // falls into single letters. Only the third form keeps the case.
    const Case cases[] = {
        {"EndTurn", "end-turn", "end turn", "End Turn"},
        {"moveTo", "move-to", "move to", "move To"},
        {"ABC", "a-b-c", "a b c", "A B C"},
        {"abc", "abc", "abc", "abc"},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(camelToKebab(c.in), c.kebab) << c.in;
        EXPECT_EQ(camelToLowerWords(c.in), c.lowerWords) << c.in;
        EXPECT_EQ(camelToWords(c.in), c.words) << c.in;
    }
}

TEST(StringsTest, ReplaceAllResumesAfterTheInsertion)
{
    EXPECT_EQ(replaceAll("a/b/c", "/", " "), "a b c");
    // Searching the inserted text again would never end; each of the three letters is replaced
    // once, giving six.
    EXPECT_EQ(replaceAll("aaa", "a", "aa"), "aaaaaa");
    // An empty search text leaves the input as it is.
    EXPECT_EQ(replaceAll("abc", "", "x"), "abc");
    EXPECT_EQ(replaceAll("abab", "ab", ""), "");
}

TEST(StringsTest, CaseChangesTouchOnlyAsciiLetters)
{
    EXPECT_EQ(toUpperAscii("Blocks LOS, 2 hexes"), "BLOCKS LOS, 2 HEXES");
    EXPECT_EQ(toLowerAscii("Stops On Crossing"), "stops on crossing");
    // Bytes of a UTF-8 letter stay as they are.
    EXPECT_EQ(toUpperAscii("caf\xc3\xa9"), "CAF\xc3\xa9");
    EXPECT_EQ(toLowerAscii(""), "");
}

TEST(StringsTest, UrlEncodeKeepsOnlyTheUnreservedSet)
{
    EXPECT_EQ(urlEncode(" "), "%20");
    // The tilde and the apostrophe are encoded too; the marks kept are those listed in the "Az09"
    // line below.
    EXPECT_EQ(urlEncode("~"), "%7E");
    EXPECT_EQ(urlEncode("'"), "%27");
    // Encoding works on bytes, so one two-byte letter becomes two escapes, with capital hex
    // digits.
    EXPECT_EQ(urlEncode("\xC3\xA9"), "%C3%A9");
    EXPECT_EQ(urlEncode("Az09!()*-._"), "Az09!()*-._");
    EXPECT_EQ(urlEncode("a/b?c=d&e"), "a%2Fb%3Fc%3Dd%26e");
}

TEST(StringsTest, OneLineTextEscapesEveryControlByteAndKeepsTheRest)
{
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"Ney withdraws\noutcome: side 7 wins", "Ney withdraws\\noutcome: side 7 wins"},
        {std::string("cut\0here", 8), "cut\\0here"},
        {"a\r\tb", "a\\r\\tb"},
        {"\x1b[2Jclear", "\\x1b[2Jclear"},
        {"del\x7f", "del\\x7f"},
        {"back\\slash", "back\\\\slash"},
        {"W\xc3\xbcrttemberg", "W\xc3\xbcrttemberg"},
        {"", ""},
    };
    // Backslashes are doubled as well, so a written backslash and n can't be mistaken for an
    // escaped line feed.
    for (const auto& each : cases) {
        const std::string shown = oneLineText(each.text);
        EXPECT_EQ(shown, each.shown);
        EXPECT_EQ(shown.find('\n'), std::string::npos);
        EXPECT_EQ(shown.find('\0'), std::string::npos);
    }
}

} // namespace
